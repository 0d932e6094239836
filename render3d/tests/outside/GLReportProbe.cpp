// Prints what the program's GL report reads from an off-screen context, in the form glxinfo -B
// uses, then the log's version line and the report itself, so outside tools' view of the same GL
// (glxinfo, and eglinfo for the display's configurations) can be set beside it.

#include "platform/gl/OffscreenGLContext.h"
#include "render3d/GLReport.h"

#include <cstdio>

int main()
{
    COffscreenGLContext context;
    if (!context.Create(4, 4)) {
        std::fprintf(stderr, "no GL context: %s\n", context.LastError().c_str());
        return 2;
    }
    context.MakeCurrent();
    const qvx::view3d::GLReportData data = qvx::view3d::ReadGLReport();
    std::printf("OpenGL vendor string: %s\n", data.vendor.c_str());
    std::printf("OpenGL renderer string: %s\n", data.renderer.c_str());
    std::printf("OpenGL version string: %s\n", data.version.c_str());
    std::printf("%s\n", qvx::view3d::GLVersionLine(data).c_str());
    std::printf("%s", qvx::view3d::FormatGLReport(data).c_str());
    return 0;
}
