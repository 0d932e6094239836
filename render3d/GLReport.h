#pragma once
// The report of the GL implementation written when a document enters 3D after the user asked for
// it: version, vendor, renderer and the extension names.

#include <string>
#include <vector>

namespace qvx::view3d {

struct GLReportData {
    int major = 0;
    int minor = 0;
    std::string vendor;
    std::string renderer;
    std::string version;
    std::vector<std::string> extensions;
};

// Lines of names joined by spaces, none longer than 80 characters unless one name is.
std::string FormatGLReport(const GLReportData& data);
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
