// DXF group values, escapes and the reader's handling of bad input.
#include "DwgKitDrawingBuilder.h"
#include "DwgKitTestSupport.h"

#include "dwgkit/core/DwgKitUtil.h"
#include "dwgkit/dxf/DxfReader.h"
#include "dwgkit/dxf/DxfWriter.h"
#include "testsupport/TempFolder.h"

#include <cmath>
#include <fstream>
#include <sys/stat.h>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// The default open mode truncates the file, so a test can write over one path as often as it
// likes. Binary mode keeps each "\n" as it stands, and the stream closes on return, so the bytes
// are on disk before a loader opens the path.
void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream f(path, std::ios::binary);
    f << bytes;
}

// Writes the bytes to the file and loads it as a drawing.
DwgKitDrawing* WriteAndLoad(const std::string& path, const std::string& bytes)
{
    WriteFile(path, bytes);
    return DwgKitLoadDrawing(path.c_str(), 1);
}

// Builds the smallest drawing most of these tests need: a version in the header and one TEXT on
// layer RAILS. There is no TABLES section, so the layer is known only from the entity that names
// it. The text value makes up one whole line of the file, so its length is also the line length
// the reader meets.
std::string MinimalDxf(const std::string& version, const std::string& textValue)
{
    return "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\n" + version +
           "\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n  0\nTEXT\n  8\nRAILS\n 10\n1.0\n 20\n2.0\n 40\n0.5\n  1\n" +
           textValue + "\n  0\nENDSEC\n  0\nEOF\n";
}

// The handler is a plain function with no context argument, so the reason it gets reaches the test
// through this variable.
int gFatalReason = 0;
// Returns to the caller instead of ending the process, so the load that raised the error can still
// come back with its result.
int RecordingFatal(int reason)
{
    gFatalReason = reason;
    return 2;
}

} // namespace

TEST_F(DwgKitTest, RealAndDoubleFormats)
{
    // This setting stays in force between calls, so each group of checks below depends on the last
    // one made.
    DwgKitSetDxfPrecision(0, 6, 1);
    char buf[80];
    // With six places, 1e-7 and -3e-7 both round to zero, and the minus sign goes too. Trailing
    // zeros are dropped, but one digit stays after the point, so 2 gives "2.0". 1e17 goes over to
    // the exponent form, and 0.000001 is the smallest power of ten that six places can still show.
    struct Case {
        double v;
        const char* text;
    } reals[] = {{0.5, "0.5"}, {2, "2.0"}, {1e17, "1.000000E+17"}, {1e-7, "0.0"}, {-3e-7, "0.0"},
                 {12.5, "12.5"}, {0.000001, "0.000001"}, {-45.25, "-45.25"}};
    for (const Case& c : reals) {
        DwgKitDxfFormatReal(c.v, buf);
        EXPECT_STREQ(buf, c.text) << c.v;
    }
    // With 1 as the first argument, the same -3e-7 that gave "0.0" above keeps its sign. The
    // setting goes back to 0 before the next checks.
    DwgKitSetDxfPrecision(1, 6, 1);
    DwgKitDxfFormatReal(-3e-7, buf);
    EXPECT_STREQ(buf, "-0.0");
    DwgKitSetDxfPrecision(0, 6, 1);
    // The double format is not bound to the six places: 1e-7, which the real format turns into
    // "0.0", comes out here with all its digits.
    DwgKitDxfFormatDouble(0.1, buf);
    EXPECT_STREQ(buf, "0.1");
    DwgKitDxfFormatDouble(1e-7, buf);
    EXPECT_STREQ(buf, "0.0000001");
}

TEST(DwgKitDxfText, CaretEscapes)
{
    std::string out;
    // A control character becomes a caret and the character 64 places higher: tab is 9, so it
    // gives "I" (73), and newline is 10, so it gives "J" (74). A caret in the text itself becomes
    // a caret and a space, which lets the decoder tell it from an escape.
    DwgKitDxfEscapeText("a\tb^c", out);
    EXPECT_EQ(out, "a^Ib^ c");
    DwgKitDxfEscapeText("line\nnext", out);
    EXPECT_EQ(out, "line^Jnext");
    // The decoder takes its output first, while the escape call takes it last. With both as
    // strings, swapped arguments are easy to miss.
    DwgKitDxfDecodeCaret(out, "a^Ib^ c^J");
    EXPECT_EQ(out, "a\tb^c\n");
}

TEST_F(DwgKitTest, LineLengthLimit)
{
    std::string path = Path("long.dxf");
    // 2050 characters is the longest line the reader takes. The load succeeds although the value
    // is far longer than the text field.
    DwgKitDrawing* d = WriteAndLoad(path, MinimalDxf("AC1009", std::string(2050, 'x')));
    ASSERT_NE(d, nullptr) << DwgKitLastError();
    DwgKitEntityRecord c;
    DwgKitEntityData data;
    // The list keeps its own reading position, so a walk begins with a rewind. Next then returns 1
    // for each entity it fills in.
    DwgKitEntityRewind(d->modelSpace);
    ASSERT_EQ(DwgKitEntityNext(d->modelSpace, &c, &data), 1);
    // The text field holds 512 characters; the rest of the line is cut off.
    EXPECT_EQ(std::strlen(data.textValue), 512u);
    DwgKitFreeDrawing(d);

    // One character more and the whole load fails with 297; the line is not shortened to fit.
    EXPECT_EQ(WriteAndLoad(path, MinimalDxf("AC1009", std::string(2051, 'x'))), nullptr);
    EXPECT_EQ(DwgKitLastError(), 297);
}

// This test has no fixture, so it starts and ends the library itself and makes its own folder. The
// handler is in place before DwgKitInit, and the last line takes it out again so that later tests
// do not run with it.
TEST(DwgKitDxfFatal, HandlerReturnsAndTheLoadFails)
{
    DwgKitSetFatalHandler(RecordingFatal);
    int16_t error = 0;
    ASSERT_EQ(DwgKitInit(DWGKIT_ADINIT_PATH, 0, &error), 1);
    const qvx::test::TempFolder folder("dwgkit_fatal_");
    std::string path = folder.File("bad.dxf");
    WriteFile(path, MinimalDxf("AC1009", std::string(3000, 'y')));
    // Cleared right before the load, so a 6 found afterwards can only have come from this load.
    gFatalReason = 0;
    EXPECT_EQ(DwgKitLoadDrawing(path.c_str(), 1), nullptr);
    EXPECT_EQ(DwgKitLastError(), 297);
    // The two numbers are separate: the handler gets the reason 6, while the last error still
    // names the cause, 297, after the handler has returned.
    EXPECT_EQ(gFatalReason, 6);
    DwgKitTerm();
    DwgKitSetFatalHandler(nullptr);
}

TEST_F(DwgKitTest, RefusedFiles)
{
    // Each input is broken in one way and has its own error number, so a case also fails if the
    // file is refused for the wrong reason.
    struct Case {
        std::string bytes;
        int error;
    } cases[] = {
        {MinimalDxf("AC1013", "beta"), 285},
        {"  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  O\nENDSEC\n  0\nEOF\n", 298},
        {"  0\nNOTHING\n  0\nEOF\n", 5},
        {"  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\n0\n 10\n1\n", 32},
        {"  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n", 30},
        {"AC1015 is no DWG we read", 8},
    };
    std::string path = Path("refused.dxf");
    for (const Case& c : cases) {
        EXPECT_EQ(WriteAndLoad(path, c.bytes), nullptr) << c.bytes;
        EXPECT_EQ(DwgKitLastError(), c.error) << c.bytes;
    }
    // A path that does not exist gives 3, the same number a save gives for a folder that does not
    // exist.
    EXPECT_EQ(DwgKitLoadDrawing(Path("missing.dxf").c_str(), 1), nullptr);
    EXPECT_EQ(DwgKitLastError(), 3);
}

TEST_F(DwgKitTest, LaterVersionsReadAsR12)
{
    std::string path = Path("r2000.dxf");
    DwgKitDrawing* d = WriteAndLoad(path, MinimalDxf("AC1015", "from a later version"));
    ASSERT_NE(d, nullptr) << DwgKitLastError();
    // The drawing takes on version 4, and its header is rewritten to AC1009 to match, so nothing
    // in memory still says AC1015.
    EXPECT_EQ(d->version, 4);
    EXPECT_STREQ(d->header->ACADVER, "AC1009");
    DwgKitHandle layer;
    // The file has no layer table, so RAILS can be found only because reading the TEXT created it.
    EXPECT_EQ(DwgKitFindLayerByName(d, "RAILS", &layer), 1);
    EXPECT_EQ(DwgKitListCount(d->modelSpace), 1u);
    DwgKitFreeDrawing(d);
}

TEST_F(DwgKitTest, TruncatedFilesFailCleanly)
{
    // One drawing serves all four pairs of form and version, so saving must leave it fit to be
    // saved again.
    DwgKitDrawing* d = BuildSampleDrawing();
    for (int form : {1, 2}) {
        for (int version : {4, 6}) {
            std::string path = Path("whole.dxf");
            ASSERT_EQ(DwgKitSaveDrawing(d, path.c_str(), form, version, 0, 6, 1, 1), 1);
            std::string bytes = ReadFileText(path);
            std::string cut = Path("cut.dxf");
            // Gives about 300 cuts whatever the size: a file of 30000 bytes is cut every 100
            // bytes. For fewer than 300 bytes the division gives 0, and without the lower bound of
            // 1 the loop would never move on.
            size_t step = std::max<size_t>(1, bytes.size() / 300);
            // Starts with the empty file and stops short of the full size, so the whole file,
            // which would load, is never tried.
            for (size_t n = 0; n < bytes.size(); n += step) {
                DwgKitDrawing* back = WriteAndLoad(cut, bytes.substr(0, n));
                // A file cut before its end never loads as whole.
                EXPECT_EQ(back, nullptr) << n;
                // In a passing run this gets null each time, so the free call has to accept it. If
                // the expectation fails, it releases the drawing that should not have loaded.
                DwgKitFreeDrawing(back);
            }
        }
    }
    DwgKitFreeDrawing(d);
}

// A damaged file may still load, for instance when only a digit of a coordinate changed, so the
// test expects neither success nor failure. What counts is that each load returns and that
// whatever it returns can be freed.
TEST_F(DwgKitTest, CorruptedBytesNeverBreakTheReader)
{
    DwgKitDrawing* d = BuildSampleDrawing();
    for (int form : {1, 2}) {
        std::string path = Path("whole.dxf");
        ASSERT_EQ(DwgKitSaveDrawing(d, path.c_str(), form, 6, 0, 6, 1, 1), 1);
        std::string bytes = ReadFileText(path);
        // A fixed seed makes every run damage the same bytes, so a failure can be repeated. It
        // starts anew for each form.
        uint32_t seed = 12345;
        for (int round = 0; round < 200; ++round) {
            // Each round damages a fresh copy, so at most four bytes differ from the good file and
            // damage does not build up over the 200 rounds.
            std::string bad = bytes;
            for (int k = 0; k < 4; ++k) {
                // The unsigned product wraps at 32 bits, as the generator needs. The first step
                // gives 3554416254: its top byte, 211, is the new value, and the number shifted
                // right by 8, 13884438, picks the place modulo the file size.
                seed = seed * 1103515245u + 12345u;
                bad[(seed >> 8) % bad.size()] = static_cast<char>(seed >> 24);
            }
            DwgKitDrawing* back = DwgKitLoadDrawingFromMemory(reinterpret_cast<const uint8_t*>(bad.data()), bad.size());
            DwgKitFreeDrawing(back);
        }
    }
    DwgKitFreeDrawing(d);
}

TEST_F(DwgKitTest, FailedSaveKeepsTheOldFile)
{
    DwgKitDrawing* d = BuildSampleDrawing();
    std::string path = Path("plan.dxf");
    WriteFile(path, "the previous plan");
    // A current layer that names no record makes the writer fail half-way.
    d->header->CLAYER = DwgKitHandle::FromValue(0xDEAD);
    // The old file must outlive a save that has already begun to write, so the new content may not
    // go into the target until it is complete.
    EXPECT_EQ(DwgKitSaveDrawing(d, path.c_str(), 1, 4, 0, 6, 1, 1), 0);
    EXPECT_EQ(DwgKitLastError(), 59);
    EXPECT_EQ(ReadFileText(path), "the previous plan");
    // Just plan.dxf may be left in the folder; a partial output file left behind by the failed
    // save would raise the count to 2.
    size_t files = 0;
    for (auto& entry : std::filesystem::directory_iterator(dir))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1u);
    // The header still holds the bad current layer here. Getting 3 and not 59 shows that the
    // output file is opened before the writer looks that layer up.
    EXPECT_EQ(DwgKitSaveDrawing(d, Path("no/such/folder/plan.dxf").c_str(), 1, 4, 0, 6, 1, 1), 0);
    EXPECT_EQ(DwgKitLastError(), 3);
    DwgKitFreeDrawing(d);
}

TEST_F(DwgKitTest, ReadingAFifoIsRefusedAtOnce)
{
    const std::string fifo = Path("pipe.dxf");
    // Opening a FIFO for reading normally blocks until someone opens it for writing, and nobody
    // does here. The loader has to turn it down before such an open, or the test would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(DwgKitLoadDrawing(fifo.c_str(), 1), nullptr);
}

TEST_F(DwgKitTest, HeaderSectionOrderPerVersion)
{
    DwgKitDrawing* d = DwgKitNewDrawing(nullptr);
    std::string path = Path("header.dxf");
    // Saves the drawing and returns the header's variable names in file order. All calls write to
    // the same path, so the file always holds the latest save. A failed save is only an EXPECT,
    // because ASSERT cannot be used in a function that returns a value.
    auto variables = [&](int version, int extras) {
        EXPECT_EQ(DwgKitSaveDrawing(d, path.c_str(), 1, version, 0, 6, 1, extras), 1);
        std::string text = ReadFileText(path);
        std::vector<std::string> names;
        // The first ENDSEC closes the header, which keeps a "$" in later sections out of the list.
        // Each name runs up to the "\r", since the writer ends its lines with "\r\n".
        size_t end = text.find("ENDSEC");
        for (size_t at = text.find('$'); at != std::string::npos && at < end; at = text.find('$', at + 1))
            names.push_back(text.substr(at, text.find('\r', at) - at));
        return names;
    };
    // This and the next call write the same version, 4. Only the last argument differs, and it
    // adds variables after $VISRETAIN.
    std::vector<std::string> r11 = variables(4, 0);
    EXPECT_EQ(r11.back(), "$VISRETAIN");
    std::vector<std::string> r12 = variables(4, 1);
    EXPECT_EQ(r12.back(), "$DWGCODEPAGE");
    std::vector<std::string> r14 = variables(6, 1);
    EXPECT_EQ(r14[1], "$ACADMAINTVER");
    EXPECT_EQ(r14.back(), "$MEASUREMENT");
    // Must come before the next call of variables, which writes version 5 over the version 6 file
    // looked at here.
    EXPECT_NE(ReadFileText(path).find("DOS850"), std::string::npos);
    std::vector<std::string> r13 = variables(5, 1);
    EXPECT_EQ(r13.back(), "$SAVEIMAGES");
    std::vector<std::string> r10 = variables(3, 1);
    // $FLATLAND belongs to version 3 alone of the two compared: version 4 must leave it out.
    EXPECT_NE(std::find(r10.begin(), r10.end(), "$FLATLAND"), r10.end());
    EXPECT_EQ(std::find(r12.begin(), r12.end(), "$FLATLAND"), r12.end());
    DwgKitFreeDrawing(d);
}

namespace {

// Builds a polyline through (0,0), (1,1), (2,4) and (3,9), with start and end width both 0.5. The
// extra text goes to the third vertex or to the SEQEND and must consist of whole pairs of group
// code and value, each line ended, or the groups after it shift.
std::string PolylineDxf(const std::string& vertexExtra, const std::string& seqendExtra = "")
{
    std::string s = "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n"
                    "  0\nPOLYLINE\n  8\n0\n 66\n1\n 40\n0.5\n 41\n0.5\n";
    for (int i = 0; i < 4; ++i) {
        s += "  0\nVERTEX\n  8\n0\n 10\n" + std::to_string(i) + "\n 20\n" + std::to_string(i * i) + "\n";
        if (i == 2)
            s += vertexExtra;
    }
    return s + "  0\nSEQEND\n  8\n0\n" + seqendExtra + "  0\nENDSEC\n  0\nEOF\n";
}

// Leaves the list at its end, so a caller that wants to read the entities afterwards has to rewind
// again.
std::vector<int> Types(DwgKitRecordList* list)
{
    std::vector<int> types;
    DwgKitEntityRecord c;
    DwgKitEntityData data;
    DwgKitEntityRewind(list);
    while (DwgKitEntityNext(list, &c, &data))
        types.push_back(c.type);
    return types;
}

// The hook returns nothing, so it stops a load by asking for the abort. Comparing with >= also
// catches progress that jumps past 46.
void AbortAtEntities(int percent)
{
    if (percent >= 46)
        DwgKitAbortLoad();
}

std::vector<std::string> gLoadedTexts;
// Sees each entity before it is stored, and what it changes is what the drawing keeps.
void RecolourOnLoad(DwgKitEntityRecord* common, DwgKitEntityData* data)
{
    gLoadedTexts.push_back(data->textValue);
    common->colour = 5;
}

} // namespace

TEST_F(DwgKitTest, PlainPolylinesBecomeLightweight)
{
    std::string path = Path("pline.dxf");
    DwgKitDrawing* d = WriteAndLoad(path, PolylineDxf(""));
    ASSERT_NE(d, nullptr) << DwgKitLastError();
    // Six records in the file, from POLYLINE to SEQEND, become one entity. Its type is a class
    // number that belongs to the drawing, so it is asked for and not compared with a constant.
    ASSERT_EQ(Types(d->modelSpace), (std::vector<int>{DwgKitLwPolylineTypeCode(d)}));
    DwgKitEntityRecord c;
    DwgKitEntityData data;
    DwgKitEntityRewind(d->modelSpace);
    DwgKitEntityNext(d->modelSpace, &c, &data);
    EXPECT_EQ(data.lwpolyline.vertexCount, 4);
    // Masked, so that other flags may be set as well. The width comes from groups 40 and 41, which
    // are equal in the file.
    EXPECT_EQ(data.lwpolyline.flags & kDwgKitLwConstantWidth, kDwgKitLwConstantWidth);
    EXPECT_EQ(data.lwpolyline.constantWidth, 0.5);
    DwgKitFreeDrawing(d);

    // A tangent on one vertex keeps the polyline as it was read (with the SEQEND's own data), each
    // vertex with its own colour, place and handle.
    d = WriteAndLoad(path, PolylineDxf(" 50\n30.0\n 62\n3\n", "102\n{ACAD_REACTORS\n330\n1F\n102\n}\n"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Types(d->modelSpace), (std::vector<int>{kDwgKitPolyline, kDwgKitVertex, kDwgKitVertex, kDwgKitVertex,
                                                      kDwgKitVertex, kDwgKitSeqend}));
    std::vector<int> colours;
    std::vector<double> xs;
    // A set drops duplicates, so four entries at the end mean that no two vertices share a handle.
    std::set<uint64_t> handles;
    DwgKitEntityRewind(d->modelSpace);
    while (DwgKitEntityNext(d->modelSpace, &c, &data)) {
        if (c.type != kDwgKitVertex)
            continue;
        colours.push_back(c.colour);
        xs.push_back(data.vertex.location.x);
        handles.insert(c.handle.Value());
    }
    // Only the third vertex has a group 62 in the file. The others get 256, the DXF value for a
    // colour taken from the layer.
    EXPECT_EQ(colours, (std::vector<int>{256, 256, 3, 256}));
    EXPECT_EQ(xs, (std::vector<double>{0, 1, 2, 3}));
    EXPECT_EQ(handles.size(), 4u);
    DwgKitFreeDrawing(d);
}

TEST_F(DwgKitTest, AbortedLoadFailsAtTheNextStep)
{
    std::string path = Path("abort.dxf");
    WriteFile(path, MinimalDxf("AC1009", "text"));
    DwgKitSetLoadProgressHook(AbortAtEntities);
    EXPECT_EQ(DwgKitLoadDrawing(path.c_str(), 1), nullptr);
    EXPECT_EQ(DwgKitLastError(), 129);
    // Without this the second load would be stopped as well. That it succeeds on the same file
    // shows that an abort ends with the load it stopped.
    DwgKitSetLoadProgressHook(nullptr);
    DwgKitDrawing* d = DwgKitLoadDrawing(path.c_str(), 1);
    EXPECT_NE(d, nullptr);
    DwgKitFreeDrawing(d);
}

TEST_F(DwgKitTest, TheEntityLoadHookSeesEachEntityBeforeItIsStored)
{
    std::string path = Path("hook.dxf");
    gLoadedTexts.clear();
    DwgKitSetEntityLoadHook(RecolourOnLoad);
    DwgKitDrawing* d = WriteAndLoad(path, MinimalDxf("AC1009", "seen"));
    // Taken out before the first ASSERT, which would leave the function at once and let later
    // tests run with the hook still set.
    DwgKitSetEntityLoadHook(nullptr);
    ASSERT_NE(d, nullptr) << DwgKitLastError();
    EXPECT_EQ(gLoadedTexts, std::vector<std::string>{"seen"});
    DwgKitEntityRecord c;
    DwgKitEntityData data;
    DwgKitEntityRewind(d->modelSpace);
    ASSERT_EQ(DwgKitEntityNext(d->modelSpace, &c, &data), 1);
    // The file gives the TEXT no colour, so the 5 can only be the hook's change.
    EXPECT_EQ(c.colour, 5);
    DwgKitFreeDrawing(d);
}

TEST_F(DwgKitTest, PaperSpaceViewportNeedsExtendedData)
{
    std::string path = Path("viewport.dxf");
    // Group 67 with value 1 puts the viewport in paper space. The record ends without any extended
    // data (codes from 1000 up), and for that the load is refused with 286.
    WriteFile(path, "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n"
                    "  0\nVIEWPORT\n  8\n0\n 67\n1\n 10\n1.0\n 20\n1.0\n 40\n5.0\n 41\n4.0\n 68\n1\n 69\n1\n"
                    "  0\nENDSEC\n  0\nEOF\n");
    EXPECT_EQ(DwgKitLoadDrawing(path.c_str(), 1), nullptr);
    EXPECT_EQ(DwgKitLastError(), 286);
}

TEST_F(DwgKitTest, RecordsPassedOverFreeTheirData)
{
    // Two layers of one name, each with reactors and extended data: the second is passed over.
    std::string layer = "  0\nLAYER\n  5\n%s\n102\n{ACAD_REACTORS\n330\n2\n102\n}\n  2\nWALL\n 70\n0\n 62\n7\n  6\n"
                        "CONTINUOUS\n1001\nACAD\n1000\nnote\n";
    // Puts the handle in place of "%s", so the two layer records differ in nothing else.
    auto record = [&](const char* handle) {
        std::string r = layer;
        r.replace(r.find("%s"), 2, handle);
        return r;
    };
    std::string text = "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1014\n  0\nENDSEC\n"
                       "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n  5\n2\n 70\n2\n" +
                       record("10") + record("11") + "  0\nENDTAB\n  0\nENDSEC\n  0\nEOF\n";
    std::string path = Path("layers.dxf");
    DwgKitDrawing* d = WriteAndLoad(path, text);
    ASSERT_NE(d, nullptr) << DwgKitLastError();
    DwgKitHandle wall;
    ASSERT_EQ(DwgKitFindLayerByName(d, "WALL", &wall), 1);
    // The first record, handle 10 in hex, is the one that stays. A leak of the second one's
    // reactors and extended data would show only under a memory checker, since the expectations
    // look at the layer that was kept.
    EXPECT_EQ(wall.Value(), 0x10u);
    DwgKitFreeDrawing(d);
}

TEST_F(DwgKitTest, UnknownClassesKeptAsProxyData)
{
    std::string text =
        "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1014\n  9\n$HANDSEED\n  5\n100\n  0\nENDSEC\n"
        "  0\nSECTION\n  2\nCLASSES\n  0\nCLASS\n  1\nWIPEOUT\n  2\nAcDbWipeout\n  3\nWipeOut\n 90\n0\n280\n0\n281\n1\n"
        "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n"
        "  0\nWIPEOUT\n  5\n50\n100\nAcDbEntity\n  8\n0\n100\nAcDbWipeout\n 90\n0\n 10\n1.5\n 20\n2.5\n 30\n0.0\n"
        " 11\n4.0\n 21\n0.0\n 31\n0.0\n 70\n7\n  1\nnote\n 91\n2\n  0\nENDSEC\n"
        "  0\nSECTION\n  2\nOBJECTS\n  0\nDICTIONARY\n  5\nC\n100\nAcDbDictionary\n  3\nDIMASSOC\n350\n2A\n"
        "  0\nDICTIONARYVAR\n  5\n2A\n330\nC\n100\nDictionaryVariables\n280\n0\n  1\n2\n  0\nENDSEC\n  0\nEOF\n";
    std::string path = Path("proxy.dxf");
    DwgKitDrawing* d = WriteAndLoad(path, text);
    ASSERT_NE(d, nullptr) << DwgKitLastError();
    DwgKitEntityRecord c;
    DwgKitEntityData data;
    DwgKitEntityRewind(d->modelSpace);
    ASSERT_EQ(DwgKitEntityNext(d->modelSpace, &c, &data), 1);
    EXPECT_EQ(c.type, kDwgKitProxyEntity);
    // A copy, because d is freed before the stream is compared with the one read back.
    std::vector<uint8_t> stream = data.proxy.stream->bytes;
    DwgKitObjectRecord o;
    DwgKitObjectData od;
    ASSERT_EQ(DwgKitFindObjectByHandle(d, DwgKitHandle::FromValue(0x2A), &o, &od), 1);
    // DICTIONARYVAR is not in the CLASSES section of this file, yet the object has a class code:
    // the drawing's own table supplies it.
    EXPECT_EQ(o.kind, d->classCodes[kDwgKitClassDictionaryVar]);
    EXPECT_STREQ(od.value, "2");

    std::string again = Path("again.dxf");
    ASSERT_EQ(DwgKitSaveDrawing(d, again.c_str(), 1, 6, 0, 6, 1, 1), 1) << DwgKitLastError();
    DwgKitFreeDrawing(d);
    std::string written = ReadFileText(again);
    EXPECT_NE(written.find("WIPEOUT"), std::string::npos);
    EXPECT_NE(written.find("DICTIONARYVAR"), std::string::npos);
    DwgKitDrawing* back = DwgKitLoadDrawing(again.c_str(), 1);
    ASSERT_NE(back, nullptr) << DwgKitLastError();
    DwgKitEntityRewind(back->modelSpace);
    ASSERT_EQ(DwgKitEntityNext(back->modelSpace, &c, &data), 1);
    EXPECT_EQ(c.type, kDwgKitProxyEntity);
    // The entity's groups must come through a save and a second load byte for byte, though the
    // library does not know the class.
    EXPECT_EQ(data.proxy.stream->bytes, stream);
    // An R12 file has no class-based entities.
    ASSERT_EQ(DwgKitSaveDrawing(back, again.c_str(), 1, 4, 0, 6, 1, 1), 1);
    EXPECT_EQ(ReadFileText(again).find("WIPEOUT"), std::string::npos);
    DwgKitFreeDrawing(back);
}

TEST_F(DwgKitTest, HeaderVariablesAreRead)
{
    std::string text = "999\nwritten by hand\n  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC2.1\n"
                       "  9\n$DWGCODEPAGE\n  3\nANSI_1252\n  9\n$TDCREATE\n 40\n2450000.5\n"
                       "  9\n$EXTMIN\n 10\n-1.5\n 20\n-2.5\n 30\n0.0\n  9\n$LIMMAX\n 10\n420.0\n 20\n297.0\n"
                       "  9\n$USERI3\n 70\n7\n  9\n$CLAYER\n  8\nRails\n  9\n$UNKNOWNVAR\n 70\n1\n"
                       "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n";
    std::string path = Path("header.dxf");
    DwgKitDrawing* d = WriteAndLoad(path, text);
    ASSERT_NE(d, nullptr) << DwgKitLastError();
    const DwgKitHeaderRecord& h = *d->header;
    // The old spelling AC2.1 is turned into the tag AC1002, which is version 0. The 999 comment
    // ahead of the first section and the unknown variable at the end must not stop the load.
    EXPECT_STREQ(h.ACADVER, "AC1002");
    EXPECT_EQ(d->version, 0);
    EXPECT_EQ(h.DWGCODEPAGE, 30);
    // The date is split at the point: 2450000 whole days, and half a day of 86400000 ms is
    // 43200000.
    EXPECT_EQ(h.TDCREATE.days, 2450000);
    EXPECT_EQ(h.TDCREATE.ms, 43200000);
    EXPECT_EQ(h.EXTMIN.y, -2.5);
    EXPECT_EQ(h.LIMMAX.x, 420.0);
    // The array counts from 0, so $USERI3 is element 2.
    EXPECT_EQ(h.USERI[2], 7);
    DwgKitLayerRecord layer;
    // The header holds the current layer as a handle, while the file gives only a name and no
    // layer table. The layer must therefore have been created during the load, with its spelling
    // kept.
    ASSERT_EQ(DwgKitFindLayerByHandle(d, h.CLAYER, &layer), 1);
    EXPECT_STREQ(layer.name, "Rails");
    DwgKitFreeDrawing(d);
}

TEST_F(DwgKitTest, HeaderAnglesAreReadInTheUnitTheyAreWritten)
{
    std::string text = "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  9\n$ANGBASE\n 50\n90.0\n"
                       "  9\n$SNAPANG\n 50\n45.0\n  0\nENDSEC\n  0\nEOF\n";
    std::string path = Path("angles.dxf");
    DwgKitDrawing* d = WriteAndLoad(path, text);
    ASSERT_NE(d, nullptr) << DwgKitLastError();
    // The file has degrees and memory has radians: 90.0 becomes pi/2 and, written again, 90.0. If
    // only one direction converted, one of the two halves of this test would fail.
    EXPECT_DOUBLE_EQ(d->header->ANGBASE, M_PI / 2);
    EXPECT_DOUBLE_EQ(d->header->SNAPANG, M_PI / 4);
    ASSERT_EQ(DwgKitSaveDrawing(d, path.c_str(), 1, 3, 0, 6, 1, 1), 1);
    DwgKitFreeDrawing(d);
    std::string again = ReadFileText(path);
    EXPECT_NE(again.find("$ANGBASE\r\n 50\r\n90.0\r\n"), std::string::npos);
    EXPECT_NE(again.find("$SNAPANG\r\n 50\r\n45.0\r\n"), std::string::npos);
}

TEST_F(DwgKitTest, HandlesWithoutASeedDoNotCollide)
{
    // Handles are on, but the file declares no seed: new handles must start above the file's own.
    std::string text = "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  9\n$HANDLING\n 70\n1\n  0\nENDSEC\n"
                       "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n 70\n1\n  0\nLAYER\n  2\nRAILS\n 70\n0\n"
                       " 62\n1\n  6\nCONTINUOUS\n  0\nENDTAB\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n"
                       "  0\nLINE\n  5\n2\n  8\nRAILS\n 10\n0\n 20\n0\n 11\n1\n 21\n1\n"
                       "  0\nLINE\n  5\n3\n  8\nRAILS\n 10\n1\n 20\n1\n 11\n2\n 21\n2\n  0\nENDSEC\n  0\nEOF\n";
    std::string path = Path("noseed.dxf");
    DwgKitDrawing* d = WriteAndLoad(path, text);
    ASSERT_NE(d, nullptr) << DwgKitLastError() << " " << DwgKitErrorText(DwgKitLastError());
    // The two lines bring handles 2 and 3 with them. Records the loader adds itself need handles
    // too, and a collision would cost one of these entities its place in the index.
    EXPECT_EQ(DwgKitListCount(d->modelSpace), 2u);
    EXPECT_NE(DwgKitIndexLookup(d, DwgKitHandle::FromValue(2)), nullptr);
    EXPECT_GT(d->nextHandle.Value(), 3u);
    DwgKitFreeDrawing(d);
}

TEST_F(DwgKitTest, ProxyEntitiesOfOtherProgramsAreKept)
{
    std::string head = "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1014\n  0\nENDSEC\n"
                       "  0\nSECTION\n  2\nCLASSES\n  0\nCLASS\n  1\nLWPOLYLINE\n  2\nAcDbPolyline\n  3\nx\n 90\n0\n280\n0\n"
                       "281\n1\n  0\nCLASS\n  1\nRAILCURVE\n  2\nRcCurve\n  3\nRails\n 90\n0\n280\n1\n281\n1\n"
                       "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n";
    std::string proxy = "  0\nACAD_PROXY_ENTITY\n  5\n40\n100\nAcDbEntity\n  8\n0\n100\nAcDbProxyEntity\n 90\n498\n"
                        " 91\n%d\n 93\n16\n310\nABCD\n330\n41\n340\n42\n 94\n0\n";
    // Fills in group 91, the class number. Classes are numbered from 500 in the order of the
    // CLASSES section, so LWPOLYLINE is 500 and RAILCURVE is 501.
    auto entity = [&](int number) {
        std::string e = proxy;
        e.replace(e.find("%d"), 2, std::to_string(number));
        return e;
    };
    std::string path = Path("foreign.dxf");
    // Class 501 is the program's own; 500 is a lightweight polyline and cannot hold proxy data.
    DwgKitDrawing* d = WriteAndLoad(path, head + entity(501) + entity(500) + "  0\nENDSEC\n  0\nEOF\n");
    ASSERT_NE(d, nullptr) << DwgKitLastError();
    // The entity of class 500 is dropped without making the load fail.
    ASSERT_EQ(DwgKitListCount(d->modelSpace), 1u);
    DwgKitEntityRecord c;
    DwgKitEntityData data;
    DwgKitEntityRewind(d->modelSpace);
    ASSERT_EQ(DwgKitEntityNext(d->modelSpace, &c, &data), 1);
    // The type is the class number itself, unlike the WIPEOUT above, which gets
    // kDwgKitProxyEntity.
    EXPECT_EQ(c.type, 501);
    // The ids are the handles in groups 330 and 340. The data "ABCD" is two bytes in hex, which
    // makes the 16 bits that group 93 states.
    EXPECT_EQ(data.proxy.idCount, 2);
    EXPECT_EQ(data.proxy.dataBits, 16);
    std::string again = Path("again.dxf");
    ASSERT_EQ(DwgKitSaveDrawing(d, again.c_str(), 1, 6, 0, 6, 1, 1), 1) << DwgKitLastError();
    std::string written = ReadFileText(again);
    EXPECT_NE(written.find("ACAD_PROXY_ENTITY"), std::string::npos);
    EXPECT_NE(written.find("ABCD"), std::string::npos);
    DwgKitFreeDrawing(d);
    d = DwgKitLoadDrawing(again.c_str(), 1);
    ASSERT_NE(d, nullptr) << DwgKitLastError();
    EXPECT_EQ(DwgKitListCount(d->modelSpace), 1u);
    DwgKitFreeDrawing(d);
}
