#pragma once
// The report of the GL implementation written when a document first enters 3D: version, vendor,
// renderer and the extension names, one report per process.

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
// Writes the report of the current context to OpenGL.txt in folder, the first time it is asked in
// this process; true when written now. An empty folder writes nothing. error holds the reason of a failed write.
bool WriteGLReportOnce(const std::string& folder, std::string& error);
// Lets the next request write again (tests).
void ResetGLReportForTests();

} // namespace qvx::view3d
