// File > Import > DXF/DWG and File > Export > DXF, DWG as the frame sends them: enabled exactly when
// the toolkit started, and running the import and export with the program's answers. What the edits
// on the selection leave is exported and read back by an outside reader.

#include "CommandFixture.h"

#include "commands/CommandTable.h"
#include "dwgkit/core/DwgKitContext.h"
#include "dwgkit/tests/DwgKitEzdxf.h"
#include "formats/dwg/DxfChoices.h"
#include "track/line/WZLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using qvx::test::CommandFixture;

// A square of four lines on layer "Walls", in millimetres.
constexpr const char* kSquare =
    "  0\nSECTION\n  2\nENTITIES\n"
    "  0\nLINE\n  8\nWalls\n 10\n0\n 20\n0\n 11\n1000\n 21\n0\n"
    "  0\nLINE\n  8\nWalls\n 10\n1000\n 20\n0\n 11\n1000\n 21\n1000\n"
    "  0\nLINE\n  8\nWalls\n 10\n1000\n 20\n1000\n 11\n0\n 21\n1000\n"
    "  0\nLINE\n  8\nWalls\n 10\n0\n 20\n1000\n 11\n0\n 21\n0\n"
    "  0\nENDSEC\n  0\nEOF\n";

// Answers the commands' questions for the tests. Clear `available` to act as if the toolkit had
// not started, and set `path` to the file to be chosen; an empty path acts as Cancel. Each file
// question is noted in `asked`, cancelled or not.
class DxfHost : public qvx::test::StandInHost {
public:
    bool available = true;
    CString path;
    std::vector<std::string> asked;
    qvx::FixedDxfChoices choices{3};

    bool DxfAvailable() const override { return available; }
    qvx::IDxfChoices* DxfChoices() override { return &choices; }
    bool ChooseFile(CQvxDoc&, const FileChoice& choice, CString& chosen) override
    {
        // An open is noted as "open dxf" whatever its filter says. For a save, the filter text
        // decides between "save dwg" and "save dxf".
        asked.push_back(std::string(choice.save ? "save " : "open ") +
                        (choice.filter.Find("*.dwg)") >= 0 && choice.save ? "dwg" : "dxf"));
        chosen = path;
        return !path.IsEmpty();
    }
};

class DxfCommandsTest : public CommandFixture {
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        // The commands are made anew so that they talk to dxfHost. The base set-up has to come
        // first, since it provides the document used here.
        doc->SetCommandTarget(std::make_unique<DocCommands>(*doc, &dxfHost));
        int16_t error = -1;
        ASSERT_EQ(DwgKitInit(DWGKIT_ADINIT_PATH, 0, &error), 1) << error;
    }
    void TearDown() override
    {
        // Ends what DwgKitInit began, in the reverse order of SetUp.
        DwgKitTerm();
        CommandFixture::TearDown();
    }

    DxfHost dxfHost;
};

TEST_F(DxfCommandsTest, ItemsFollowTheToolkit)
{
    for (const bool available : {false, true}) {
        dxfHost.available = available;
        for (const int id : {cmd::kImportDxf, cmd::kExportDxf, cmd::kExportDwg}) {
            // Starts at false for each item, so a claim left by the item before can't hide one
            // that was not answered. A disabled item must still be claimed.
            bool claimed = false;
            EXPECT_EQ(Query(id, &claimed).enabled, available ? 1 : 0) << id;
            EXPECT_TRUE(claimed);
        }
    }
    // The items are now run although they are disabled. The commands must check the toolkit
    // themselves before they ask for a file.
    dxfHost.available = false;
    Run(cmd::kImportDxf);
    Run(cmd::kExportDxf);
    EXPECT_TRUE(dxfHost.asked.empty()) << "no file is asked for without the toolkit";
}

TEST_F(DxfCommandsTest, ImportAddsTheDrawingAndExportWritesThePlan)
{
    dxfHost.path = Path("square.dxf");
    std::ofstream(dxfHost.path.GetString()) << kSquare;
    // The flag is cleared before the import, so the modified state below can only come from the
    // imported drawing.
    doc->SetModifiedFlag(FALSE);
    Run(cmd::kImportDxf);
    // The square holds four LINE entities, and each becomes one object of its own in the plan.
    EXPECT_EQ(Info().mObjects.GetCount(), 4);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_NE(Info().FindLayerByName("Walls"), nullptr);

    dxfHost.path = Path("plan.dwg");
    Run(cmd::kExportDwg);
    std::ifstream written(dxfHost.path.GetString(), std::ios::binary);
    // A DWG file begins with a version code of six characters. The seventh element stays zero and
    // ends the string for the comparison.
    char version[7] = {};
    written.read(version, 6);
    EXPECT_STREQ(version, "AC1006");
    EXPECT_EQ(dxfHost.asked, (std::vector<std::string>{"open dxf", "save dwg"}));
    EXPECT_FALSE(Info().mFileTransfer);
}

TEST_F(DxfCommandsTest, ExportWaitsForAClosedGroupAndThePlanView)
{
    dxfHost.path = Path("plan.dxf");
    Info().mIn3DMode = true;
    Run(cmd::kExportDxf);
    // The flag goes back before the checks, and the same export then gets as far as asking for its
    // file. That shows the mode was what held it back.
    Info().mIn3DMode = false;
    EXPECT_TRUE(dxfHost.asked.empty());
    Run(cmd::kExportDxf);
    EXPECT_EQ(dxfHost.asked.size(), 1u);
}

// The plan after an edit, exported as DXF in millimetres (the fixture's unit choice) and read by
// ezdxf: each LINE as "(x,y,z)(x,y,z)".
class EditResultsDxfTest : public DxfCommandsTest {
protected:
    void AddLine(const WZVector3& a, const WZVector3& b)
    {
        // The line gets its layer, number and plan bounds before it joins the plan. It is then
        // selected in addition to the lines before it, which the spacing case needs, as it works
        // on three lines at once.
        auto* line = new WZLine(a, b, &Info());
        line->SetLayer(Info().mCurrentLayer, FALSE);
        Info().AssignObjectNumber(line, TRUE, nullptr);
        line->RefreshPlanBounds();
        Info().AddObject(line, TRUE, TRUE);
        Info().SelectObject(line, TRUE, TRUE, FALSE);
    }
    std::vector<std::string> ExportedLines(const char* name)
    {
        dxfHost.path = Path(name);
        Run(cmd::kExportDxf);
        std::vector<std::string> read;
        // EXPECT is used because the ASSERT macros return without a value and can't stand in a
        // function that returns one.
        EXPECT_EQ(RunEzdxfScript("read '" + std::string(dxfHost.path.GetString()) + "'", &read), 0);
        std::vector<std::string> lines;
        for (const std::string& entity : read) {
            const size_t at = entity.find(" LINE ");
            if (at != std::string::npos)
                lines.push_back(entity.substr(at + 6));
        }
        return lines;
    }
};

TEST_F(EditResultsDxfTest, MirrorSliceAndSpaceEvenlyAsAnOutsideReaderSeesThem)
{
    if (!EzdxfAvailable())
        GTEST_SKIP() << "no ezdxf";
    struct Case {
        const char* file;
        std::function<void()> arrange;
        int id;
        std::vector<std::string> expected;
    };
    // Lengths are given in metres and read back in millimetres. Mirroring the line from 0 to 2
    // about its end at x = 2 puts the start of the copy at 4, hence 4000 to 2000. In the third
    // case the lines start at 0, 10 and 4; even spacing needs starts at 0, 5 and 10, so the one at
    // 4 moves to 5000.
    const Case cases[] = {
        {"mirror.dxf", [&] { AddLine({0, 0, 0}, {2, 0, 0}); }, 34733, {"(0,0,0)(2000,0,0)", "(4000,0,0)(2000,0,0)"}},
        {"slice.dxf",
         [&] {
             // Cut into the three parts answered at the prompt, the line rises 0.1 m for every
             // metre, so the cuts lie at heights of 100 and 200 mm.
             AddLine({0, 0, 0}, {3, 0, 0.3});
             services.promptOk = true;
             services.promptValue = 3;
         },
         34209,
         {"(0,0,0)(1000,0,100)", "(1000,0,100)(2000,0,200)", "(2000,0,200)(3000,0,300)"}},
        {"space.dxf",
         [&] {
             AddLine({0, 0, 0}, {1, 0, 0});
             AddLine({10, 1, 0}, {11, 1, 0});
             AddLine({4, 2, 0}, {5, 2, 0});
         },
         34938,
         {"(0,0,0)(1000,0,0)", "(10000,1000,0)(11000,1000,0)", "(5000,2000,0)(6000,2000,0)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Clears what the case before left. In the first round the plan is already empty, so the
        // results are not checked here but by the count below.
        Run(cmd::kSelectAll);
        Run(cmd::kDelete);
        ASSERT_EQ(Info().mObjects.GetCount(), 0);
        c.arrange();
        ASSERT_TRUE(Run(c.id));
        std::vector<std::string> lines = ExportedLines(c.file);
        // The lines are sorted as text, which puts "(10000" before "(5000". The expected lists are
        // written in that order.
        std::sort(lines.begin(), lines.end());
        EXPECT_EQ(lines, c.expected);
    }
}

} // namespace
