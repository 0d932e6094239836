// Draws flat-coloured boxes and a polygon through the 3D view's own camera maths (projection, look-at,
// stereo eye) at 320 x 240 on an off-screen context, and once more as a document's object in a real
// view's off-screen picture of 320 x 240 taken from a window of another size and shape; writes for
// each camera a PPM picture and a POV-Ray scene of the same corners, eye, target and angle, for a
// ray tracer to draw beside it.

#include "document/QvxDoc.h"
#include "platform/gl/OffscreenGLContext.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/user/Desktop.h"
#include "preferences/CWZPreferences.h"
#include "render3d/OpenGLView.h"
#include "render3d/ViewGeometry.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr double kRadiansPerDegree = 3.141592653589793 / 180.0;

// Low must not exceed high on any axis, and colour parts run from 0 to 255.
struct Box {
    WZVector3 low, high;
    std::array<int, 3> colour;
};
struct Camera {
    const char* name;
    WZVector3 eye, target;
    double fieldOfView;
    double stereoSeparation;  // the second eye's offset; 0 for the camera itself
};

// Colours use only 0 and 255, because Colour() divides by 255 in whole numbers and would turn
// anything between into 0.
const Box kBoxes[] = {
    {{0.0, 0.0, 0.0}, {1.0, 1.0, 0.5}, {255, 0, 0}},
    {{2.0, 0.5, 0.0}, {2.5, 1.0, 1.5}, {0, 255, 0}},
    {{-1.5, 1.5, 0.0}, {-0.5, 2.5, 0.25}, {0, 0, 255}},
};
// A triangle standing up behind the boxes.
const WZVector3 kPolygon[] = {{-1.0, 4.0, 0.0}, {3.0, 4.0, 0.0}, {1.0, 4.0, 2.0}};
const std::array<int, 3> kPolygonColour = {255, 255, 0};

// The name becomes the file name of both outputs. The stereo camera repeats the oblique one's eye
// and target, so the two pictures differ by the eye offset alone, and the second camera has equal
// x and y in eye and target to exercise the straight-down case in WritePov.
const Camera kCameras[] = {
    {"oblique", {4.0, -4.0, 3.0}, {0.5, 1.5, 0.3}, 40.0, 0.0},
    {"down", {0.6, 1.2, 9.0}, {0.6, 1.2, 0.0}, 50.0, 0.0},
    {"stereo-left", {4.0, -4.0, 3.0}, {0.5, 1.5, 0.3}, 40.0, 0.4},
};

// Sends four vertices and nothing else, so it must be called between glBegin(GL_QUADS) and glEnd.
void Quad(const WZVector3& a, const WZVector3& b, const WZVector3& c, const WZVector3& d)
{
    for (const WZVector3* p : {&a, &b, &c, &d})
        glVertex3d(p->x, p->y, p->z);
}

void DrawBox(const Box& box)
{
    const WZVector3& l = box.low;
    const WZVector3& h = box.high;
    glColor3ub(static_cast<GLubyte>(box.colour[0]), static_cast<GLubyte>(box.colour[1]),
               static_cast<GLubyte>(box.colour[2]));
    glBegin(GL_QUADS);
    // Opposite faces list their corners the same way round: bottom and top both have a normal
    // along +z, so the bottom is wound inward. That is why both callers turn face culling off;
    // with it on, boxes would lose sides.
    Quad({l.x, l.y, l.z}, {h.x, l.y, l.z}, {h.x, h.y, l.z}, {l.x, h.y, l.z});
    Quad({l.x, l.y, h.z}, {h.x, l.y, h.z}, {h.x, h.y, h.z}, {l.x, h.y, h.z});
    Quad({l.x, l.y, l.z}, {h.x, l.y, l.z}, {h.x, l.y, h.z}, {l.x, l.y, h.z});
    Quad({l.x, h.y, l.z}, {h.x, h.y, l.z}, {h.x, h.y, h.z}, {l.x, h.y, h.z});
    Quad({l.x, l.y, l.z}, {l.x, h.y, l.z}, {l.x, h.y, h.z}, {l.x, l.y, h.z});
    Quad({h.x, l.y, l.z}, {h.x, h.y, l.z}, {h.x, h.y, h.z}, {h.x, l.y, h.z});
    glEnd();
}

// Shared by the direct drawing and the document object, so both routes show the same geometry. It
// sets colours but relies on its caller for lighting, culling and the matrices.
void DrawBoxesAndPolygon()
{
    for (const Box& box : kBoxes)
        DrawBox(box);
    glColor3ub(static_cast<GLubyte>(kPolygonColour[0]), static_cast<GLubyte>(kPolygonColour[1]),
               static_cast<GLubyte>(kPolygonColour[2]));
    glBegin(GL_TRIANGLES);
    for (const WZVector3& p : kPolygon)
        glVertex3d(p.x, p.y, p.z);
    glEnd();
}

// The camera as the view places it: the projection it hands to GL and the look-at matrix.
void DrawScene(const WZVector3& eye, const WZVector3& target, double fovY)
{
    // Each call sets the whole state it needs, so no camera depends on what the one before it left
    // behind.
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The near and far distances repeat those main passes to ComputeProjection; change them
    // together.
    gluPerspective(fovY, static_cast<double>(kWidth) / kHeight, 0.05, 100.0);
    glMatrixMode(GL_MODELVIEW);
    const qvx::view3d::Matrix4 view = qvx::view3d::LookAt(eye, target);
    // Loading replaces the modelview matrix outright, so no identity is needed first.
    glLoadMatrixd(view.data());
    DrawBoxesAndPolygon();
    // Waits until the drawing is done, as main reads the pixels straight afterwards.
    glFinish();
}

// The boxes and the polygon as one object of a document, unlit so their colours stay flat.
class ProbeScene : public WZObject {
public:
    explicit ProbeScene(IDocumentModel* doc) : WZObject(doc) {}
    void Draw3D(CDrawContext&, int, COLORREF) override
    {
        // Saves the enable switches and the current colour, so that whatever the view draws after
        // this object is not left unlit or yellow. Depth testing is not touched and stays as the
        // view set it.
        glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
        glDisable(GL_TEXTURE_2D);
        DrawBoxesAndPolygon();
        glPopAttrib();
    }
};

const Camera kOffscreenCamera = {"offscreen", {-3.0, -3.5, 2.5}, {1.0, 1.5, 0.5}, 45.0, 0.0};

// The document's camera drawn by its 3D view, in a window of 200 x 100, as an off-screen picture of
// 320 x 240; the projection that picture must have is handed back for the ray tracer's scene.
bool DrawOffscreenPicture(const std::string& folder, std::vector<std::uint32_t>& pixels, double& fovY)
{
    // Set before the preferences are made, and replacing any value already there, so that whoever
    // reads the variable finds the output folder.
    setenv("QVX_REGISTRY", (folder + "/registry").c_str(), 1);
    // Declared ahead of the document, so it is destroyed after it and outlives the windows as
    // well.
    auto prefs = std::make_unique<CWZPreferences>();
    user::ResetWindowSystem();
    user::SetDesktopSize(800, 600);
    CQvxDoc doc;
    // The document lives on the stack. In MFC a document with this switch on deletes itself when
    // its last view closes, which here would free stack memory.
    doc.m_bAutoDelete = FALSE;
    if (!doc.OnNewDocument())
        return false;
    CDocInfo& info = doc.mDocInfo;
    info.mBackground3D = 0;
    // The clip distances match those of the other cameras.
    info.mNearClip = 0.05;
    info.mFarClip = 100.0;
    info.mCameraEye = kOffscreenCamera.eye;
    info.mCameraTarget = kOffscreenCamera.target;
    info.mFieldOfView = kOffscreenCamera.fieldOfView;
    // With current equal to target there is no zoom left to ease through, so the picture is taken
    // at the final angle.
    info.mFieldOfViewEasing.current = info.mFieldOfViewEasing.target = kOffscreenCamera.fieldOfView;
    auto* scene = new ProbeScene(&info);
    scene->SetLayer(info.mCurrentLayer, FALSE);
    info.mObjects.AddTail(scene);
    // Frame and view are made with new and never deleted here: as in MFC, they delete themselves
    // once their windows are destroyed.
    auto* frame = new CFrameWnd;
    if (!frame->Create(nullptr, "Probe", WS_POPUP | WS_VISIBLE, CRect(0, 0, 220, 120)))
        return false;
    auto* view = new COpenGLView;
    CCreateContext context;
    context.m_pCurrentDoc = &doc;
    std::string error;
    // The view's window is 2:1 while the picture is 4:3, so a picture that wrongly took the
    // window's proportions would not match the ray tracer's.
    bool drawn = view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), frame,
                              AFX_IDW_PANE_FIRST, &context);
    if (drawn) {
        // Lets messages left over from creating the windows be handled before the picture is
        // taken.
        user::PumpPending();
        drawn = view->RenderOffscreen(kWidth, kHeight, pixels, error);
        if (!drawn)
            std::fprintf(stderr, "off-screen picture: %s\n", error.c_str());
        // The child window goes before its frame, and both go while the document they show still
        // exists.
        view->DestroyWindow();
    }
    frame->DestroyWindow();
    qvx::view3d::ViewCone cone;
    // Uses the picture's proportions, not the window's, and the document's own clip distances. The
    // cone is a required output that nobody reads here.
    fovY = qvx::view3d::ComputeProjection(kOffscreenCamera.fieldOfView, static_cast<double>(kWidth) / kHeight,
                                          info.mNearClip, info.mFarClip, cone)
               .fovY;
    return drawn;
}

bool WritePpm(const std::string& path, const std::vector<std::uint32_t>& bottomUp)
{
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << kWidth << " " << kHeight << "\n255\n";
    // GL hands over the bottom row first while PPM starts at the top, so the first row written is
    // 239, which begins at pixel 239 * 320 = 76480.
    for (int row = kHeight - 1; row >= 0; --row)
        for (int column = 0; column < kWidth; ++column) {
            const std::uint32_t p = bottomUp[static_cast<std::size_t>(row * kWidth + column)];
            // Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0x00FF0000 is
            // written as 255, 0, 0.
            const char rgb[3] = {static_cast<char>((p >> 16) & 0xFF), static_cast<char>((p >> 8) & 0xFF),
                                 static_cast<char>(p & 0xFF)};
            out.write(rgb, 3);
        }
    // A file that could not be opened ends up here too, because the stream stays in its failed
    // state through the writes.
    return static_cast<bool>(out);
}

std::string Vector(const WZVector3& v)
{
    char text[96];
    std::snprintf(text, sizeof text, "<%.9g, %.9g, %.9g>", v.x, v.y, v.z);
    return text;
}

std::string Colour(const std::array<int, 3>& c)
{
    char text[64];
    // POV-Ray colours run from 0 to 1, so 255 becomes 1.
    std::snprintf(text, sizeof text, "rgb <%d, %d, %d>", c[0] / 255, c[1] / 255, c[2] / 255);
    return text;
}

// Right-handed with z up: the right vector points the other way than POV-Ray's left-handed default.
bool WritePov(const std::string& path, const WZVector3& eye, const WZVector3& target, double fovY)
{
    const double aspect = static_cast<double>(kWidth) / kHeight;
    // POV-Ray's angle is the horizontal one, while GL's is vertical. The half angle's tangent
    // grows with the aspect, not the angle itself: 40 degrees high at 4:3 gives about 51.8 across,
    // not 53.3.
    const double horizontal = 2.0 * std::atan(std::tan(fovY * kRadiansPerDegree / 2.0) * aspect) / kRadiansPerDegree;
    // Looking along z, a sky vector of z would be parallel to the view and leave the picture's
    // rotation undefined, so y serves as up instead.
    const bool straightDown = std::abs(eye.x - target.x) < 1e-12 && std::abs(eye.y - target.y) < 1e-12;
    std::ofstream out(path);
    out << "global_settings { assumed_gamma 1.0 }\nbackground { rgb <0, 0, 0> }\n";
    out << "camera { perspective location " << Vector(eye) << " sky " << (straightDown ? "<0, 1, 0>" : "<0, 0, 1>")
        << " up <0, 0, 1> right <" << -aspect << ", 0, 0> look_at " << Vector(target) << " angle " << horizontal
        << " }\n";
    // The scene has no light source; full ambient and no diffuse make each surface show its plain
    // pigment, like the unlit GL drawing.
    const char* flat = " finish { ambient 1 diffuse 0 emission 0 } }\n";
    for (const Box& box : kBoxes)
        out << "box { " << Vector(box.low) << ", " << Vector(box.high) << " pigment { " << Colour(box.colour) << " }"
            << flat;
    // A POV-Ray polygon is closed by repeating its first point, hence four points for a triangle.
    out << "polygon { 4, " << Vector(kPolygon[0]) << ", " << Vector(kPolygon[1]) << ", " << Vector(kPolygon[2]) << ", "
        << Vector(kPolygon[0]) << " pigment { " << Colour(kPolygonColour) << " }" << flat;
    return static_cast<bool>(out);
}

} // namespace

// Exits with 2 for wrong arguments or no GL context, 1 when a picture could not be drawn or
// written, and 0 otherwise. Each camera's name is printed only after both of its files are
// written.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: view_picture_probe <folder>\n");
        return 2;
    }
    COffscreenGLContext context;
    if (!context.Create(kWidth, kHeight) || !context.MakeCurrent()) {
        std::fprintf(stderr, "no GL context: %s\n", context.LastError().c_str());
        return 2;
    }
    const std::string folder = argv[1];
    for (const Camera& camera : kCameras) {
        qvx::view3d::ViewCone cone;
        const qvx::view3d::ProjectionValues projection = qvx::view3d::ComputeProjection(
            camera.fieldOfView, static_cast<double>(kWidth) / kHeight, 0.05, 100.0, cone);
        WZVector3 eye = camera.eye;
        WZVector3 target = camera.target;
        if (camera.stereoSeparation > 0.0) {
            const WZVector3 side = qvx::view3d::StereoEyeOffset(eye, target, camera.stereoSeparation);
            // Eye and target move by the same offset, worked out before either changes, so the
            // viewing direction stays parallel to the original. The shifted pair also goes into
            // the POV-Ray scene.
            eye = eye + side;
            target = target + side;
        }
        DrawScene(eye, target, projection.fovY);
        std::vector<std::uint32_t> pixels;
        const std::string base = folder + "/" + camera.name;
        if (!context.ReadPixelsBottomUp(pixels) || !WritePpm(base + ".ppm", pixels) ||
            !WritePov(base + ".pov", eye, target, projection.fovY)) {
            std::fprintf(stderr, "could not write %s\n", base.c_str());
            return 1;
        }
        std::printf("%s\n", camera.name);
    }
    std::vector<std::uint32_t> pixels;
    double fovY = 0.0;
    const std::string base = folder + "/" + kOffscreenCamera.name;
    // The order matters: the first call fills the pixels and the angle that the two writers use.
    if (!DrawOffscreenPicture(folder, pixels, fovY) || !WritePpm(base + ".ppm", pixels) ||
        !WritePov(base + ".pov", kOffscreenCamera.eye, kOffscreenCamera.target, fovY)) {
        std::fprintf(stderr, "could not draw or write %s\n", base.c_str());
        return 1;
    }
    std::printf("%s\n", kOffscreenCamera.name);
    return 0;
}
