// PNG output of bitmaps and memory DCs, each file replaced whole, and of pixel buffers into memory.

#include "platform/core/AtomicFile.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/PngEncode.h"
#include "platform/gdi/Surface.h"
#include "platform/gdi/internal/Objects.h"

#include <png.h>

#include <csetjmp>
#include <string>
#include <vector>

namespace {

// Encodes surfaces as 8-bit RGB PNG through libpng, one row at a time, with a write callback that
// decides whether the bytes go to an atomic file or a byte vector. The two save functions resolve
// a bitmap or DC to its surface and share saveSurface; GdiEncodePng wraps a caller's buffer in a
// temporary surface. libpng reports errors by jumping back into writePng, which then returns
// false.
void WriteToOutput(png_structp png, png_bytep data, png_size_t length)
{
    if (!static_cast<qvx::AtomicFile*>(png_get_io_ptr(png))->Write(data, length))
        png_error(png, "write failed");
}

void AppendToBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<BYTE>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void FlushNothing(png_structp) {}

bool writePng(const gdi::Surface& s, void* output, png_rw_ptr write)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    // Constructed before setjmp, so an error jump skips neither its construction nor its
    // destruction.
    std::vector<png_byte> row(static_cast<size_t>(s.width) * 3);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, output, write, FlushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(s.width), static_cast<png_uint_32>(s.height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            const uint32_t p = s.get(x, y);
            // Red sits in bits 16 to 23: 0x00FF8000 is written as 255, 128, 0.
            row[x * 3] = static_cast<png_byte>(p >> 16);
            row[x * 3 + 1] = static_cast<png_byte>(p >> 8);
            row[x * 3 + 2] = static_cast<png_byte>(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

BOOL saveSurface(const gdi::Surface* s, LPCSTR path)
{
    if (!s || !path || !*path || s->width <= 0 || s->height <= 0)
        return FALSE;
    qvx::AtomicFile output(path);
    // The order matters: Commit is reached only after the whole image has been written, so a
    // failed encode is not put in place.
    return output.Open() && writePng(*s, &output, WriteToOutput) && output.Commit() ? TRUE : FALSE;
}

} // namespace

BOOL GdiSaveBitmapPng(HBITMAP bitmap, LPCSTR path)
{
    auto* b = gdi::lookupAs<HBITMAP__>(bitmap, OBJ_BITMAP);
    return b ? saveSurface(b->surface.get(), path) : FALSE;
}

BOOL GdiSaveDCPng(HDC dc, LPCSTR path)
{
    if (!gdi::validDC(dc))
        return FALSE;
    return saveSurface(dc->surface(), path);
}

BOOL GdiEncodePng(const GdiPixelBuffer& buffer, std::vector<BYTE>& png)
{
    png.clear();
    if (buffer.bits == nullptr || buffer.width <= 0 || buffer.height <= 0)
        return FALSE;
    // Borrows the caller's pixels: storage stays empty, so nothing is freed when s goes.
    gdi::Surface s;
    s.bits = buffer.bits;
    s.width = buffer.width;
    s.height = buffer.height;
    s.stride = buffer.stride;
    return writePng(s, &png, AppendToBytes) ? TRUE : FALSE;
}
