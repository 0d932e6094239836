#pragma once
// The report of the GL implementation written when a document enters 3D after the user asked for
// it: the pixel format in use, vendor, renderer, version, the extension names and the table of the
// pixel formats the display offers.

#include "platform/gl/PixelFormats.h"

#include <string>
#include <vector>

namespace qvx::view3d {

struct GLReportData {
    int major = 0;
    int minor = 0;
    std::string vendor;
    std::string renderer;
    std::string version;
    // The extension string split at every blank: empty names too, as a trailing blank leaves one.
    std::vector<std::string> extensions;
    int chosenFormat = 0;
    std::vector<PixelFormatDescription> formats;
};

// The report's text: the chosen format's description, the driver kind, the GL strings, the
// extension names (lines of at most 80 columns unless one name is longer) and one table line per
// format that supports OpenGL, the chosen one starred.
std::string FormatGLReport(const GLReportData& data);
// The log's line: "OpenGL version 4.5, 123 extensions".
std::string GLVersionLine(const GLReportData& data);
// 2 for a device's own driver, 1 for an accelerated generic one, 0 for software.
int DriverKind(std::uint32_t flags);
// Reads the report from the current context.
GLReportData ReadGLReport();
// The report is asked for (View's OpenGL dump switch, process-wide; off at start).
void RequestGLReport(bool on);
bool GLReportRequested();
// While asked for, writes the report of the current context to OpenGL.txt in folder and clears
// the request, so one request gives one report; true when written now. An empty folder or a
// failed write writes nothing, keeps the request and says why in error.
bool WriteRequestedGLReport(const std::string& folder, std::string& error);

} // namespace qvx::view3d
