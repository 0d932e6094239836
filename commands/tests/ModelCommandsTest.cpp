// Importing 3D models as groups and exporting terrain faces as STL, through the File menu's commands.

#include "commands/tests/CommandFixture.h"

#include "codecs/StlWriter.h"
#include "objects/WZGroup.h"
#include "terrain/mesh/MeshPools.h"
#include "terrain/mesh/WZMesh.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace qvx::test {
namespace {

constexpr int kImportModel = 34759;
constexpr int kExportStl = 35325;
constexpr int kExportStlText = 35323;
constexpr int kImportCadrail = 34266;

// The file dialog answers with the path a test gives, and notes what it was asked.
class FileHost : public StandInHost {
public:
    // The path the dialog will answer with. Left empty it plays a cancelled dialog, so a test has
    // to set it before each Run that should reach a file.
    CString answer;
    std::vector<FileChoice> asked;
    bool ChooseFile(CQvxDoc&, const FileChoice& choice, CString& path) override
    {
        // The request is noted before the answer is looked at, so a cancelled dialog is counted in
        // asked too. The path argument is written only on the accepting way out.
        asked.push_back(choice);
        if (answer.IsEmpty())
            return false;
        path = answer;
        return true;
    }
    double scale = 0.0; // 0: the scaling dialog is cancelled
    bool AskImportScale(CQvxDoc&, double& factor) override
    {
        // The factor is written even when the answer is a cancel, where it becomes 0.0. The
        // command therefore has to go by the returned bool and not by the number.
        factor = scale;
        return scale != 0.0;
    }
};

class ModelCommands : public CommandFixture {
protected:
    void SetUp() override
    {
        // The base SetUp has to run first, because doc is dereferenced on the next line. The new
        // command target then sends its dialog questions to files and not to the fixture's own
        // host.
        CommandFixture::SetUp();
        doc->SetCommandTarget(std::make_unique<DocCommands>(*doc, &files));
    }
    std::string FilePath(const char* name) const { return Path(name).GetString(); }
    // Searches the recorded calls from the newest back and cuts off the seven characters of
    // "status ", so "status Resize factor: 1" comes back as "Resize factor: 1". Without a status
    // call the result is an empty string.
    std::string LastStatus() const
    {
        for (auto call = services.calls.rbegin(); call != services.calls.rend(); ++call)
            if (call->rfind("status ", 0) == 0)
                return call->substr(7);
        return {};
    }
    std::string Write(const char* name, const std::string& text)
    {
        const std::string path = FilePath(name);
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before a command opens it. Binary mode keeps the line ends as they
        // are given.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    WZGroup* Import(const std::string& path)
    {
        // Success is judged by the length of the current list, not by what Run returns. If the
        // count has not changed the result is null. Otherwise the newest object, at the tail, is
        // taken, and that gives null as well when it is not a group.
        const auto before = Info().mCurrentList->GetCount();
        files.answer = path.c_str();
        Run(kImportModel);
        if (Info().mCurrentList->GetCount() == before)
            return nullptr;
        return dynamic_cast<WZGroup*>(static_cast<WZObject*>(Info().mCurrentList->GetTail()));
    }
    // A square of the given width in the file's x-z plane (y up), in two triangles.
    static std::string SquareObj(double width)
    {
        std::ostringstream text;
        // For a width of 2 this writes the corners (0,0,0), (2,0,0), (2,0,2) and (0,0,2) and a
        // single four-cornered face in a group "floor". The split into two triangles is the
        // importer's work, which the member count of 2 checks.
        text << "v 0 0 0\nv " << width << " 0 0\nv " << width << " 0 " << width << "\nv 0 0 " << width
             << "\ng floor\nf 1 2 3 4\n";
        return text.str();
    }

    FileHost files;
};

TEST_F(ModelCommands, ObjModelBecomesAGroupAtTheOrigin)
{
    // A layout of 4 by 4 holds the square of 2 without shrinking, hence the factor of 1 in the
    // status below.
    Info().mDrawingSize = WZVector3(4.0, 4.0, 4.0);
    WZGroup* group = Import(Write("house.obj", SquareObj(2.0)));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(files.asked.at(0).title, "Select file to import");
    EXPECT_FALSE(files.asked[0].save);
    EXPECT_EQ(group->GetNameRef(), "house");
    ASSERT_EQ(group->GetMemberCount(), 1);
    auto* floor = dynamic_cast<WZGroup*>(static_cast<WZObject*>(group->Members().GetHead()));
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->GetNameRef(), "floor");
    EXPECT_EQ(floor->GetMemberCount(), 2);
    WZVector3 lower, upper;
    group->GetMinCorner(lower);
    group->GetMaxCorner(upper);
    EXPECT_NEAR(lower.x, 0.0, 1e-9);
    EXPECT_NEAR(lower.y, 0.0, 1e-9);
    EXPECT_NEAR(upper.x, 2.0, 1e-6);
    // The file's z runs from 0 to 2 and its y is 0 throughout. An upper plan y of 2 thus shows
    // that the importer turned the file's z into the plan's y.
    EXPECT_NEAR(upper.y, 2.0, 1e-6);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(LastStatus(), "Resize factor: 1");

    // One undo step takes the group away again.
    Run(57643);
    EXPECT_EQ(Info().mCurrentList->GetCount(), 0);
}

TEST_F(ModelCommands, LargeModelsShrinkByTenthsToFitTheLayout)
{
    Info().mDrawingSize = WZVector3(4.0, 4.0, 4.0);
    const struct {
        double width;
        const char* status;
        // With a layout of 4, a width of 50 goes to 5, still too wide, and then to 0.5, a factor
        // of 0.01. A width of 40 stops at 4.0 after one tenth, since a model exactly as wide as
        // the layout fits.
        double fitted;
    } cases[] = {{50.0, "Resize factor: 0.01", 0.5}, {40.0, "Resize factor: 0.1", 4.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        // The second round overwrites big.obj and leaves the first group in the list. Import still
        // finds the right one, because it compares counts and takes the tail.
        WZGroup* group = Import(Write("big.obj", SquareObj(c.width)));
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(LastStatus(), c.status);
        WZVector3 lower, upper;
        group->GetMinCorner(lower);
        group->GetMaxCorner(upper);
        EXPECT_NEAR(upper.x - lower.x, c.fitted, 1e-6);
    }
}

TEST_F(ModelCommands, ModelsThatCannotBeReadChangeNothing)
{
    Import(Write("bad.3ds", "not a model"));
    Import(Write("bad.obj", "v 1 nan 2\n"));
    Import(Write("empty.obj", "v 1 2 3\n"));
    files.answer = "";
    Run(kImportModel);
    EXPECT_EQ(Info().mCurrentList->GetCount(), 0);
    EXPECT_FALSE(doc->IsModified());
    // Three unreadable files and one cancelled dialog give two message boxes between them, the
    // first of them for bad.3ds with its full path.
    ASSERT_EQ(services.boxes.size(), 2u);
    EXPECT_EQ(services.boxes[0], ("Unable to load PRIMARY chuck from file: " + FilePath("bad.3ds") + "!").c_str());
}

TEST_F(ModelCommands, CsvPointsComeInScaledByTheChosenUnits)
{
    const std::string path = Write("survey.csv", "x,y,z\n10, 20, 1\n30, 40, 2\n");
    files.answer = path.c_str();
    Run(34560);
    EXPECT_EQ(Info().mCurrentList->GetCount(), 0) << "a cancelled scaling dialog imports nothing";
    files.scale = 0.3048;
    Run(34560);
    ASSERT_EQ(Info().mCurrentList->GetCount(), 1);
    auto* group = dynamic_cast<WZGroup*>(static_cast<WZObject*>(Info().mCurrentList->GetHead()));
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetMemberCount(), 2);
    // The tail is the file's second point: its y of 40 times 0.3048 gives 12.192. The heading row
    // "x,y,z" makes no point, so the group has two members.
    EXPECT_NEAR(static_cast<const WZObject*>(group->Members().GetTail())->GetStartPoint().y, 12.192, 1e-12);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(ModelCommands, CadrailDrawingFillsTheEmptyDocumentOnly)
{
    const std::string path = Write("plan.crw",
        "Cadrail 4 \n 3 1 1 1 1 1\nh\nh\nh\nh\nh\n"
        " 0 0 7 0 0 0 0 0 10 0 0\n 1 0 2 0 0 0 5 0 10 5 0\n"
        "-\n-\n-\n-\n-\n");
    files.answer = path.c_str();
    files.scale = 0.3048;
    Run(kImportCadrail);
    ASSERT_EQ(Info().mCurrentList->GetCount(), 2);
    const auto* line = static_cast<const WZObject*>(Info().mCurrentList->GetHead());
    // The 10 in the drawing's first record times the chosen 0.3048 gives 3.048.
    EXPECT_NEAR(line->GetEndPoint().x, 3.048, 1e-12);
    EXPECT_EQ(line->GetStyleIndex(), 3);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(services.boxes.empty());

    Run(kImportCadrail);
    EXPECT_EQ(Info().mCurrentList->GetCount(), 2) << "a second import finds the document not empty";
}

// A mesh of one face at the given corners, in a group named "Hill".
WZGroup* MeshGroup(CDocInfo& info, const std::vector<WZVector3>& corners)
{
    // The face below names the ids 500, 501 and 502 whatever the size of corners, so a caller must
    // pass at least three points.
    auto* mesh = new WZMesh(&info);
    std::vector<WZMeshNode*> nodes;
    for (size_t i = 0; i < corners.size(); ++i) {
        WZMeshNode* n = MeshNodePool::New(corners[i], RGB(0, 128, 0), mesh);
        // The face refers to its corners by these ids and not by pointer, so both loops must count
        // from the same 500.
        n->mIdentity = 500 + static_cast<std::uint32_t>(i);
        nodes.push_back(n);
    }
    MeshFace* f = MeshFacePool::NewBlank();
    for (std::uint32_t c = 0; c < 3; ++c)
        f->cornerIds[c] = 500 + c;
    // The face is hung on its first node before the node vector is moved into the mesh. After the
    // move nodes can no longer be indexed.
    nodes[0]->mOwnedFaces.push_back(f);
    mesh->mSurface.ReplaceVertices(std::move(nodes), mesh);
    f->ComputeNormal();
    auto* group = new WZGroup(&info);
    group->SetName("Hill");
    group->AddMember(mesh);
    // A second member that is no mesh. The export must pass over it, which the size of one single
    // triangle in the binary file confirms.
    group->AddMember(NumberedPoint(info, 3.0));
    info.AssignObjectNumber(group, FALSE, nullptr);
    info.AddObject(group, TRUE, FALSE);
    return group;
}

std::string ReadAll(const std::string& path)
{
    // A file that cannot be opened gives an empty string, the same as an empty file, so the
    // callers check a size or a beginning that an empty string would fail.
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST_F(ModelCommands, StlExportWritesTheSelectedGroupsFaces)
{
    // The corners run counter-clockwise seen from above: (1,0,0) cross (0,1,0) is (0,0,1), the
    // normal the text export is expected to print.
    WZGroup* hill = MeshGroup(Info(), {{1.5, 0, 0.25}, {2.5, 0, 0.25}, {1.5, 1, 0.25}});
    EXPECT_FALSE(Query(kExportStl).enabled);
    Info().SelectObject(hill, FALSE, TRUE, FALSE);
    EXPECT_TRUE(Query(kExportStl).enabled);
    // Cleared after the group is built, so that the later check on the flag speaks of the export
    // alone.
    doc->SetModifiedFlag(FALSE);

    const std::string binary = FilePath("hill.stl");
    files.answer = binary.c_str();
    Run(kExportStl);
    ASSERT_EQ(files.asked.size(), 1u);
    EXPECT_TRUE(files.asked[0].save);
    EXPECT_EQ(files.asked[0].proposedName, "Hill");
    const std::string bytes = ReadAll(binary);
    // A binary STL has an 80-byte header, a 4-byte triangle count and 50 bytes for each triangle,
    // so one face makes 134 bytes.
    ASSERT_EQ(bytes.size(), 84u + 50u);
    float corner[3] = {};
    // The first corner starts at 96: 84 bytes up to the triangle, then 12 for its normal. The
    // values come out a thousand times larger than in the document, 1.5 as 1500 and 0.25 as 250.
    std::memcpy(corner, bytes.data() + 96, sizeof corner);
    EXPECT_EQ(corner[0], 1500.0f);
    EXPECT_EQ(corner[2], 250.0f);
    EXPECT_FALSE(doc->IsModified()) << "an export changes nothing in the document";

    const std::string text = FilePath("hill.txt.stl");
    files.answer = text.c_str();
    Run(kExportStlText);
    EXPECT_EQ(ReadAll(text).rfind("solid Hill\nfacet normal 0.00000000e+00 0.00000000e+00 1.00000000e+00\n", 0), 0u);

    // An output that cannot be written says so and leaves the old file.
    files.answer = FilePath("no/such.stl").c_str();
    Run(kExportStl);
    EXPECT_EQ(services.boxes.back(), "Could not open file");
}

// A group without a mesh (a lone building) still gives a valid file, and the user is told it is empty.
TEST_F(ModelCommands, StlExportOfAGroupWithoutMeshesSaysItWroteNoTriangles)
{
    auto* group = new WZGroup(&Info());
    group->SetName("Station");
    group->AddMember(NumberedPoint(Info(), 1.0));
    Info().AssignObjectNumber(group, FALSE, nullptr);
    Info().AddObject(group, TRUE, FALSE);
    Info().SelectObject(group, FALSE, TRUE, FALSE);
    const std::string path = FilePath("station.stl");
    files.answer = path.c_str();
    Run(kExportStl);
    EXPECT_EQ(ReadAll(path).size(), 84u) << "a header and a count of 0";
    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_EQ(services.boxes[0], path + " holds no triangles: the selected group has no terrain mesh, and only "
                                        "meshes are written to STL.");
}

} // namespace
} // namespace qvx::test
