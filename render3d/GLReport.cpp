/*
 * Collects what the current GL context and its pixel formats say about themselves, turns it into
 * plain text and saves it once per request. Reading and formatting are kept apart: ReadGLReport
 * makes the GL and pixel format calls and fills a GLReportData, while the formatting functions
 * work from that record alone and need no context. The shared state is one process-wide request
 * flag. WriteRequestedGLReport tests it, then reads, formats and commits the file, and clears the
 * flag only after the commit, so it must run with the wanted context current.
 */
#include "render3d/GLReport.h"

#include "platform/core/AtomicFile.h"

#include <GL/gl.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace qvx::view3d {

namespace {

constexpr std::size_t kLineLimit = 80;
constexpr int kLastFormat = 999;

// Atomic, so the switch may be set on another thread than the one that writes the report.
std::atomic<bool> sReportRequested{false};

// A GL string as the driver gives it, or the report's stand-in when it gives none.
std::string GLText(GLenum name)
{
    glFlush();
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    // glGetString returns null when it fails, and building a std::string from null is undefined,
    // so the null test must come before the return.
    if (glGetError() != GL_NO_ERROR || text == nullptr)
        return "No information available";
    return text;
}

std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...)
{
    // vsnprintf never writes past the buffer: a longer line is cut to 511 characters. Text of
    // unknown length, such as the driver's strings, is therefore appended with + and not passed
    // through here.
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    return line;
}

// A count in two columns, or " ." for none.
std::string Small(int value)
{
    // The fixed width keeps the table's columns aligned: 8 gives " 8", 24 gives "24" and 0 gives "
    // .".
    return value == 0 ? std::string(" .") : Printf("%*d", 2, value);
}

std::string FlagsText(std::uint32_t flags)
{
    if (flags & PFD_GENERIC_FORMAT)
        return "Software support, not using device driver";
    return std::string("Device driver, ") + ((flags & PFD_GENERIC_ACCELERATED) ? "hardware" : "no") + " acceleration";
}

std::string ChosenFormatText(const GLReportData& data, const PixelFormatDescription& f)
{
    std::string out;
    out += Printf("Format index      %d\n", data.chosenFormat);
    out += Printf("Flags             0x%08x  %s\n", f.flags, FlagsText(f.flags).c_str());
    out += Printf("Pixel type        %s\n", f.colourIndex ? "Index" : "RGBA");
    out += Printf("Color bits        %-3d  (%d:%d:%d)   >>(%d:%d:%d)\n", f.colourBits, f.redBits, f.greenBits,
                  f.blueBits, f.redShift, f.greenShift, f.blueShift);
    out += Printf("Alpha bits        %-3d  >>%d\n", f.alphaBits, f.alphaShift);
    out += Printf("Stencil bits      %-3d\n", f.stencilBits);
    out += Printf("Accumulator       %-3d  (%d:%d:%d A%d)\n\n", f.accumBits, f.accumRed, f.accumGreen, f.accumBlue,
                  f.accumAlpha);
    out += Printf("Z buffer width    %d\n", f.depthBits);
    out += Printf("Aux buffers       %d\n", f.auxBuffers);
    out += Printf("Visible mask      %d\n", static_cast<int>(f.visibleMask));
    out += Printf("\nm_eCurrentDriver  %d\n", DriverKind(f.flags));
    out += "m_pVendor         " + data.vendor + "\n";
    out += "m_pRenderer       " + data.renderer + "\n";
    out += "m_pVersion        " + data.version + "\n\n";
    return out;
}

// The names after one another, ", " between them; a name that would pass column 80 starts a line.
std::string ExtensionList(const std::vector<std::string>& names)
{
    std::string out;
    std::size_t column = 0;
    bool first = true;
    for (const std::string& name : names) {
        if (name.empty())
            continue;
        // The separator is written only once a further non-empty name is known, so the empty name
        // left by a trailing blank adds no stray comma.
        if (!first)
            out += ", ";
        first = false;
        // column already includes the two characters of the separator after each name. With three
        // names of 30 characters it goes 0, 32, 64; 64 + 30 is over 80, so the third name starts a
        // new line and column becomes 32 again.
        if (column + name.size() > kLineLimit) {
            out += "\n";
            column = 0;
        }
        out += name;
        column += name.size() + 2;
    }
    return out + "\n\n\n";
}

// Builds one row of the format table. Each alternative text of a flag column has the same width,
// padded with blanks or dots, so rows stay aligned whichever flags are set; a new alternative has
// to keep that width.
std::string TableLine(const PixelFormatDescription& f, bool chosen)
{
    const std::uint32_t x = f.flags;
    const bool window = (x & PFD_DRAW_TO_WINDOW) != 0, bitmap = (x & PFD_DRAW_TO_BITMAP) != 0;
    const char* target = window && bitmap ? "Both  " : window ? "Window" : "Bitmap";
    const bool copy = (x & PFD_SWAP_COPY) != 0, exchange = (x & PFD_SWAP_EXCHANGE) != 0;
    const char* swap = copy && exchange ? "CpEx" : copy ? "Copy" : exchange ? "Exch" : ".   ";
    // Without alpha bits a shift has no meaning, so two blanks stand in its place and the ">"
    // before it becomes a blank too.
    const std::string alphaShift = f.alphaBits != 0 ? std::to_string(f.alphaShift) : "  ";
    return Printf("%s%3d: %2s %6s %3s %4s  %2s %2s  %2d %2d>%-2d %2d>%-2d %2d>%-2d %2s%1s%-2s %2s %4s  %2s %2s  "
                  "%2d %2d %2d %2d %2s %2s %3s\n",
                  chosen ? "*" : " ", f.index, (x & PFD_NEED_SYSTEM_PALETTE) ? "sp" : ". ", target,
                  (x & PFD_SUPPORT_GDI) ? "GDI" : "   ", f.colourIndex ? "Indx" : "RGBA",
                  (x & PFD_DOUBLEBUFFER) ? "db" : " .", (x & PFD_STEREO) ? "st" : " .", f.colourBits, f.redBits,
                  f.redShift, f.greenBits, f.greenShift, f.blueBits, f.blueShift, Small(f.alphaBits).c_str(),
                  f.alphaBits != 0 ? ">" : " ", alphaShift.c_str(), Small(f.auxBuffers).c_str(), swap,
                  Small(f.depthBits).c_str(), Small(f.stencilBits).c_str(), f.accumBits, f.accumRed, f.accumGreen,
                  f.accumBlue, Small(f.accumAlpha).c_str(), (x & PFD_GENERIC_ACCELERATED) ? "acc" : " . ",
                  (x & PFD_GENERIC_FORMAT) ? "sw" : "dd");
}

} // namespace

// Both flags are needed for 1 and neither for 2; either one alone gives 0.
int DriverKind(std::uint32_t flags)
{
    const bool generic = (flags & PFD_GENERIC_FORMAT) != 0, accelerated = (flags & PFD_GENERIC_ACCELERATED) != 0;
    if (!generic && !accelerated)
        return 2;
    return generic && accelerated ? 1 : 0;
}

std::string FormatGLReport(const GLReportData& data)
{
    // Stays at its default values when no format carries the chosen index, so the first section is
    // still printed. If several carry it, the last one counts.
    PixelFormatDescription chosen;
    for (const PixelFormatDescription& f : data.formats) {
        if (f.index == data.chosenFormat)
            chosen = f;
    }
    std::string out = ChosenFormatText(data, chosen) + ExtensionList(data.extensions);
    // The window system numbers its formats from 1 up to 999.
    for (int index = 1; index <= kLastFormat; ++index) {
        // Searching by index puts the rows in ascending order whatever the order of data.formats.
        // An index of 0 or below, or over 999, gets no row.
        for (const PixelFormatDescription& f : data.formats) {
            if (f.index == index && (f.flags & PFD_SUPPORT_OPENGL) != 0)
                out += TableLine(f, index == data.chosenFormat);
        }
    }
    return out;
}

std::string GLVersionLine(const GLReportData& data)
{
    std::size_t count = 0;
    // Empty names are not counted: "A B " is split into "A", "B" and "", which makes 2 extensions.
    for (const std::string& name : data.extensions)
        count += name.empty() ? 0 : 1;
    return Printf("OpenGL version %d.%d, %d extensions", data.major, data.minor, static_cast<int>(count));
}

GLReportData ReadGLReport()
{
    GLReportData data;
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    // A version-1.1 driver answers neither.
    data.major = major > 0 ? major : 1;
    // The minor number counts only together with a major one; when the major query gives nothing
    // the pair is 1 and 0.
    data.minor = major > 0 ? minor : 0;
    data.vendor = GLText(GL_VENDOR);
    data.renderer = GLText(GL_RENDERER);
    data.version = GLText(GL_VERSION);
    std::string names = GLText(GL_EXTENSIONS);
    std::size_t from = 0;
    // Cuts at every single blank without merging runs, so "A  B" gives "A", "" and "B". The rest
    // after the last blank is added below the loop, which also covers a string with no blank at
    // all.
    for (std::size_t blank; (blank = names.find(' ', from)) != std::string::npos; from = blank + 1)
        data.extensions.push_back(names.substr(from, blank - from));
    data.extensions.push_back(names.substr(from));
    data.chosenFormat = CurrentPixelFormat();
    data.formats = DescribePixelFormats();
    return data;
}

void RequestGLReport(bool on)
{
    sReportRequested = on;
}

bool GLReportRequested()
{
    return sReportRequested;
}

bool WriteRequestedGLReport(const std::string& folder, std::string& error)
{
    // Returns before any GL or file work and leaves error as it was, so a caller has to look at
    // error to tell a failure from no request.
    if (!sReportRequested)
        return false;
    // Never beside the file system's root: without a folder there is no report.
    if (folder.empty()) {
        error = "no folder for the GL report";
        return false;
    }
    AtomicFile file(folder + "/OpenGL.txt");
    // The conditions run left to right and stop at the first failure: GL is queried only once the
    // file is open, and Commit is reached only after a full write.
    if (!file.Open() || !file.Write(FormatGLReport(ReadGLReport())) || !file.Commit()) {
        error = file.Error();
        return false;
    }
    // Cleared last, so that a failure above keeps the request for the next call.
    sReportRequested = false;
    return true;
}

} // namespace qvx::view3d
