/*
 * Reads and writes JPEG pictures in memory through libjpeg. A read decodes line by line straight
 * into the bottom-up rows, or through a line buffer for grey and four-component files, and then
 * builds the header and colour table. A write feeds the rows to the codec from the top down,
 * converting those that aren't 24 bits. Fatal codec errors leave by longjmp, so Decode and Encode
 * make the codec calls while their callers own the codec structs, clean up and report the error.
 */
#include "uikit/images/SECJpeg.h"

#include "platform/core/CArchive.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

IMPLEMENT_SERIAL(SECJpeg, SECImage, 1)

namespace {

// A progressive file may hold any number of scans; beyond this many it is taken as hostile.
constexpr int kMaxScans = 1000;

// Fatal codec errors jump back to the caller instead of ending the process; messages are
// kept for the error text and never printed.
struct ErrorManager {
    // Must stay the first member: the callbacks cast the codec's jpeg_error_mgr pointer back to
    // ErrorManager.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// The codec requires that error_exit never returns. The text is formatted before the jump, while
// the error's details are still in the codec struct.
void ErrorExit(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

void OutputMessage(j_common_ptr) {}

// Runs as the codec's progress callback during a read. Scan 1000 still passes, and scan 1001 ends
// the read as a codec error with its own message.
void LimitScans(j_common_ptr cinfo)
{
    if (cinfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans) {
        auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
        std::snprintf(err->message, sizeof err->message, "too many scans");
        std::longjmp(err->jump, 1);
    }
}

// Runs before the codec struct is created, as creation can already report an error. jpeg_std_error
// fills in default handlers, so the replacements must follow it.
void InitErrors(ErrorManager& err, j_common_ptr cinfo)
{
    cinfo->err = jpeg_std_error(&err.pub);
    err.pub.error_exit = ErrorExit;
    err.pub.output_message = OutputMessage;
    err.message[0] = '\0';
}

struct DecodeJob {
    const BYTE* data;
    std::size_t size;
    SECJpeg* image;
    bool quantize;
    std::vector<BYTE> line;
    std::vector<BYTE> colourMap; // entries of blue, green, red
    std::string error;
};

// The C++ work of a read lives in these helpers so that the frame holding the error jump
// keeps no object that the jump could leave half-changed.
[[gnu::noinline]] bool LayOut(DecodeJob& job, const jpeg_decompress_struct& cinfo)
{
    // The check assumes 24 bits even for a read reduced to 8, so the limit doesn't depend on the
    // screen. Nothing in the picture has changed yet if it refuses.
    if (!dib::CheckImageSize(cinfo.output_width, cinfo.output_height, 24, job.error))
        return false;
    SECJpeg& image = *job.image;
    image.mWidth = static_cast<int>(cinfo.output_width);
    image.mHeight = cinfo.output_height;
    image.mBitCount = job.quantize ? 8 : 24;
    image.mBits.assign(image.PaddedRowBytes() * image.mHeight, 0);
    image.mBitsSize = image.mBits.size();
    // output_components is 1 for grey or colour-reduced output and 4 for CMYK, so a CMYK line of
    // 100 pixels takes 400 bytes.
    job.line.resize(static_cast<std::size_t>(cinfo.output_width) * cinfo.output_components);
    return true;
}

[[gnu::noinline]] JSAMPROW RowFor(DecodeJob& job, unsigned y, bool expandGrey)
{
    return expandGrey ? job.line.data() : job.image->Row(job.image->mHeight - 1 - y);
}

[[gnu::noinline]] void ExpandGrey(DecodeJob& job, unsigned y)
{
    BYTE* dst = job.image->Row(job.image->mHeight - 1 - y);
    for (std::size_t x = 0; x < job.line.size(); ++x, dst += 3)
        dst[0] = dst[1] = dst[2] = job.line[x];
}

// Four-component files: Adobe's writers store the components inverted.
[[gnu::noinline]] void ConvertCmyk(DecodeJob& job, unsigned y, bool inverted)
{
    BYTE* dst = job.image->Row(job.image->mHeight - 1 - y);
    for (std::size_t x = 0; x + 3 < job.line.size(); x += 4, dst += 3) {
        unsigned c = job.line[x], m = job.line[x + 1], yellow = job.line[x + 2], k = job.line[x + 3];
        // Both variants are brought to the inverted form, where 255 means no ink, so that colour
        // times black gives the light left over. For plain c = 0 and k = 55 this makes 255 and
        // 200, and red becomes 255 * 200 / 255 = 200.
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            yellow = 255 - yellow;
            k = 255 - k;
        }
        dst[0] = static_cast<BYTE>(yellow * k / 255);
        dst[1] = static_cast<BYTE>(m * k / 255);
        dst[2] = static_cast<BYTE>(c * k / 255);
    }
}

[[gnu::noinline]] void KeepColourMap(DecodeJob& job, const jpeg_decompress_struct& cinfo)
{
    job.colourMap.assign(3 * static_cast<std::size_t>(cinfo.actual_number_of_colors), 0);
    for (int i = 0; i < cinfo.actual_number_of_colors; ++i) {
        for (int c = 0; c < 3; ++c) {
            // The codec keeps one array per component in red, green, blue order, so 2 - c yields
            // blue first. A grey map has a single array, which serves all three.
            const int component = cinfo.out_color_components == 3 ? 2 - c : 0;
            job.colourMap[3 * i + c] = cinfo.colormap[component][i];
        }
    }
}

enum class Outcome { Done, CodecError, NoImage, Refused };

// All codec calls of a read.
Outcome Decode(DecodeJob& job, jpeg_decompress_struct& cinfo, ErrorManager& err, jpeg_progress_mgr& progress)
{
    progress.progress_monitor = LimitScans;
    InitErrors(err, reinterpret_cast<j_common_ptr>(&cinfo));
    // Must be armed before the first codec call. A later fatal error arrives here as a second,
    // non-zero return, with the message already in `err`.
    if (setjmp(err.jump))
        return Outcome::CodecError;
    jpeg_create_decompress(&cinfo);
    // Creating the decompressor clears the struct except for its error handler, so the progress
    // hook and memory limit can't be set any earlier.
    cinfo.progress = &progress;
    // Whole-image buffers (progressive files) beyond the picture limit fail instead of growing.
    cinfo.mem->max_memory_to_use = static_cast<long>(dib::MaxImageBytes());
    jpeg_mem_src(&cinfo, job.data, static_cast<unsigned long>(job.size));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK)
        return Outcome::NoImage;
    const bool grey = cinfo.num_components == 1;
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    if (cmyk) {
        // The codec turns YCCK into CMYK but not CMYK into RGB; ConvertCmyk does that last step.
        // Colour reduction is switched off, so these pictures always come out at 24 bits.
        cinfo.out_color_space = JCS_CMYK;
        job.quantize = false;
    } else if (job.quantize) {
        cinfo.out_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
        cinfo.quantize_colors = TRUE;
        cinfo.desired_number_of_colors = 256;
    } else {
        // Asks for the stored byte order, so colour lines land in their rows with no further step.
        cinfo.out_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
    }
    // Works out the output size before decompression starts, so that LayOut can refuse a picture
    // that is too large before the codec sets up its working buffers.
    jpeg_calc_output_dimensions(&cinfo);
    if (!LayOut(job, cinfo))
        return Outcome::Refused;
    jpeg_start_decompress(&cinfo);
    const bool expandGrey = grey && !job.quantize;
    while (cinfo.output_scanline < cinfo.output_height) {
        const unsigned y = cinfo.output_scanline;
        JSAMPROW row = RowFor(job, y, expandGrey || cmyk);
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1)
            break;
        if (expandGrey)
            ExpandGrey(job, y);
        else if (cmyk)
            ConvertCmyk(job, y, cinfo.saw_Adobe_marker);
    }
    // Has to come before jpeg_finish_decompress, which releases the memory holding the colour map.
    if (job.quantize)
        KeepColourMap(job, cinfo);
    jpeg_finish_decompress(&cinfo);
    return Outcome::Done;
}

struct EncodeJob {
    const SECJpeg* image;
    std::vector<BYTE> line;
    // Allocated by the codec with malloc, hence the std::free in WriteImageData.
    unsigned char* buffer = nullptr;
    unsigned long bufferSize = 0;
};

// Returns line `y`, counted from the top, as blue-green-red triples. 24-bit rows are passed in
// place; other depths are converted into a line buffer that the next call overwrites.
[[gnu::noinline]] JSAMPROW SourceRow(EncodeJob& job, unsigned y)
{
    const SECJpeg& image = *job.image;
    const BYTE* src = image.Row(image.mHeight - 1 - y);
    if (image.mBitCount == 24)
        return const_cast<JSAMPROW>(src); // the codec only reads input rows
    job.line.resize(3 * static_cast<std::size_t>(image.mWidth));
    image.RowToBgr(src, job.line.data());
    return job.line.data();
}

bool Encode(EncodeJob& job, jpeg_compress_struct& cinfo, ErrorManager& err)
{
    InitErrors(err, reinterpret_cast<j_common_ptr>(&cinfo));
    if (setjmp(err.jump))
        return false;
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &job.buffer, &job.bufferSize);
    cinfo.image_width = static_cast<JDIMENSION>(job.image->mWidth);
    cinfo.image_height = job.image->mHeight;
    // The input format must be set before jpeg_set_defaults, which chooses its settings from the
    // input colour space.
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo); // the codec's own settings, quality 75 among them
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = SourceRow(job, cinfo.next_scanline);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    // Flushes the remaining data and stores the final buffer address and size in the job; neither
    // may be used as output before this.
    jpeg_finish_compress(&cinfo);
    return true;
}

} // namespace

SECJpeg::SECJpeg()
{
    mQuantize = mScreenColours != 0 ? TRUE : FALSE;
}

BOOL SECJpeg::ReadImageData(const BYTE* data, std::size_t size)
{
    if (size == 0)
        return Fail("JPEG file is empty");
    // mQuantize alone isn't enough: on a screen without a palette the picture stays at full
    // colour.
    DecodeJob job {data, size, this, mQuantize && mScreenColours != 0, {}, {}, {}};
    jpeg_decompress_struct cinfo {};
    ErrorManager err {};
    jpeg_progress_mgr progress {};
    const Outcome outcome = Decode(job, cinfo, err, progress);
    // Runs for each outcome, including a jump out of the codec. The error text survives because it
    // lives in `err`, not in codec memory.
    jpeg_destroy_decompress(&cinfo);
    if (outcome == Outcome::CodecError)
        return Fail(std::string("JPEG error: ") + err.message);
    if (outcome == Outcome::NoImage)
        return Fail("JPEG file holds no image");
    if (outcome == Outcome::Refused)
        return Fail(job.error);
    // The map is filled just for colour-reduced reads; otherwise this is 0 and the header gets no
    // table entries.
    const int colours = static_cast<int>(job.colourMap.size() / 3);
    mColours = static_cast<WORD>(colours);
    // Relies on the width, height and depth set by LayOut, and must make room for the table before
    // SetColour fills it.
    AllocateHeader(colours);
    for (int i = 0; i < colours; ++i)
        SetColour(i, job.colourMap[3 * i + 2], job.colourMap[3 * i + 1], job.colourMap[3 * i]);
    mStride = dib::RoundUp4(mWidth);
    mRowsPadded = 1;
    return TRUE;
}

BOOL SECJpeg::WriteImageData(std::vector<BYTE>& out)
{
    if (mBitCount != 1 && mBitCount != 4 && mBitCount != 8 && mBitCount != 16 && mBitCount != 24 && mBitCount != 32)
        return Fail("JPEG cannot hold a picture of " + std::to_string(mBitCount) + " bits per pixel");
    EncodeJob job {this, {}, nullptr, 0};
    jpeg_compress_struct cinfo {};
    ErrorManager err {};
    const bool ok = Encode(job, cinfo, err);
    jpeg_destroy_compress(&cinfo);
    // Appends, so bytes already in `out` are kept; after a failure `out` is left untouched.
    if (ok)
        out.insert(out.end(), job.buffer, job.buffer + job.bufferSize);
    std::free(job.buffer);
    return ok ? TRUE : Fail(std::string("JPEG error: ") + err.message);
}
