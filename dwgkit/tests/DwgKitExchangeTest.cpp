// Drawings as other programs write them (fixture files in data/): what loads from them and what our
// files keep of them.
#include "DwgKitTestSupport.h"

#include "dwgkit/core/DwgKitUtil.h"
#include "dwgkit/dxf/DxfWriter.h"

#include <map>

namespace {

std::string Fixture(const char* name) { return std::string(DWGKIT_TEST_DIR) + "/data/" + name; }

// Walks the nodes directly, so the list's own reading position does not move and a null list gives
// an empty result. The records point to data such as xdata and proxy streams, so use them before
// the drawing is freed.
std::vector<std::pair<DwgKitEntityRecord, DwgKitEntityData>> Entities(DwgKitRecordList* list)
{
    std::vector<std::pair<DwgKitEntityRecord, DwgKitEntityData>> out;
    for (DwgKitListNode* n = list ? list->first : nullptr; n; n = n->next) {
        out.emplace_back();
        DwgKitUnpackEntity(n, &out.back().first, &out.back().second);
    }
    return out;
}

// Each entity of model space: its layer's name and colour, or the kind of the block an INSERT draws.
std::vector<std::string> ModelSpaceByLayer(DwgKitDrawing* d)
{
    // The text holds the entity's type and its layer's colour but not the layer's name. It can
    // therefore be compared across a save that shortens names, while an entity that lands on the
    // wrong layer still shows by the colour.
    std::vector<std::string> out;
    for (auto& [c, data] : Entities(d->modelSpace)) {
        DwgKitLayerRecord layer;
        DwgKitFindLayerByHandle(d, c.layer, &layer);
        std::string s = std::to_string(c.type) + " colour " + std::to_string(layer.colour);
        if (c.type == kDwgKitInsert) {
            auto inside = Entities(DwgKitBlockEntityList(d, data.insert.block));
            // Each block's list also has its BLOCK and ENDBLK records, which say nothing about
            // what is drawn and are left out.
            for (auto& [e, unused] : inside)
                if (e.type != kDwgKitBlock && e.type != kDwgKitEndblk)
                    s += " draws " + std::to_string(e.type);
        }
        out.push_back(s);
    }
    return out;
}

} // namespace

class DwgKitExchange : public DwgKitTest, public ::testing::WithParamInterface<std::tuple<int, int>> {
protected:
    // Returns a new drawing that the caller frees. A failure is only an EXPECT here, since ASSERT
    // needs a void function, so callers check for null themselves.
    DwgKitDrawing* SaveAndLoad(DwgKitDrawing* d)
    {
        // The parameter has the version first, while DwgKitSaveDrawing takes the form first.
        auto [version, form] = GetParam();
        std::string path = Path("out.dxf");
        EXPECT_EQ(DwgKitSaveDrawing(d, path.c_str(), form, version, 0, 6, 1, 1), 1) << DwgKitLastError();
        DwgKitDrawing* back = DwgKitLoadDrawing(path.c_str(), 1);
        EXPECT_NE(back, nullptr) << DwgKitLastError();
        return back;
    }
};

TEST_P(DwgKitExchange, LongAndCaseTwinNamesStaySeparate)
{
    DwgKitDrawing* d = DwgKitLoadDrawing(Fixture("long_names_ac1021.dxf").c_str(), 1);
    ASSERT_NE(d, nullptr) << DwgKitLastError();
    // In memory every name is whole and keeps its spelling.
    std::map<std::string, int> colours;
    for (DwgKitListNode* n = d->layers->first; n; n = n->next)
        colours[DwgKitNodeRecord<DwgKitLayerRecord>(n).name] = DwgKitNodeRecord<DwgKitLayerRecord>(n).colour;
    // These two names differ only in case, so a lookup that ignores case would merge them. The
    // colours tell them apart.
    EXPECT_EQ(colours["Station tracks - north"], 1);
    EXPECT_EQ(colours["Station tracks - NORTH"], 2);
    EXPECT_EQ(colours["Signal layer for the northern station A"], 3);
    EXPECT_EQ(colours["Signal layer for the northern station B"], 4);
    // The literal is split because a hex escape takes in every hex digit that follows: "\xFCd"
    // would be read as one number.
    EXPECT_EQ(colours["Gleise Bahnhof S\xFC"
                      "d - \xDC"
                      "berholungsgleis"],
              5);
    std::vector<std::string> expected = ModelSpaceByLayer(d);
    EXPECT_EQ(expected[2], "1 colour 2");
    EXPECT_EQ(expected[4], "1 colour 4");
    // Both inserts have the same type and layer colour. Only the type drawn inside shows whether
    // each still refers to its own block.
    EXPECT_EQ(expected[8], "14 colour 7 draws 3");
    EXPECT_EQ(expected[9], "14 colour 7 draws 1");

    DwgKitDrawing* back = SaveAndLoad(d);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(ModelSpaceByLayer(back), expected);
    // The shortened application name still carries the line's extended data.
    auto entities = Entities(back->modelSpace);
    // Entity 6 is the line with extended data. The first item of such data is the application,
    // code 1001, held as a handle and not as a name.
    DwgKitBlobCursor* cur = DwgKitBlobOpenRead(entities[6].first.xdata);
    DwgKitEedItem item;
    ASSERT_EQ(DwgKitBlobReadEedItem(cur, &item), 1);
    DwgKitBlobClose(cur);
    EXPECT_EQ(item.code, 1001);
    DwgKitHandle app;
    // The long name is cut to 30 characters and "~1" is added, 32 in all. The item has to refer to
    // the entry with that shortened name.
    EXPECT_EQ(DwgKitFindRegAppByName(back, "QUORVANTIS_TRACK_PLANNING_EXTE~1", &app), 1);
    EXPECT_EQ(item.Handle(), app);
    DwgKitFreeDrawing(back);
    DwgKitFreeDrawing(d);
}

TEST_P(DwgKitExchange, PaperSpaceViewportsGetTheirView)
{
    DwgKitDrawing* d = DwgKitLoadDrawing(Fixture("paper_viewports_ac1015.dxf").c_str(), 1);
    ASSERT_NE(d, nullptr) << DwgKitLastError();
    DwgKitDrawing* back = SaveAndLoad(d);
    ASSERT_NE(back, nullptr) << DwgKitLastError() << " " << DwgKitErrorText(DwgKitLastError());
    int viewports = 0;
    for (auto& [c, data] : Entities(back->paperSpace))
        if (c.type == kDwgKitViewport) {
            ++viewports;
            // A paper space viewport without extended data makes an AC1009 load fail, so the
            // writer has to supply it for version 4.
            EXPECT_NE(c.xdata, nullptr);
        }
    EXPECT_EQ(viewports, 2);
    DwgKitFreeDrawing(back);
    DwgKitFreeDrawing(d);
}

// Three versions times two forms give six runs of each TEST_P. The names use an underscore because
// test names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Versions, DwgKitExchange, ::testing::Combine(::testing::Values(4, 5, 6), ::testing::Values(1, 2)),
                         [](const auto& info) {
                             return std::string(DwgKitVersionTag(std::get<0>(info.param))) +
                                    (std::get<1>(info.param) == 1 ? "_ascii" : "_binary");
                         });

TEST_F(DwgKitTest, ProxyGraphicsSurviveBinaryFiles)
{
    DwgKitDrawing* d = DwgKitLoadDrawing(Fixture("proxy_graphics_ac1014.dxf").c_str(), 1);
    ASSERT_NE(d, nullptr) << DwgKitLastError();
    auto before = Entities(d->modelSpace);
    ASSERT_EQ(before[0].first.type, kDwgKitProxyEntity);
    // Copied once and compared after each save, so the second round also shows that the first left
    // the source drawing unchanged.
    std::vector<uint8_t> graphics = before[0].second.proxy.graphics->bytes;
    ASSERT_EQ(graphics.size(), 40u);
    std::string path = Path("out.dxf");
    // Version 4 is left out, since its files have no class-based entities.
    for (int version : {5, 6}) {
        SCOPED_TRACE(version);
        ASSERT_EQ(DwgKitSaveDrawing(d, path.c_str(), kDwgKitBinaryDxf, version, 0, 6, 1, 1), 1) << DwgKitLastError();
        DwgKitDrawing* back = DwgKitLoadDrawing(path.c_str(), 1);
        ASSERT_NE(back, nullptr) << DwgKitLastError();
        auto after = Entities(back->modelSpace);
        ASSERT_EQ(after.size(), 2u);
        ASSERT_EQ(after[0].first.type, kDwgKitProxyEntity);
        ASSERT_NE(after[0].second.proxy.graphics, nullptr);
        EXPECT_EQ(after[0].second.proxy.graphics->bytes, graphics);
        DwgKitFreeDrawing(back);
    }
    DwgKitFreeDrawing(d);
}

TEST_F(DwgKitTest, TextOfUtf8FilesIsHeldInTheCodePage)
{
    DwgKitDrawing* d = DwgKitLoadDrawing(Fixture("long_names_ac1021.dxf").c_str(), 1);
    ASSERT_NE(d, nullptr) << DwgKitLastError();
    // Each umlaut takes two bytes in UTF-8 but a single one here, so the text in memory is not the
    // file's bytes copied over.
    auto entities = Entities(d->modelSpace);
    ASSERT_EQ(entities[7].first.type, kDwgKitText);
    // ANSI_1252 holds the umlauts and the euro sign; the omega becomes an escape.
    EXPECT_STREQ(entities[7].second.textValue, "Umlaute \xE4\xF6\xFC \xDF und \x80, \\U+03A9");
    DwgKitFreeDrawing(d);
}

TEST_F(DwgKitTest, MtextKeepsItsInsertionPointOverAnEmbeddedObject)
{
    DwgKitDrawing* d = DwgKitLoadDrawing(Fixture("mtext_embedded_ac1027.dxf").c_str(), 1);
    ASSERT_NE(d, nullptr) << DwgKitLastError();
    auto entities = Entities(d->modelSpace);
    ASSERT_EQ(entities[0].first.type, kDwgKitMtext);
    // Exact comparison works because 12.5, 7.25 and 30.0 have no rounding error in binary.
    EXPECT_EQ(entities[0].second.mtext.insertion.x, 12.5);
    EXPECT_EQ(entities[0].second.mtext.insertion.y, 7.25);
    EXPECT_EQ(entities[0].second.mtext.referenceWidth, 30.0);
    DwgKitFreeDrawing(d);
}

TEST_F(DwgKitTest, R12ArrowNamesAndLayoutBlocks)
{
    DwgKitDrawing* d = DwgKitLoadDrawing(Fixture("layout_blocks_ac1009.dxf").c_str(), 1);
    ASSERT_NE(d, nullptr) << DwgKitLastError();
    // DIMBLK "ARCHTICK" is no handle: the seed stays just above the file's handles.
    EXPECT_LT(d->nextHandle.Value(), 0x100u);
    // $MODEL_SPACE and $Paper_Space are the layouts: SIGNAL is the one ordinary block.
    std::vector<std::string> blocks;
    for (DwgKitListNode* n = d->blockHeaders->first; n; n = n->next)
        blocks.push_back(DwgKitNodeRecord<DwgKitBlockHeaderRecord>(n).name);
    // Compares the order too: the layouts come after the ordinary block, under their "*" names in
    // capitals.
    EXPECT_EQ(blocks, (std::vector<std::string>{"SIGNAL", "*MODEL_SPACE", "*PAPER_SPACE"}));
    DwgKitFreeDrawing(d);
}

TEST(DwgKitDxfNames, CutsNeverSplitACharacterOrAnEscape)
{
    // The limit counts bytes. "\U+00E4" is seven long and starts at 2, so a limit of 5 falls
    // inside it and the cut moves back to 2, while 9 keeps it whole. "\M+18140" is treated alike,
    // as are UTF-8 characters of two and three bytes. "\U+zz" lacks the hex digits of an escape,
    // so it is cut like plain text.
    struct Case {
        const char* name;
        size_t max;
        const char* cut;
    } cases[] = {
        {"Station", 32, "Station"},
        {"abcdefgh", 5, "abcde"},
        {"ab\\U+00E4cd", 5, "ab"},
        {"ab\\U+00E4cd", 9, "ab\\U+00E4"},
        {"ab\\M+18140x", 6, "ab"},
        {"ab\xC3\xA4", 3, "ab"},
        {"ab\xE2\x82\xAC", 4, "ab"},
        {"ab\\U+zz", 4, "ab\\U"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DwgKitDxfCutName(c.name, c.max), c.cut);
    }
}
