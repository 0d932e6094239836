// The sectional builder: pieces read from a converted track library, laid end to end at the
// document's attach point, undone, and the palette's buttons laid out on the headless desktop.

#include "document/tests/DocFixture.h"
#include "objects/ObjectKinds.h"
#include "objects/WZObject.h"
#include "objects/tests/RecordingProgramServices.h"
#include "partlib/BdfImport.h"
#include "platform/core/MessageBox.h"
#include "platform/user/tests/HeadlessDesktop.h"
#include "testsupport/TempFolder.h"
#include "track/TrackWork.h"
#include "ui/bars/SectionalDlg.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

using qvx::bars::BuildDirection;

// A 30-degree curve of radius 300 mm and a 100 mm straight; the converter stacks the parts, the last
// one highest in the drawing.
const char kTrackSet[] = "Curve 1 \"C\" 300 30\nEndCurve\nStraight 2 \"S\" 100\nEndStraight\n";

// Each test gets a new document wired to recording services and a track work object, with the temp
// folder holding the libraries it converts.
class SectionalTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        doc = NewDoc();
        // The flag is set before the document is given the services, so it already sees an open
        // palette when the first piece is laid.
        services.sectionalPaletteOpen = true;
        doc->SetServices(&services);
        doc->SetTrackWork(std::make_unique<qvx::track::TrackWork>(*doc));
    }
    void TearDown() override
    {
        // The pieces were loaded for a document, so they are let go before it, and both go before
        // the base fixture takes down what they stand on.
        pieces.pieces.clear();
        doc.reset();
        DocTest::TearDown();
    }
    // Writes the text as a .bdf file, converts it and returns the path of the .qvx library
    // expected beside it under the same base name.
    CString Library(const std::string& name, const std::string& text)
    {
        const std::string bdf = folder.File(name + ".bdf");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the importer opens it.
        std::ofstream(bdf, std::ios::binary) << text;
        NullProgramServices quiet;
        qvx::partlib::BdfRun warnings;
        EXPECT_TRUE(qvx::partlib::ImportBdfFile(bdf, quiet, warnings).saved);
        return CString(folder.File(name + ".qvx").c_str());
    }
    void LoadTrackSet()
    {
        pieces = qvx::bars::LoadSectionalPieces(Library("set", kTrackSet), *doc);
        ASSERT_EQ(pieces.pieces.size(), 2u);
    }
    // Pieces are listed from the top of the drawing down, so the straight, written last in
    // kTrackSet, has index 0 and the curve index 1. Both accessors need LoadTrackSet first.
    WZObject& Straight() { return *pieces.pieces[0]; }
    WZObject& Curve() { return *pieces.pieces[1]; }
    int Count() const { return static_cast<int>(doc->mObjects.GetCount()); }

    // Declared before the document, which keeps working with its address, so that it is destroyed
    // after it.
    qvx::test::RecordingProgramServices services;
    std::unique_ptr<CDocInfo> doc;
    qvx::bars::SectionalPieces pieces;
    qvx::test::TempFolder folder;
};

void ExpectAt(const WZVector3& p, double x, double y)
{
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
}

} // namespace

TEST_F(SectionalTest, LibraryPiecesComeTopFirstWithTheirLabels)
{
    LoadTrackSet();
    EXPECT_STREQ(pieces.title.GetString(), "set");
    EXPECT_TRUE(qvx::bars::IsSectionalPiece(Curve()));
    EXPECT_TRUE(qvx::bars::IsSectionalPiece(Straight()));
    // The document measures in metres: the 100 mm straight is 0.1 and the 300 mm radius 0.3.
    EXPECT_GT(pieces.maxWidth, 0.1);
    EXPECT_EQ(qvx::bars::SectionalPieceLabel(*doc, Straight()), doc->FormatLength(0.1) + " straight");
    // The two escaped bytes are the UTF-8 degree sign. A curve is labelled by its angle and then
    // its radius, a straight by its length.
    EXPECT_EQ(qvx::bars::SectionalPieceLabel(*doc, Curve()), "30\xC2\xB0 " + doc->FormatLength(0.3));

    // An unreadable library gives an empty list of pieces, not an exception.
    std::ofstream(folder.File("broken.qvx"), std::ios::binary) << "not a library";
    EXPECT_TRUE(qvx::bars::LoadSectionalPieces(folder.File("broken.qvx").c_str(), *doc).pieces.empty());
}

// The attach point starts at the origin and moves 0.1 along x with each straight: 0.1, then 0.2.
// One undo takes back one piece together with its move of the attach point.
TEST_F(SectionalTest, StraightsRunOnEndToEndAndUndoHandsTheAttachPointBack)
{
    LoadTrackSet();
    WZObject* first = qvx::bars::PlaceSectionalPiece(*doc, Straight(), BuildDirection::Right);
    ASSERT_NE(first, nullptr);
    ExpectAt(doc->mSectionalAttachPoint, 0.1, 0.0);
    WZObject* second = qvx::bars::PlaceSectionalPiece(*doc, Straight(), BuildDirection::Right);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Count(), 2);
    EXPECT_NE(first->GetNumber(), second->GetNumber());
    ExpectAt(doc->mSectionalAttachPoint, 0.2, 0.0);

    ASSERT_EQ(doc->UndoAction(), 0);
    EXPECT_EQ(Count(), 1);
    ExpectAt(doc->mSectionalAttachPoint, 0.1, 0.0);
    // Laying the straight again after the undo must end at 0.2 once more, which shows that the
    // next piece starts from the restored point.
    ASSERT_NE(qvx::bars::PlaceSectionalPiece(*doc, Straight(), BuildDirection::Right), nullptr);
    ExpectAt(doc->mSectionalAttachPoint, 0.2, 0.0);
}

TEST_F(SectionalTest, RightAndLeftCurvesBendOppositeWaysAndTheHintShowsOncePerUser)
{
    LoadTrackSet();
    // A curve of radius r turning by a moves r * sin(a) forward and r * (1 - cos(a)) sideways. For
    // 0.3 and 30 degrees that is 0.15 and about 0.0402, so with the straight before it the run is
    // 0.25.
    const double rise = 0.3 * (1.0 - std::cos(M_PI / 6.0));
    const double run = 0.1 + 0.3 * std::sin(M_PI / 6.0);
    double bends[2] = {};
    for (BuildDirection direction : {BuildDirection::Right, BuildDirection::Left}) {
        SCOPED_TRACE(static_cast<int>(direction));
        // A new document puts the attach point back at the start for each direction. The
        // preferences and the recorded boxes carry over, which is what lets the test count the
        // hint across both rounds.
        doc = NewDoc();
        doc->SetServices(&services);
        doc->SetTrackWork(std::make_unique<qvx::track::TrackWork>(*doc));
        ASSERT_NE(qvx::bars::PlaceSectionalPiece(*doc, Straight(), direction), nullptr);
        WZObject* curve = qvx::bars::PlaceSectionalPiece(*doc, Curve(), direction);
        ASSERT_NE(curve, nullptr);
        EXPECT_NEAR(doc->mSectionalAttachPoint.x, run, 1e-9);
        EXPECT_NEAR(std::fabs(doc->mSectionalAttachPoint.y), rise, 1e-9);
        // The direction's value is the index, so Right and Left have to be 0 and 1.
        bends[static_cast<int>(direction)] = doc->mSectionalAttachPoint.y;
    }
    // The product is negative only if both bends are non-zero and have opposite signs.
    EXPECT_LT(bends[0] * bends[1], 0.0) << "Right and Left bend to opposite sides";
    EXPECT_EQ(std::count_if(boxes.begin(), boxes.end(),
                            [](const std::string& b) { return b.find("\"N\" key changes") != std::string::npos; }),
              1);
    EXPECT_NE(prefs->mHadArrowDirectionNotice, 0);
}

// A refused piece must leave no trace: the object count, the next object number and the attach
// point are all compared with their values before the question.
TEST_F(SectionalTest, AReversingCurveAsksAndNoLeavesTheDocumentAsItWas)
{
    LoadTrackSet();
    ASSERT_NE(qvx::bars::PlaceSectionalPiece(*doc, Curve(), BuildDirection::Right), nullptr);
    const WZVector3 attach = doc->mSectionalAttachPoint;
    const int next = doc->mNextObjectNumber;
    // Boxes shown while the first curve was laid are dropped, so the size check below counts the
    // question alone.
    boxes.clear();
    EXPECT_EQ(qvx::bars::PlaceSectionalPiece(*doc, Curve(), BuildDirection::Left), nullptr) << "the hook says OK, not Yes";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("S-curve"), std::string::npos);
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(doc->mNextObjectNumber, next);
    ExpectAt(doc->mSectionalAttachPoint, attach.x, attach.y);

    // The fixture's hook still answers OK here, which counts as a refusal, so a piece coming back
    // proves that nothing was asked.
    EXPECT_NE(qvx::bars::PlaceSectionalPiece(*doc, Curve(), BuildDirection::Right), nullptr) << "bending on: no question";
    // The checks up to the restoring call are EXPECTs, which do not leave the test, so the earlier
    // hook is put back even when one fails.
    auto previous = qvx::SetMessageBoxHook([](const qvx::MessageBoxRequest&) { return IDYES; });
    EXPECT_NE(qvx::bars::PlaceSectionalPiece(*doc, Curve(), BuildDirection::Left), nullptr);
    qvx::SetMessageBoxHook(previous);
    // The first curve, the one bending on and the confirmed reversal; the refused one is not among
    // them.
    EXPECT_EQ(Count(), 3);
}

TEST_F(SectionalTest, PaletteButtonsWidenWithThePaletteAndShrinkToThirtyFivePixels)
{
    // Declared ahead of the owner window, so the desktop outlives it.
    std::optional<qvx::test::HeadlessDesktop> desktop;
    desktop.emplace();
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "Plan", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
    std::string many;
    for (int i = 0; i < 40; ++i)
        many += "Straight " + std::to_string(i + 1) + " \"S" + std::to_string(i) + "\" 100\nEndStraight\n";
    const CString tall = Library("tall", many);
    CSectionalDlg* palette = CSectionalDlg::Open(Library("set", kTrackSet), *doc, nullptr, &owner, nullptr);
    ASSERT_NE(palette, nullptr);
    ASSERT_EQ(palette->Buttons().size(), 2u);
    EXPECT_STREQ(palette->LibraryTitle().GetString(), "set");

    // Sizes the palette by its client area. SetWindowPos takes the outer size, so the frame's
    // share, window minus client, is added. The button size is read straight afterwards, so the
    // layout has to be done within that call.
    const auto resize = [&](int width, int height) {
        CRect window;
        palette->GetWindowRect(&window);
        CRect client;
        palette->GetClientRect(&client);
        palette->SetWindowPos(nullptr, 0, 0, width + window.Width() - client.Width(),
                              height + window.Height() - client.Height(), SWP_NOZORDER | SWP_NOMOVE);
        return palette->ButtonSize();
    };
    const CSize narrow = resize(400, 300);
    const CSize wide = resize(700, 300);
    EXPECT_GT(wide.cx, narrow.cx) << "a wider palette widens the buttons";
    // The height is two thirds of the width in whole pixels, rounded down: 35 wide gives 70 / 3 =
    // 23, the size expected at the minimum below.
    EXPECT_EQ(wide.cy, 2 * wide.cx / 3);
    for (const auto& button : palette->Buttons()) {
        CRect at;
        button->GetWindowRect(&at);
        // GetWindowRect gives screen coordinates; the limits are those of the palette's client
        // area.
        palette->ScreenToClient(&at);
        EXPECT_LE(at.right, 700);
        EXPECT_GE(at.top, CSectionalDlg::kTopRow);
    }

    // Forty pieces in a low palette: the buttons shrink down to the smallest width.
    palette->DestroyWindow();
    palette = CSectionalDlg::Open(tall, *doc, nullptr, &owner, nullptr);
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->Buttons().size(), 40u);
    EXPECT_EQ(resize(200, 120), CSize(35, 23));

    const int before = Count();
    palette->PlacePiece(*palette->Buttons().front());
    EXPECT_EQ(Count(), before + 1) << "a button lays its piece";
    palette->DestroyWindow();
    owner.DestroyWindow();
    // No message loop does idle work here, so the temporary window wrappers are cleared by hand
    // once the windows are gone.
    CWnd::DeleteTempMap();
}
