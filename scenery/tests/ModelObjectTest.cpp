/*
 * Follows a model object from its path to the shared model, through file and state records, and on
 * to its transforms, distances and drawing. ModelFolder writes a small OBJ file and names a
 * document beside it; SetSharedModel takes both paths, because the document's folder is one that
 * models may be opened from. Loaded models sit in one counted list for the whole process, so
 * counts are compared with the count at the start of the test. Moves and scalings go into the
 * model matrix, and the transform tests call GetBounds before they read mStart and mEnd. Tests
 * that need OpenGL or the outside reader skip where it is absent.
 */
#include "scenery/model/WZObj.h"

#include "codecs/ObjModel.h"
#include "foundation/LogFile.h"
#include "objects/ByteBuffer.h"
#include "objects/tests/RecordBytes.h"
#include "objects/tests/WhiteSurface.h"
#include "platform/gl/OffscreenGLContext.h"
#include "scenery/model/ModelPath.h"
#include "scenery/model/SharedModels.h"
#include "scenery/testsupport/SceneryProgramKinds.h"
#include "scenery/tests/MadeFromState.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using qvx::test::RecordArchive;

namespace {

// A box 2 wide, 4 long and 2 high (the file's second axis is up), as a floor of two triangles and two
// walls: the reader makes it 1 x 2 x 1 about the origin.
constexpr const char* kBoxObj = "v 0 0 0\nv 2 0 0\nv 2 0 4\nv 0 0 4\nv 0 2 0\nv 2 2 4\n"
                                "f 1 2 3\nf 1 3 4\nf 1 2 5\nf 2 3 6\n";

// Binary mode keeps the line ends as given. The stream is a temporary that closes at the end of
// its statement, so the text is in the file when this returns.
void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Models written into a folder of their own; the folder is the document's.
struct ModelFolder {
    // The folder member is built before this body runs, although it is declared last, so Model()
    // already has a folder to name files in.
    ModelFolder() { WriteText(Model("barn.obj"), kBoxObj); }
    std::string Model(const std::string& name) const { return folder.File(name); }
    // Nothing here writes this file; the path serves to say which folder the document is in.
    std::string Document() const { return folder.File("plan.qvx"); }
    qvx::test::TempFolder folder{"qvx-model-"};
};

// Environment values set for one test and put back after it.
class ScopedEnv {
public:
    // Keeps the pointer and not a copy of the name, so the name must outlive this object; string
    // literals do.
    ScopedEnv(const char* name, const std::string& value) : mName(name)
    {
        // The old value is copied before setenv runs, since the pointer getenv returned may not
        // stay valid after it. mHad tells a variable that was unset from one that was set but
        // empty, so each is put back as it was.
        const char* old = std::getenv(name);
        mHad = old != nullptr;
        mOld = mHad ? old : "";
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (mHad)
            ::setenv(mName, mOld.c_str(), 1);
        else
            ::unsetenv(mName);
    }
    // A copy would put the old value back a second time, perhaps after a later change.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* mName;
    bool mHad = false;
    std::string mOld;
};

// A file that cannot be opened reads as empty text, because the iterator is at its end from the
// start.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

WZVector3 MinCorner(const WZObj& obj)
{
    WZVector3 p;
    obj.GetMinCorner(p);
    return p;
}

WZVector3 MaxCorner(const WZObj& obj)
{
    WZVector3 p;
    obj.GetMaxCorner(p);
    return p;
}

} // namespace

TEST(ModelObject, ObjectsNamingOnePathShareOneModelWhichGoesWithTheLast)
{
    ModelFolder models;
    auto& shared = qvx::SharedModels::Instance();
    // The list outlives single tests, so only differences from this count mean anything.
    const std::size_t before = shared.Count();
    auto first = std::make_unique<WZObj>();
    ASSERT_TRUE(first->SetSharedModel(models.Model("barn.obj").c_str(), models.Document()));
    EXPECT_EQ(first->GetName(), "barn");
    auto second = std::make_unique<WZObj>();
    // The name and path are set directly, without loading, as they stand once a stored record has
    // been read.
    second->SetName("kept");
    second->mPath = models.Model("barn.obj").c_str();
    // As a file record ends: a listed model is taken and the stored name stays.
    ASSERT_TRUE(second->SetSharedModel(second->mPath, models.Document()));
    EXPECT_EQ(second->GetModel(), first->GetModel());
    EXPECT_EQ(second->GetName(), "kept") << "a shared model keeps the name the object had";
    EXPECT_EQ(shared.Count(), before + 1);
    EXPECT_EQ(shared.References(first->GetModel()), 2);

    // The copy takes a reference of its own, which makes three: first, second and copy.
    std::unique_ptr<WZObject> copy(first->CreateSame());
    EXPECT_EQ(static_cast<WZObj*>(copy.get())->GetModel(), first->GetModel());
    EXPECT_EQ(shared.References(first->GetModel()), 3);

    // The same file named with other letter cases is another path: it is read again.
    std::filesystem::create_symlink(models.Model("barn.obj"), models.Model("BARN.obj"));
    // Stays alive to the end of the test, so its model is still listed at the last count.
    WZObj other;
    ASSERT_TRUE(other.SetSharedModel(models.Model("BARN.obj").c_str(), models.Document()));
    EXPECT_NE(other.GetModel(), first->GetModel());
    EXPECT_EQ(shared.Count(), before + 2);

    // Fetched before first goes away. Later it may point at a freed model, so it is used just to
    // ask for a count and is never followed.
    const qvx::ObjModel* model = first->GetModel();
    first.reset();
    copy.reset();
    EXPECT_EQ(shared.References(model), 1) << "the model stays for the object still showing it";
    second.reset();
    EXPECT_EQ(shared.References(model), 0);
    // Of the two models added, barn.obj has gone with its last object and BARN.obj is still held
    // by other: before + 2 - 1.
    EXPECT_EQ(shared.Count(), before + 1);
}

TEST(ModelObject, TheNameIsTheFilePartWithoutItsLastExtension)
{
    // A dot that begins the file part starts no extension, a dot in a folder name does not count,
    // and a backslash separates folders as a slash does. Of several extensions one is taken off:
    // "mill.v2.obj" gives "mill.v2".
    const std::pair<const char*, const char*> cases[] = {
        {"models/barn.obj", "barn"}, {"barn", "barn"},           {"dir/.obj", ".obj"},
        {"C:\\scenery\\mill.v2.obj", "mill.v2"}, {"a.b/house", "house"}, {"", ""},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(WZObj::NameOfPath(path), name) << path;
}

TEST(ModelObject, StoredPathsOpenOnlyRegularFilesInsideTheAllowedFolders)
{
    ModelFolder models;
    qvx::test::TempFolder outside("qvx-outside-");
    // The file really exists, so a refusal below is due to where it lies and not to its absence.
    WriteText(outside.File("secret.obj"), kBoxObj);
    std::filesystem::create_directory(models.folder / "sub");
    WriteText(models.Model("sub/Mill.obj"), kBoxObj);
    std::filesystem::create_symlink(outside.File("secret.obj"), models.Model("link.obj"));
    qvx::test::TempFolder extra("qvx-extra-");
    WriteText(extra.File("tree.obj"), kBoxObj);

    // The list is made of the document's folder and the setting's folders, parted by semicolons.
    // The setting ends in a semicolon, and the empty entry after it must not let further files in.
    // The outside folder is in neither part.
    const auto folders = qvx::AllowedModelFolders(models.Document(), extra.Path().string() + ";");
    const std::string inside = std::filesystem::canonical(models.Model("sub/Mill.obj")).string();
    struct Case {
        std::string stored;
        bool found;
    };
    // For a path with a drive letter just the file name is looked up: barn.obj lies directly in
    // the document's folder and is found, while MILL.OBJ lies in sub and is not. A relative path
    // keeps its folder part, so "sub/mill.OBJ" does reach the same file.
    const Case cases[] = {
        {models.Model("sub/Mill.obj"), true},
        {"sub/Mill.obj", true},
        {"sub/mill.OBJ", true},                        // found without case
        {"C:\\Layouts\\Models\\MILL.OBJ", false},      // by file name, in the folders themselves only
        {"C:\\Layouts\\Models\\barn.obj", true},
        {"D:tree.obj", true},                          // the setting's folder
        {outside.File("secret.obj"), false},
        {"../" + outside.Path().filename().string() + "/secret.obj", false},
        {"link.obj", false},                           // a link leading out
        {"sub", false},                                // not a regular file
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!qvx::ResolveModelPath(c.stored, folders).empty(), c.found) << c.stored;
    // The answer carries the spelling on disk, Mill.obj, not the spelling asked for. The expected
    // path is made canonical because the temporary folder may itself be reached through a link.
    EXPECT_EQ(qvx::ResolveModelPath("sub/mill.obj", folders), inside);

    // The refusal is told in the program log, in one line naming the stored path.
    qvx::test::TempFolder logs("qvx-model-log-");
    // Both variables are set before the log is made. Going out of scope runs in reverse: the log
    // goes first, then the variables are put back, and the folder goes last.
    const ScopedEnv documents("XDG_DOCUMENTS_DIR", logs.Path().string());
    const ScopedEnv registry("QVX_REGISTRY", logs.File("registry"));
    WZObj refused;
    CLogFile log("qvx", true);
    // Whatever the log writes on opening is taken as found. The later comparison is with the whole
    // file, so a second line or a missing one fails too.
    const std::string opened = ReadText(log.GetPath());
    EXPECT_FALSE(refused.SetSharedModel(outside.File("secret.obj").c_str(), models.Document()));
    EXPECT_EQ(refused.GetPath(), outside.File("secret.obj").c_str()) << "the path stays for saving";
    // The log is still open here, so the line has to reach the file as soon as it is written.
    EXPECT_EQ(ReadText(log.GetPath()),
              opened + "Model " + outside.File("secret.obj") + " is not a file inside the allowed folders\n");
}

TEST(ModelObject, TheFileRecordKeepsPlacementAndAppearanceAndFindsTheModelAgain)
{
    ModelFolder models;
    WZObj obj;
    ASSERT_TRUE(obj.SetSharedModel("barn.obj", models.Document()));
    obj.SetName("Old barn");
    obj.Translate(WZVector3(3.0, 4.0, 0.5));
    obj.ScaleAbout(2.0, nullptr);
    obj.SetFillStyle(WZObj::kFillTransparent);
    obj.SetOpacity(128);
    obj.SetFillPattern(7);
    obj.SetFillColor(RGB(10, 20, 30));

    RecordArchive archive;
    // The stored path is the relative "barn.obj", so the archive must know the document before
    // Load can find the model again.
    archive.path = models.Document();
    const std::string bytes = archive.Store(obj);
    // After the base part: corners, four bytes, two colours, two texts, 16 doubles, 4 reserved bytes.
    const std::size_t tail = 48 + 4 + 8 + (1 + 8) + (1 + 8) + 128 + 4;
    // The tail comes to 48 + 4 + 8 + 9 + 9 + 128 + 4 = 210 bytes. "Old barn" and "barn.obj" have
    // eight letters each, after a length byte. The check also keeps the subtraction on the next
    // line from wrapping round.
    ASSERT_GT(bytes.size(), tail);
    EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string(4, '\0'));

    WZObj read;
    ASSERT_EQ(archive.Load(bytes, read, qvx::kCurrentFileVersion), "");
    EXPECT_EQ(read.GetName(), "Old barn");
    EXPECT_EQ(read.GetPath(), "barn.obj");
    EXPECT_EQ(read.GetModel(), obj.GetModel()) << "read from the list, not from the file again";
    // Compared exactly: the record holds whole doubles, so nothing may be rounded on the way.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(read.mModelMatrix.m[i], obj.mModelMatrix.m[i]) << i;
    // 128 is just beyond a signed byte, which would read it back as -128.
    EXPECT_EQ(read.GetOpacity(), 128);
    EXPECT_EQ(read.GetFillPattern(), 7);
    EXPECT_EQ(read.GetFillColor(), RGB(10, 20, 30));

    // A file that names a missing model still opens, keeps its box and is written back the same.
    WZObj lost;
    // Set directly, with a box given by hand, as there is no model to take the box from. The
    // corners must then come back from the record alone.
    lost.mPath = "gone/missing.obj";
    lost.mStart = WZVector3(1, 2, 0);
    lost.mEnd = WZVector3(3, 5, 1);
    const std::string lostBytes = archive.Store(lost);
    WZObj lostRead;
    ASSERT_EQ(archive.Load(lostBytes, lostRead, qvx::kCurrentFileVersion), "");
    EXPECT_EQ(lostRead.GetModel(), nullptr);
    EXPECT_EQ(MaxCorner(lostRead).y, 5.0);
    // Byte for byte, so opening and saving a plan whose model is absent loses nothing.
    EXPECT_EQ(archive.Store(lostRead), lostBytes);
}

TEST(ModelObject, StateRecordsCarryNamePathAndMatrix)
{
    qvx::test::RegisterSceneryKindsForTests();
    ModelFolder models;
    WZObj obj;
    ASSERT_TRUE(obj.SetSharedModel(models.Model("barn.obj").c_str(), models.Document()));
    obj.SetName("Shed");
    obj.Translate(WZVector3(5.0, -2.0, 0.0));
    obj.SetFillColor(RGB(1, 2, 3));
    ByteBuffer buffer;
    ASSERT_EQ(obj.WriteState(buffer, 0, 0), 1);

    const std::unique_ptr<WZObject> made = qvx::test::MadeFromState(buffer);
    auto* copy = dynamic_cast<WZObj*>(made.get());
    // Catches a refused record and an object of another type alike, since a cast of null gives
    // null.
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), "Shed");
    EXPECT_EQ(copy->GetPath(), obj.GetPath());
    EXPECT_EQ(copy->GetModel(), obj.GetModel());
    // Row 0, column 3 holds the shift along x, so the move by 5 shows up there.
    EXPECT_EQ(copy->mModelMatrix.at(0, 3), 5.0);
    EXPECT_EQ(copy->GetFillColor(), RGB(1, 2, 3));

    // A record without the placement (its spare byte 0) makes the plain object, and one cut short
    // inside the placement is refused.
    const BYTE* begin = buffer.GetData();
    // The name and path each have a two-byte length before their letters, so "Shed" takes 6 bytes;
    // the 16 doubles of the matrix take 128.
    const std::size_t appended = (2 + obj.GetName().GetLength()) + (2 + obj.GetPath().GetLength()) + 128;
    std::basic_string<BYTE> bare(begin, begin + buffer.GetLength() - appended);
    // The spare byte is the fifth of the last 12 in the shortened record: with 100 bytes it would
    // be index 92. Left set, it would announce a placement that is no longer there.
    bare[bare.size() - 12 + 4] = 0;
    ByteBuffer bareBuffer;
    bareBuffer.PushBytes(static_cast<UINT>(bare.size()), bare.data());
    const std::unique_ptr<WZObject> plain = qvx::test::MadeFromState(bareBuffer);
    ASSERT_NE(dynamic_cast<WZObj*>(plain.get()), nullptr);
    EXPECT_EQ(static_cast<WZObj*>(plain.get())->GetName(), "OBJ");
    EXPECT_EQ(static_cast<WZObj*>(plain.get())->GetModel(), nullptr);
    ByteBuffer cut;
    // Eight bytes less takes away the last double of the matrix, while the spare byte still
    // announces a placement.
    cut.PushBytes(buffer.GetLength() - 8, begin);
    EXPECT_EQ(qvx::test::MadeFromState(cut), nullptr);
}

TEST(ModelObject, TransformsMoveTheModelMatrixAndTheBoxFollows)
{
    ModelFolder models;
    CDrawContext view;
    view.mZoom = 10.0;
    WZObj obj;
    ASSERT_TRUE(obj.SetSharedModel(models.Model("barn.obj").c_str(), models.Document()));
    // The file's box is 2 by 4 by 2. Its largest extent, 4, is brought to 2, so all sizes are
    // halved, and the length runs from -1 to 1 about the origin.
    ASSERT_NEAR(MinCorner(obj).y, -1.0, 1e-6);
    ASSERT_NEAR(MaxCorner(obj).y, 1.0, 1e-6);

    obj.Translate(WZVector3(0.0, 2.0, 0.0));
    obj.GetBounds(view);
    // After the move the box runs from y 1 to 3. Mirrored about 5 it runs from 10 - 3 = 7 to 10 -
    // 1 = 9, with the corners again in rising order.
    obj.MirrorY(WZVector3(0.0, 5.0, 0.0));
    obj.GetBounds(view);
    EXPECT_NEAR(obj.mStart.y, 7.0, 1e-6);
    EXPECT_NEAR(obj.mEnd.y, 9.0, 1e-6);
    EXPECT_EQ(obj.mModelMatrix.at(1, 1), -1.0) << "row 1 negated";

    obj.ScaleAbout(2.0, nullptr);
    obj.GetBounds(view);
    EXPECT_NEAR(obj.mEnd.x - obj.mStart.x, 2.0, 1e-6);
    EXPECT_NEAR(obj.mEnd.y - obj.mStart.y, 4.0, 1e-6);
    EXPECT_NEAR(obj.mEnd.z - obj.mStart.z, 2.0, 1e-6) << "the model itself grows";

    // A quarter turn about the box's corner swaps its plan extents.
    obj.RotateZ(WZRotation::FromAngle(std::acos(0.0), obj.mStart));
    // The arc cosine of 0 is half of pi, a quarter turn, so the plan extents 2 by 4 become 4 by 2.
    obj.GetBounds(view);
    EXPECT_NEAR(obj.mEnd.x - obj.mStart.x, 4.0, 1e-6);
    EXPECT_NEAR(obj.mEnd.y - obj.mStart.y, 2.0, 1e-6);

    WZMatrix lift = WZMatrix::Translation(0.0, 0.0, 3.0);
    const double bottom = obj.mStart.z;
    // The lift has to reach the model matrix. If it changed the corners alone, the next GetBounds
    // would put them back where the matrix says.
    obj.TransformByMatrix(lift);
    obj.GetBounds(view);
    EXPECT_NEAR(obj.mStart.z, bottom + 3.0, 1e-6) << "the bounds do not undo a group's transform";
}

TEST(ModelObject, TypedValuesMoveOrScaleTheModelAndHoldThroughTheNextBounds)
{
    ModelFolder models;
    // Declared before the objects that are given its address, so it is destroyed after them.
    IDocumentModel doc;
    CDrawContext view;
    WZObj obj(&doc);
    ASSERT_TRUE(obj.SetSharedModel(models.Model("barn.obj").c_str(), models.Document()));
    obj.GetBounds(view);

    // An edit is a row number and a text. FormatLength writes the text in the document's own
    // units, so the test does not depend on which they are.
    ASSERT_EQ(obj.ApplyPropertyEdit(5, doc.FormatLength(10.0)), 1);
    ASSERT_EQ(obj.ApplyPropertyEdit(7, doc.FormatLength(0.25)), 1);
    // The edits are checked after this call because a corner that was changed without the matrix
    // would be lost in it.
    obj.GetBounds(view);
    EXPECT_NEAR(obj.mStart.x, 10.0, 1e-6) << "typed start x";
    EXPECT_NEAR(obj.mStart.z, 0.25, 1e-6) << "typed elevation";
    EXPECT_NEAR(obj.mEnd.x - obj.mStart.x, 1.0, 1e-6) << "moved, not stretched";

    // The width is 1, so typing 3 scales by 3 / 1.
    ASSERT_EQ(obj.ApplyPropertyEdit(2, doc.FormatLength(3.0)), 1);
    obj.GetBounds(view);
    EXPECT_NEAR(obj.mEnd.x - obj.mStart.x, 3.0, 1e-6);
    EXPECT_EQ(obj.ApplyPropertyEdit(0, "Mill"), 1);
    EXPECT_EQ(obj.GetName(), "Mill");
    EXPECT_EQ(obj.ApplyPropertyEdit(4, "2"), 0) << "the height is shown only";

    WZObj flat(&doc);
    // With both corners the same the scale would be 3 / 0, so the edit must return 0 and leave the
    // box alone.
    flat.mStart = flat.mEnd = WZVector3(1.0, 1.0, 0.0);
    EXPECT_EQ(flat.ApplyPropertyEdit(2, doc.FormatLength(3.0)), 0) << "a box without width cannot be scaled";
    EXPECT_EQ(flat.mEnd.x, 1.0);
}

TEST(ModelObject, NearestPointsLieOnTheModelAndASingularMatrixHitsNothing)
{
    ModelFolder models;
    WZObj obj;
    ASSERT_TRUE(obj.SetSharedModel(models.Model("barn.obj").c_str(), models.Document()));
    obj.Translate(WZVector3(10.0, 0.0, 0.0));
    // The floor's long edge runs along x = 9.5 from y -1 to 1 at z -0.5.
    const WZVector3 beside(9.0, 0.2, -0.5);
    WZVector3 foot;
    obj.NearestPointOnObject(foot, beside);
    EXPECT_NEAR(foot.x, 9.5, 1e-5);
    EXPECT_NEAR(foot.y, 0.2, 1e-5);
    // The point has the floor's own height, so the distance in plan and in space is the same: 9.5
    // - 9.0.
    EXPECT_NEAR(obj.Distance2D(beside, FALSE), 0.5, 1e-5);
    EXPECT_NEAR(obj.Distance3D(beside, FALSE), 0.5, 1e-5);
    // The value for no hit is a fixed number and not a measurement, hence the exact comparison.
    EXPECT_EQ(obj.DistanceSquared2D(WZVector3(100.0, 100.0, 0.0), FALSE), 1e13) << "beyond every triangle's reach";

    WZMatrix flat = obj.mModelMatrix;
    // Without its x scale the matrix flattens the model and has no inverse. The point that was 0.5
    // away, or 0.25 squared, must now count as no hit.
    flat.at(0, 0) = 0.0;
    obj.SetModelMatrix(flat);
    EXPECT_EQ(obj.DistanceSquared2D(beside, FALSE), 1e13);
    obj.NearestPointOnObject(foot, beside);
    EXPECT_EQ(foot.x, obj.mStart.x);
}

TEST(ModelObject, ThePlanFillsTheBoxOrOutlinesItWithoutFill)
{
    CDrawContext view;
    view.mZoom = 20.0;
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    WZObj obj;
    // No model is set, so the plan has nothing but these two corners to draw from.
    obj.mStart = WZVector3(1.0, 1.0, 0.0);
    obj.mEnd = WZVector3(4.0, 4.0, 1.0);
    obj.SetFillColor(RGB(200, 30, 30));
    const POINT inside = view.WorldToPlan(WZVector3(2.5, 2.5, 0.0));
    {
        // In a block of its own, so that the outline is later drawn on a fresh white surface and
        // not over this fill.
        qvx::test::WhiteSurface surface;
        ASSERT_EQ(obj.Draw2D(view, &pen, &surface.dc), 1);
        EXPECT_EQ(surface.dc.GetPixel(inside.x, inside.y), RGB(200, 30, 30));
    }
    obj.SetFillStyle(WZObj::kFillNone);
    qvx::test::WhiteSurface surface;
    ASSERT_EQ(obj.Draw2D(view, &pen, &surface.dc), 1);
    EXPECT_FALSE(surface.Dark(inside.x, inside.y));
    const POINT corner = view.WorldToPlan(obj.mStart);
    EXPECT_TRUE(surface.Dark(corner.x, corner.y));
}

// A blue floor and, above its right half, a red pane with a dissolve of 0.5: seen from above without
// lighting, the pane is blended over the floor, and the view's own state is as it was afterwards.
TEST(ModelObject, SeeThroughMaterialsAreBlendedOverTheRestAndTheViewStateIsKept)
{
    constexpr int kSide = 32;
    COffscreenGLContext context;
    if (!context.Create(kSide, kSide) || !context.MakeCurrent())
        GTEST_SKIP() << context.LastError();
    ModelFolder models;
    // The glass face stands before the floor in the file. Drawn in that order with depth writes
    // on, the pane would hide the floor, so the opaque faces have to go first.
    WriteText(models.Model("pane.mtl"), "newmtl floor\nKd 0 0 1\nnewmtl glass\nKd 1 0 0\nd 0.5\n");
    WriteText(models.Model("pane.obj"), "mtllib pane.mtl\nv -1 0 -1\nv 1 0 -1\nv 1 0 1\nv -1 0 1\n"
                                        "v 0 0.5 -1\nv 1 0.5 -1\nv 1 0.5 1\nv 0 0.5 1\n"
                                        "g pane\nusemtl glass\nf 5 6 7 8\ng floor\nusemtl floor\nf 1 2 3 4\n");
    WZObj obj;
    ASSERT_TRUE(obj.SetSharedModel(models.Model("pane.obj").c_str(), models.Document()));
    glViewport(0, 0, kSide, kSide);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The model is 2 across already and keeps its size. The view is 2 units on 32 pixels, or 16
    // pixels a unit, so column 8 is near x = -0.5 and column 24 near x = 0.5, under the pane.
    glOrtho(-1.0, 1.0, -1.0, 1.0, -2.0, 2.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // Switched on beforehand so that the check after drawing shows it was kept or restored.
    glEnable(GL_COLOR_MATERIAL);
    CDrawContext view;
    obj.Draw3D(view, 0, 0);
    glFinish();
    std::vector<std::uint32_t> pixels;
    ASSERT_TRUE(context.ReadPixelsBottomUp(pixels));
    // Rows run from the bottom up, so (8, 16) is index 16 x 32 + 8 = 520. The mask drops the top
    // byte and leaves red, green and blue.
    const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * kSide + x] & 0xFFFFFFu; };
    EXPECT_EQ(at(8, 16), 0x0000FFu) << "the floor alone";
    const std::uint32_t under = at(24, 16);
    // Blue stays at 255 and is not halved: the pane's colour is added to the floor, not mixed with
    // it. Its share of red is 0.5 x 255, about 128.
    EXPECT_EQ(under & 0xFFu, 0xFFu) << std::hex << under << ": the floor shows through the pane";
    EXPECT_NEAR(static_cast<int>(under >> 16), 128, 2) << std::hex << under << ": half the pane's red";
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    // Starts false, so true must come from OpenGL. Depth writes left off would also keep a later
    // glClear from clearing the depth buffer.
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_TRUE(depthWrites);
}

// The outside check: another OBJ reader counts the same triangles, and its box of the file (second
// axis up), centred and scaled to a largest extent of 2 as the reader does (an axis's extent is the sum
// of its magnitudes), then moved by the model matrix, is our world box.
TEST(ModelObject, AnOutsideReaderAgreesOnTrianglesAndBox)
{
    if (std::system("/usr/bin/assimp version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no assimp";
    ModelFolder models;
    const std::string file = models.Model("hut.obj");
    // The first face has four corners and counts as two triangles, which makes four with the other
    // two faces.
    WriteText(file, "v -1 0 0.5\nv 3 0 0.5\nv 3 0 2\nv -1 0 2\nv 0 1.5 1\nv 1 0.25 1\nf 1 2 3 4\nf 1 2 5\nf 2 3 6\n");
    const std::string report = models.Model("info.txt");
    ASSERT_EQ(std::system(("/usr/bin/assimp info " + file + " > " + report + " 2>&1").c_str()), 0);
    std::ifstream in(report);
    std::string line;
    // A line that does not match leaves the numbers alone, so a report without a face count keeps
    // -1 and fails the comparison.
    int faces = -1;
    double low[3] = {}, high[3] = {};
    while (std::getline(in, line)) {
        std::sscanf(line.c_str(), "Faces: %d", &faces);
        // The file's second axis is our height, so the second number goes to index 2 and the third
        // to index 1.
        std::sscanf(line.c_str(), "Minimum point (%lf %lf %lf)", &low[0], &low[2], &low[1]);
        std::sscanf(line.c_str(), "Maximum point (%lf %lf %lf)", &high[0], &high[2], &high[1]);
    }
    WZObj obj;
    ASSERT_TRUE(obj.SetSharedModel(file.c_str(), models.Document()));
    EXPECT_EQ(static_cast<int>(obj.GetModel()->triangles.size()), faces);
    obj.Translate(WZVector3(5.0, 6.0, 7.0));
    double largest = 0.0;
    for (int axis = 0; axis < 3; ++axis)
        largest = std::max(largest, std::fabs(high[axis]) + std::fabs(low[axis]));
    // Guards the division below, and fails as well when the report gave no corner points, since
    // all six numbers are then still 0.
    ASSERT_GT(largest, 0.0);
    const double shift[3] = {5.0, 6.0, 7.0};
    const WZVector3 ours[2] = {MinCorner(obj), MaxCorner(obj)};
    // Along x the file runs from -1 to 3: centre 1, largest extent 4, scale 0.5. That gives -1 to
    // 1, and after the move by 5 the range 4 to 6. The height, 0 to 1.5, becomes 6.625 to 7.375.
    for (int axis = 0; axis < 3; ++axis) {
        const double centre = (low[axis] + high[axis]) / 2.0;
        EXPECT_NEAR((&ours[0].x)[axis], (low[axis] - centre) * 2.0 / largest + shift[axis], 1e-5) << axis;
        EXPECT_NEAR((&ours[1].x)[axis], (high[axis] - centre) * 2.0 / largest + shift[axis], 1e-5) << axis;
    }
}
