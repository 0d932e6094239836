#include "scenery/text/WZText.h"

#include "document/CDocInfo.h"
#include "objects/ByteBuffer.h"
#include "objects/DrawContext.h"
#include "objects/ObjectKinds.h"
#include "objects/tests/RecordBytes.h"
#include "platform/gl/OffscreenGLContext.h"
#include "render3d/CFontData.h"
#include "render3d/OutlineFontCache.h"
#include "scenery/testsupport/SceneryProgramKinds.h"
#include "scenery/text/TextLayout.h"
#include "scenery/text/TextPage.h"
#include "track/circle/WZCircle.h"
#include "track/line/WZLine.h"
#include "scenery/tests/MadeFromState.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

using qvx::test::RecordArchive;

namespace {

// A text with every stored field away from its default.
WZText Lettering()
{
    WZText t;
    t.mText = "Main\nStation";
    t.mFontName = "Courier New";
    t.mAngle = 0.5;
    t.mFormat = 0x812;
    t.mStart = WZVector3(1.0, 2.0, 0.25);
    t.mEnd = WZVector3(3.0, 1.5, 0.25);
    t.mBoxWidth = 2.5;
    t.mBoxHeight = 0.75;
    t.mThickness = 0.125f;
    t.mNormal = WZVector3(0.0, 1.0, 0.0);
    t.mFillColor = RGB(10, 20, 30);
    t.mBold = t.mItalic = t.mBorder = t.mSingleLine = t.mShowIn3D = t.mTriggerRearPivot = true;
    t.mOpaque = t.mUseWindowColor = false;
    t.mAttached = t.mRadiusMarker = true;
    t.mStartLink = 12;
    t.mEndLink = WZText::kCircleCentre;
    return t;
}

class AnsweringServices : public NullProgramServices {
public:
    int MessageBox(const CString&, UINT, UINT) override
    {
        ++asked;
        return IDOK;
    }
    int asked = 0;
};

// The text editor's user: types the given words, or cancels.
class TypingServices : public NullProgramServices {
public:
    bool EditText(CString& text) override
    {
        asked.push_back(text);
        if (cancel)
            return false;
        text = typed;
        return true;
    }
    CString typed;
    bool cancel = false;
    std::vector<CString> asked;
};

const double (&UnitAdvances())[256]
{
    static double advances[256];
    for (double& a : advances)
        a = 1.0;
    advances[static_cast<unsigned char>('W')] = 5.0;
    return advances;
}

} // namespace

TEST(TextObject, ANewTextIsAnInchOfArialOnTheWindowColour)
{
    const WZText t;
    EXPECT_EQ(t.GetKind(), qvx::kKindText);
    EXPECT_EQ(t.GetSize(), static_cast<float>(0.0254));
    EXPECT_EQ(t.mFontName, "Arial");
    EXPECT_TRUE(t.mOpaque);
    EXPECT_TRUE(t.mUseWindowColor);
    EXPECT_EQ(t.mFormat, 0x810u);
    EXPECT_EQ(t.GetSizeDecipoints(), 720);
    WZText sized;
    sized.SetSizeDecipoints(720);
    EXPECT_NEAR(sized.GetSize(), 0.0254, 1e-9);
    EXPECT_EQ(t.GetFontHeightPixels(1e12), 32000);
    EXPECT_EQ(t.GetFontHeightPixels(std::nan("")), 0);
}

TEST(TextObject, FilesKeepEveryFieldAndOlderReleasesDropTheirBlocks)
{
    WZText t = Lettering();
    RecordArchive archive;
    const std::string current = archive.Store(t);
    WZText read;
    size_t unread = 1;
    ASSERT_EQ(archive.Load(current, read, qvx::kCurrentFileVersion, &unread), "");
    EXPECT_EQ(unread, 0u);
    EXPECT_TRUE(qvx::fields::Equal(WZText::Fields(), read, t, true));
    EXPECT_EQ(read.mStartLink, 12);
    EXPECT_EQ(read.mEndLink, WZText::kCircleCentre) << "a marker at a circle's centre keeps its position";

    // 191 leaves out the box, 119 also the normal, thickness and the reserved block after it.
    const std::string at191 = archive.Store(t, 191);
    const std::string at119 = archive.Store(t, 119);
    EXPECT_EQ(current.size() - at191.size(), 16u);
    // The base part of 119 holds its width as a double: four bytes more there.
    EXPECT_EQ(at191.size() - at119.size(), 24u + 4u + 4u + 4u + 4u + 8u - 4u);
    WZText old;
    ASSERT_EQ(archive.Load(at191, old, 191, &unread), "");
    EXPECT_EQ(unread, 0u);
    // Without a stored box it comes from the corners turned back by the angle.
    const double dx = 2.0, dy = 0.5, c = std::cos(0.5), s = std::sin(0.5);
    EXPECT_DOUBLE_EQ(old.mBoxWidth, c * dx - s * dy);
    EXPECT_DOUBLE_EQ(old.mBoxHeight, c * dy + s * dx);
    EXPECT_TRUE(old.mShowIn3D);
}

TEST(TextObject, OldFilesMoveTheReferenceAndTakeTheBackgroundDefaults)
{
    WZText t = Lettering();
    t.mStartLink = 0;
    t.mEndLink = 12;
    t.mUseWindowColor = false;
    RecordArchive archive;
    const std::string at119 = archive.Store(t, 119);
    {
        WZText read;
        ASSERT_EQ(archive.Load(at119, read, 137), "");
        EXPECT_TRUE(read.mUseWindowColor) << "files before 138 always use the window colour";
        EXPECT_EQ(read.mEndLink, 12);
    }
    // Before version 100 there is neither mode byte B nor the colour.
    const std::string at73 = at119.substr(0, at119.size() - 5);
    WZText read;
    size_t unread = 1;
    ASSERT_EQ(archive.Load(at73, read, 73, &unread), "");
    EXPECT_EQ(unread, 0u);
    EXPECT_EQ(read.mStartLink, 12);
    EXPECT_EQ(read.mEndLink, WZText::kPositionScale);
    EXPECT_EQ(read.mFillColor, RGB(255, 255, 255));
    EXPECT_FALSE(read.mShowIn3D);
    EXPECT_TRUE(read.mBorder);
}

TEST(TextObject, BadNumbersInFilesTakeDefaultsAndAnglesWrap)
{
    struct Case {
        double angle, readAngle;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Case c : {Case{7.0, 7.0 - 2.0 * std::numbers::pi}, Case{nan, 0.0},
                         Case{std::numeric_limits<double>::infinity(), 0.0}, Case{-0.25, -0.25}}) {
        SCOPED_TRACE(c.angle);
        WZText t = Lettering();
        t.mAngle = c.angle;
        t.mBoxWidth = nan;
        t.mStart.x = nan;
        RecordArchive archive;
        WZText read;
        ASSERT_EQ(archive.Load(archive.Store(t), read, qvx::kCurrentFileVersion), "");
        EXPECT_NEAR(read.mAngle, c.readAngle, 1e-12);
        EXPECT_EQ(read.mBoxWidth, 0.0);
        EXPECT_EQ(read.mStart.x, 0.0);
    }
}

TEST(TextObject, StateRecordsKeepShowIn3DAndShortOnesAreRefused)
{
    qvx::test::RegisterSceneryKindsForTests();
    const WZText t = Lettering();
    ByteBuffer buffer;
    ASSERT_TRUE(t.WriteState(buffer, 0, 0));
    const std::unique_ptr<WZObject> owned = qvx::test::MadeFromState(buffer);
    ASSERT_NE(owned, nullptr);
    auto* copy = dynamic_cast<WZText*>(owned.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->mText, t.mText);
    EXPECT_EQ(copy->mFontName, t.mFontName);
    EXPECT_TRUE(copy->mShowIn3D);
    EXPECT_TRUE(copy->mRadiusMarker);
    EXPECT_FALSE(copy->mOpaque);
    EXPECT_EQ(copy->mEndLink, WZText::kCircleCentre);
    const BYTE* begin = buffer.GetData();
    const BYTE* end = begin + buffer.GetLength();
    for (const BYTE* cut = begin + 12; cut < end; ++cut) {
        WZText target;
        EXPECT_EQ(target.ReadState(begin + 12, cut), nullptr);
    }
}

TEST(TextLayout, LinesBreakAtTheLastSpaceOrBeforeTheOverflowingCharacter)
{
    struct Case {
        const char* text;
        double box;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"ab cd ef", 5.5, {"ab cd", "ef"}},
        {"abcdefgh", 3.5, {"abc", "def", "gh"}},
        {"one\r\ntwo", 10.0, {"one", "two"}},
        // A box at most a tenth of the size never wraps.
        {"ab cd ef", 0.1, {"ab cd ef"}},
        // A glyph wider than the box ends the layout.
        {"aWb", 3.0, {"a"}},
        {"", 3.0, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(qvx::text::LayoutLines(c.text, UnitAdvances(), c.box, 1.0), c.lines);
    }
    const std::string endless(200000, 'x');
    const auto lines = qvx::text::LayoutLines(endless, UnitAdvances(), 0.0, 1.0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), qvx::text::kMaxLayoutBytes);
}

TEST(TextMarkers, MarkersShowTheValuesOfTheirObject)
{
    qvx::test::RegisterSceneryKindsForTests();
    CDocInfo doc;
    auto* line = new WZLine(WZVector3(1.0, 2.0, 0.0), WZVector3(3.0, 2.0, 0.5), &doc);
    doc.AssignObjectNumber(line, FALSE, nullptr);
    doc.AddObject(line, TRUE, TRUE);
    auto* circle = new WZCircle(&doc);
    circle->SetCentre(WZVector3(5.0, 5.0, 0.0));
    circle->SetRadius(2.0);
    circle->mStart = WZVector3(7.0, 5.0, 0.2);
    circle->mEnd = WZVector3(3.0, 5.0, 0.6);
    doc.AssignObjectNumber(circle, FALSE, nullptr);
    doc.AddObject(circle, TRUE, TRUE);

    WZText coordinates(&doc);
    coordinates.AttachTo(*line, 0, WZText::kCoordinateMarker);
    EXPECT_EQ(coordinates.mText,
              doc.FormatLength(1.0) + "\n" + doc.FormatLength(2.0) + "\n" + doc.FormatLength(0.0));
    EXPECT_EQ(coordinates.mLeaderEnd.x, 1.0);
    EXPECT_EQ(coordinates.mLeaderEnd.y, 2.0);
    // The grid origin is added once.
    doc.mGridOrigin = WZVector3(10.0, 0.0, 0.0);
    coordinates.UpdateDynamicText();
    EXPECT_EQ(coordinates.mText.Left(coordinates.mText.Find('\n')), doc.FormatLength(11.0));
    doc.mGridOrigin = WZVector3();

    WZText elevation(&doc);
    elevation.AttachTo(*line, WZText::kPositionScale, WZText::kElevationMarker);
    EXPECT_EQ(elevation.mText, doc.FormatLength(0.5));
    WZText centre(&doc);
    centre.AttachTo(*circle, WZText::kCircleCentre, WZText::kElevationMarker);
    EXPECT_EQ(centre.mText, doc.FormatLength(0.4));
    // On track the marker gives the railhead's elevation.
    doc.mTrackDimensionsScaled[IDocumentModel::kRailHeight][0] = 0.125;
    line->mFlags |= qvx::kFlagTrack;
    elevation.UpdateDynamicText();
    EXPECT_EQ(elevation.mText, doc.FormatLength(0.625));
    line->mFlags &= static_cast<unsigned short>(~qvx::kFlagTrack);

    WZText radius(&doc);
    radius.AttachTo(*circle, 0, WZText::kRadiusMarker);
    EXPECT_EQ(radius.mText, doc.FormatLength(2.0));
    radius.AttachTo(*line, 0, WZText::kRadiusMarker);
    EXPECT_EQ(radius.mText, "n/a");

    // A moved object changes the marker; a right-aligned one grows to the left.
    elevation.mFormat = 0x812;
    const double right = elevation.mStart.x + elevation.mBoxWidth;
    line->mEnd.z = 12.125;
    EXPECT_TRUE(elevation.UpdateDynamicText());
    EXPECT_EQ(elevation.mText, doc.FormatLength(12.125));
    EXPECT_NEAR(elevation.mStart.x + elevation.mBoxWidth, right, 1e-12);

    // The object gone: value markers say so, a trigger keeps its chunk.
    WZText trigger(&doc);
    trigger.AttachTo(*line, 0, WZText::kTrigger);
    EXPECT_EQ(trigger.TriggerChunk(), WZText::kDefaultTrigger);
    trigger.mText = "obj.setSpeed(-1, 20);";
    doc.RemoveObject(line, TRUE, TRUE);
    delete line;
    elevation.UpdateDynamicText();
    trigger.UpdateDynamicText();
    EXPECT_EQ(elevation.mText, WZText::kLost);
    EXPECT_EQ(trigger.mText, "obj.setSpeed(-1, 20);");
}

TEST(TextPage, OkStoresThePageAndKeepsWhatWasLeftAlone)
{
    CDocInfo doc;
    WZText t(&doc);
    t.SetSize(0.0123456789);
    const float size = t.mWidth;
    t.mFormat = 0x812;
    t.mFontName = "No Such Face";
    t.mScript = true;
    t.mTriggerRearCoupler = true;
    TextPage page(t, doc);
    page.SetUp();
    EXPECT_EQ(page.alignment, TextPage::kRight);
    EXPECT_EQ(page.trigger, TextPage::kTriggerRearCoupler);
    EXPECT_FALSE(page.Shows3D());
    page.alignment = TextPage::kCentre;
    page.text = "obj.setSpeed(-1, 5);";
    page.fontName.Empty();  // the list had no entry for the face
    AnsweringServices services;
    ASSERT_TRUE(page.Ok(services));
    EXPECT_EQ(t.mFormat, 0x811u);
    EXPECT_EQ(t.mWidth, size) << "an untouched size is not parsed again";
    EXPECT_EQ(t.mFontName, "No Such Face");
    EXPECT_TRUE(t.mTriggerRearCoupler);
    EXPECT_EQ(t.mText, "obj.setSpeed(-1, 5);");

    page.EditSize("not a length");
    page.text = "changed";
    EXPECT_FALSE(page.Ok(services));
    EXPECT_EQ(services.asked, 1);
    EXPECT_EQ(t.mText, "obj.setSpeed(-1, 5);");
    page.EditSize(doc.FormatLength(0.5));
    ASSERT_TRUE(page.Ok(services));
    double typed = 0.0;
    ASSERT_TRUE(doc.ParseLength(doc.FormatLength(0.5), typed));
    EXPECT_NEAR(t.GetSize(), typed, 1e-6);
}

// A box dragged open asks for its words at once. Letters of the default inch that the plan would
// draw as a grey box at this zoom take the size that fills the box instead; readable ones keep theirs.
TEST(TextObject, ADraggedBoxAsksForItsWordsWhichFillItWhenTooSmallToRead)
{
    struct Case {
        double zoom; // pixels per metre
        bool cancel;
        const char* words;
        double size;
    };
    const double fitted = 0.5 / 1.15; // one line in a box 0.5 m high, the height deciding
    const Case cases[] = {
        {100.0, false, "STATION", fitted},
        {100.0, false, "", fitted},
        {1000.0, false, "STATION", WZText::kDefaultSize},
        {100.0, true, "STATION", WZText::kDefaultSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zoom << " " << c.cancel << " " << c.words);
        CDocInfo doc;
        TypingServices services;
        services.typed = c.words;
        services.cancel = c.cancel;
        doc.SetServices(&services);
        CDrawContext view;
        view.mZoom = c.zoom;
        WZText t(&doc);
        t.OnPlanButton(view, 0, nullptr, 0, 0, 0);
        // Dragged up and left of its start: the corners are put right.
        t.mStart = WZVector3(3.0, 1.0, 0.0);
        t.mEnd = WZVector3(1.0, 1.5, 0.0);
        t.mBoxWidth = 2.0;
        t.mBoxHeight = 0.5;
        t.OnPlanRelease(view, 0, nullptr, 0, 0, 0);
        ASSERT_EQ(services.asked.size(), 1u);
        EXPECT_EQ(services.asked[0], "") << "a new box starts with no words";
        EXPECT_NEAR(t.GetSize(), c.size, 1e-6);
        if (c.cancel) {
            EXPECT_EQ(t.mText, "");
            continue;
        }
        EXPECT_EQ(t.mText, *c.words != 0 ? CString(c.words) : CString("Text"));
        EXPECT_DOUBLE_EQ(t.mStart.x, 1.0);
        EXPECT_DOUBLE_EQ(t.mStart.y, 1.5);
        EXPECT_DOUBLE_EQ(t.mEnd.x, 3.0);
        EXPECT_DOUBLE_EQ(t.mEnd.y, 1.0);
        EXPECT_DOUBLE_EQ(t.mBoxWidth, 2.0) << "the box stays as dragged";
        EXPECT_DOUBLE_EQ(t.mBoxHeight, 0.5);
    }
}

// A box dragged too narrow to read shows as a grey bar: a click beside it within the pick tolerance
// picks it, as a click beside a line picks the line, also when the box has no width at all; a click
// further off picks nothing.
TEST(TextObject, ANarrowBoxIsPickedWithinThePickTolerance)
{
    for (double width : {0.001, 0.0}) {
        SCOPED_TRACE(width);
        CDocInfo doc;
        // A thousand pixels a metre: the pick tolerance of three pixels is 3 mm.
        doc.mZoom = 1000.0 * kPlanUnitsPerPixel;
        auto* t = new WZText(&doc);
        t->mText = "Main Street";
        t->mStart = WZVector3(1.0, 2.0, 0.0);
        t->mEnd = WZVector3(1.0 + width, 1.0, 0.0);
        t->mBoxWidth = width;
        t->mBoxHeight = 1.0;
        doc.AssignObjectNumber(t, TRUE, nullptr);
        t->RefreshPlanBounds();
        doc.AddObject(t, FALSE, FALSE);
        const auto pickAt = [&](double x, double y) {
            return doc.FindObjectAt(WZVector3(x, y, 0.0), false, nullptr, true, false, false, false, false);
        };
        EXPECT_EQ(pickAt(1.0 + width / 2.0, 1.5), t) << "on the bar";
        EXPECT_EQ(pickAt(1.0 + width + 0.002, 1.5), t) << "two pixels right of it";
        EXPECT_EQ(pickAt(1.0 - 0.002, 1.5), t) << "two pixels left of it";
        EXPECT_EQ(pickAt(1.0, 2.002), t) << "two pixels above its top";
        EXPECT_EQ(pickAt(1.0 + width + 0.01, 1.5), nullptr) << "ten pixels off";
        EXPECT_EQ(pickAt(1.0, 0.99), nullptr) << "ten pixels below its foot";
    }
}

TEST(TextDataBar, RowsShowTheBoxAndTypedValuesChangeIt)
{
    CDocInfo doc;
    AnsweringServices services;
    doc.SetServices(&services);
    WZText t(&doc);
    t.mStart = WZVector3(1.0, 2.0, 0.0);
    t.mEnd = WZVector3(3.0, 1.0, 0.0);
    t.mBoxWidth = 2.0;
    t.mBoxHeight = 1.0;
    CString caption, value;
    int kind = 0;
    BOOL readOnly = FALSE;
    ASSERT_EQ(t.FillPropertyGrid(2, caption, value, kind, readOnly), 0);
    EXPECT_EQ(caption, "Width");
    EXPECT_EQ(value, doc.FormatLength(2.0));
    // The thickness row only for texts shown in 3D.
    EXPECT_EQ(t.FillPropertyGrid(12, caption, value, kind, readOnly), qvx::kErrNotFound);
    t.mShowIn3D = true;
    EXPECT_EQ(t.FillPropertyGrid(12, caption, value, kind, readOnly), 0);

    // A width typed scales the whole text about its start.
    double typed = 0.0;
    ASSERT_TRUE(doc.ParseLength(doc.FormatLength(4.0), typed));
    ASSERT_EQ(t.ApplyPropertyEdit(2, doc.FormatLength(4.0)), 1);
    EXPECT_NEAR(t.mEnd.x, 1.0 + typed, 1e-9);
    EXPECT_NEAR(t.mBoxWidth, typed, 1e-9);
    EXPECT_NEAR(t.mStart.x, 1.0, 1e-12);
    EXPECT_EQ(t.ApplyPropertyEdit(11, "no length"), 0);
    EXPECT_EQ(services.asked, 1);
    EXPECT_EQ(t.GetSize(), static_cast<float>(WZText::kDefaultSize));
}

namespace {

constexpr int kLetterWidth = 160;
constexpr int kLetterHeight = 48;

// A 3D text 0.1 m high seen from above, white on black, as the context's pixels. Enclosed: drawn
// through a list of its own, as when a text is compiled into an enclosing list.
std::vector<std::uint32_t> LettersFromAbove(COffscreenGLContext& context, WZText& text, bool enclosed = false)
{
    glViewport(0, 0, kLetterWidth, kLetterHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-0.02, 0.78, -0.2, 0.04, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    CDrawContext view;
    if (enclosed) {
        const GLuint list = glGenLists(1);
        glNewList(list, GL_COMPILE);
        text.Draw3D(view, 0, RGB(255, 255, 255));
        glEndList();
        glCallList(list);
        glDeleteLists(list, 1);
    } else {
        text.Draw3D(view, 0, RGB(255, 255, 255));
    }
    glFinish();
    return context.ReadPixels();
}

// "Main yard" in 3D, in Arial of the given size, without its plate.
void MakeMainYard(WZText& text, double size)
{
    text.SetText("Main yard");
    text.SetSize(size);
    text.mOpaque = false;
    text.mShowIn3D = true;
    text.mEnd = text.mStart + WZVector3(0.75, -0.12, 0.0);
    text.SetFontName("Arial");
}

int Lit(const std::vector<std::uint32_t>& pixels)
{
    int lit = 0;
    for (std::uint32_t pixel : pixels)
        lit += (pixel & 0xFFu) > 128 ? 1 : 0;
    return lit;
}

} // namespace

// Letters small on screen come from the coarse lists; a list being compiled keeps the fine ones where
// they are built, as it may be replayed from nearer. Both light nearly the same pixels.
TEST(TextIn3D, SmallLettersComeFromCoarseListsThatLookTheSame)
{
    COffscreenGLContext window;
    if (!window.Create(kLetterWidth, kLetterHeight))
        GTEST_SKIP() << window.LastError();
    WZText text;
    MakeMainYard(text, 0.07);
    const std::vector<std::uint32_t> coarse = LettersFromAbove(window, text);
    EXPECT_EQ(LettersFromAbove(window, text, true), coarse) << "no fine font can be built inside a list";
    ASSERT_NE(qvx::view3d::SharedOutlineFont("Arial", false, false, true), nullptr);
    const std::vector<std::uint32_t> fine = LettersFromAbove(window, text, true);
    ASSERT_EQ(coarse.size(), fine.size());
    // Only pixels on the letters' edges, whose centres the outlines pass within a fraction of a pixel,
    // may differ: those with a neighbour lit otherwise.
    const auto lit = [&fine](int x, int y) {
        return (fine[static_cast<std::size_t>(y * kLetterWidth + x)] & 0xFFu) > 128;
    };
    int differing = 0;
    for (int y = 1; y + 1 < kLetterHeight; ++y) {
        for (int x = 1; x + 1 < kLetterWidth; ++x) {
            if (((coarse[static_cast<std::size_t>(y * kLetterWidth + x)] & 0xFFu) > 128) == lit(x, y))
                continue;
            ++differing;
            const bool edge = lit(x - 1, y) != lit(x, y) || lit(x + 1, y) != lit(x, y) ||
                              lit(x, y - 1) != lit(x, y) || lit(x, y + 1) != lit(x, y);
            EXPECT_TRUE(edge) << "at " << x << ", " << y;
        }
    }
    EXPECT_GT(Lit(fine), 200);
    EXPECT_LE(differing, Lit(fine) / 10);
    qvx::view3d::FreeOutlineFonts();
}

// Texts of one face share one font on a context; a picture's own context builds its own, so exported
// pictures show the letters too, and freeing the picture's fonts leaves the window's.
TEST(TextIn3D, TextsShareTheirFontAndEveryContextDrawsTheSameLetters)
{
    COffscreenGLContext window;
    if (!window.Create(kLetterWidth, kLetterHeight))
        GTEST_SKIP() << window.LastError();
    WZText text;
    MakeMainYard(text, 0.1);
    const std::vector<std::uint32_t> shown = LettersFromAbove(window, text);
    EXPECT_GT(Lit(shown), 400);
    const CFontData* shared = qvx::view3d::SharedOutlineFont("Arial", false, false, true);
    ASSERT_NE(shared, nullptr);
    EXPECT_NE(qvx::view3d::SharedOutlineFont("Arial", true, false, true), shared);
    EXPECT_NE(qvx::view3d::SharedOutlineFont("Arial", false, false, false), shared);
    // A line is one list, shared; inside an enclosing list the letters' own lists draw the same picture.
    const unsigned int line = qvx::view3d::SharedLineList(*shared, "Main yard");
    ASSERT_NE(line, 0u);
    EXPECT_EQ(qvx::view3d::SharedLineList(*shared, "Main yard"), line);
    EXPECT_NE(qvx::view3d::SharedLineList(*shared, "Main"), line);
    EXPECT_EQ(LettersFromAbove(window, text, true), shown);

    WZText other(text);
    EXPECT_EQ(LettersFromAbove(window, other), shown);
    EXPECT_EQ(qvx::view3d::SharedOutlineFont("Arial", false, false, true), shared) << "no second font for a copy";

    {
        COffscreenGLContext picture;
        ASSERT_TRUE(picture.Create(kLetterWidth, kLetterHeight)) << picture.LastError();
        EXPECT_EQ(LettersFromAbove(picture, text), shown) << "the picture's context has letters of its own";
        qvx::view3d::FreeOutlineFonts();
    }
    ASSERT_TRUE(window.MakeCurrent());
    EXPECT_EQ(LettersFromAbove(window, text), shown) << "the window's fonts outlive the picture's";
    EXPECT_EQ(glIsList(line), static_cast<GLboolean>(GL_TRUE));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Thick letters use the fonts with sides; seen from above they cover the same pixels.
    text.mThickness = 0.02f;
    EXPECT_EQ(LettersFromAbove(window, text), shown);
    EXPECT_EQ(LettersFromAbove(window, text, true), shown);
    qvx::view3d::FreeOutlineFonts();
    EXPECT_EQ(glIsList(line), static_cast<GLboolean>(GL_FALSE)) << "lines go with their fonts";
    COffscreenGLContext::ReleaseCurrent();
    EXPECT_EQ(qvx::view3d::SharedOutlineFont("Arial", false, false, true), nullptr) << "no context, no font";
}
