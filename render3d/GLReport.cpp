#include "render3d/GLReport.h"

#include "platform/core/AtomicFile.h"

#include <GL/gl.h>

#include <atomic>
#include <cstdio>
#include <sstream>

namespace qvx::view3d {

namespace {

constexpr std::size_t kLineLimit = 80;

std::atomic<bool> sReportRequested{false};

std::string GLText(GLenum name)
{
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text != nullptr ? text : "";
}

} // namespace

std::string FormatGLReport(const GLReportData& data)
{
    char head[96];
    std::snprintf(head, sizeof head, "OpenGL version %d.%d, %d extensions\n", data.major, data.minor,
                  static_cast<int>(data.extensions.size()));
    std::string out = head;
    out += "Vendor: " + data.vendor + "\nRenderer: " + data.renderer + "\nVersion: " + data.version + "\n";
    std::string line;
    for (const std::string& name : data.extensions) {
        if (!line.empty() && line.size() + 1 + name.size() > kLineLimit) {
            out += line + "\n";
            line.clear();
        }
        line += line.empty() ? name : " " + name;
    }
    if (!line.empty())
        out += line + "\n";
    return out;
}

GLReportData ReadGLReport()
{
    GLReportData data;
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    data.major = major;
    data.minor = minor;
    data.vendor = GLText(GL_VENDOR);
    data.renderer = GLText(GL_RENDERER);
    data.version = GLText(GL_VERSION);
    std::istringstream names(GLText(GL_EXTENSIONS));
    for (std::string name; names >> name;)
        data.extensions.push_back(name);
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
    if (!sReportRequested)
        return false;
    // Never beside the file system's root: without a folder there is no report.
    if (folder.empty()) {
        error = "no folder for the GL report";
        return false;
    }
    AtomicFile file(folder + "/OpenGL.txt");
    if (!file.Open() || !file.Write(FormatGLReport(ReadGLReport())) || !file.Commit()) {
        error = file.Error();
        return false;
    }
    sReportRequested = false;
    return true;
}

} // namespace qvx::view3d
