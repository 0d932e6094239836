/*
 * Exercises the in-memory drawing database: default records, handles, table order, entity storage,
 * version limits, external references and dimension overrides. Each test builds a new drawing,
 * changes it through the toolkit's calls, and then checks both the stored records and the error
 * number left by refused calls. Handles tie the parts together: a record takes its handle before
 * it is added, and other records find it by that handle. The test frees each drawing itself.
 */
#include "DwgKitTestSupport.h"

#include "dwgkit/core/DwgKitUtil.h"

namespace {

// Names come out in list order, so comparing the result also checks where records were inserted.
std::vector<std::string> LinetypeNames(DwgKitDrawing* d)
{
    std::vector<std::string> names;
    for (DwgKitListNode* n = d->linetypes->first; n; n = n->next)
        names.push_back(DwgKitNodeRecord<DwgKitLinetypeRecord>(n).name);
    return names;
}

std::vector<std::string> BlockNames(DwgKitDrawing* d)
{
    std::vector<std::string> names;
    for (DwgKitListNode* n = d->blockHeaders->first; n; n = n->next)
        names.push_back(DwgKitNodeRecord<DwgKitBlockHeaderRecord>(n).name);
    return names;
}

} // namespace

TEST_F(DwgKitTest, NewDrawingHasDefaultRecordsAndHandles)
{
    DwgKitDrawing* d = DwgKitNewDrawing(nullptr);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(LinetypeNames(d), (std::vector<std::string>{"CONTINUOUS", "BYBLOCK", "BYLAYER"}));
    EXPECT_EQ(BlockNames(d), (std::vector<std::string>{"*MODEL_SPACE", "*PAPER_SPACE"}));
    EXPECT_EQ(DwgKitLayerCount(d), 1u);
    DwgKitLayerRecord layer;
    DwgKitLayerRewind(d);
    ASSERT_EQ(DwgKitLayerNext(d, &layer), 1);
    EXPECT_STREQ(layer.name, "0");
    DwgKitLinetypeRecord lt;
    // The layer refers to its linetype by handle, so this lookup proves that the default records
    // are linked to each other.
    ASSERT_EQ(DwgKitFindLinetypeByHandle(d, layer.linetype, &lt), 1);
    EXPECT_STREQ(lt.name, "CONTINUOUS");
    EXPECT_EQ(DwgKitClassCount(d), 15u);
    EXPECT_EQ(DwgKitLwPolylineTypeCode(d), 500);
    EXPECT_EQ(DwgKitObjectCount(d), 4u);
    // Handles start at 1 and the seed is the next free one.
    EXPECT_EQ(d->tableControl[0].Value(), 1u);
    EXPECT_EQ(d->header->HANDSEED, d->nextHandle);
    // The seed must not be in use yet, or the next record added would collide with an existing
    // one.
    EXPECT_EQ(DwgKitIndexLookup(d, d->nextHandle), nullptr);
    DwgKitFreeDrawing(d);
}

TEST_F(DwgKitTest, NewDrawingWithPresetsStartsAboveThem)
{
    DwgKitHandle presets[28];
    // The presets are 3 apart and end at 0x100 + 81 = 0x151. New handles have to start above that,
    // not in the gaps between presets.
    for (int i = 0; i < 28; ++i)
        presets[i] = DwgKitHandle::FromValue(0x100 + i * 3);
    DwgKitDrawing* d = DwgKitNewDrawing(presets);
    ASSERT_NE(d, nullptr);
    EXPECT_GT(d->nextHandle.Value(), presets[27].Value());
    // Slot 24, here 0x148, is the one that becomes the named object dictionary.
    EXPECT_EQ(d->namedObjectDict, presets[24]);
    DwgKitFreeDrawing(d);
}

TEST_F(DwgKitTest, TableOrderingAndErrors)
{
    DwgKitDrawing* d = DwgKitNewDrawing(nullptr);
    DwgKitBlockHeaderRecord block;
    DwgKitSetText(block.name, "TURNOUT");
    DwgKitNextHandle(d, &block.handle);
    ASSERT_EQ(DwgKitAddBlockHeader(d, &block), 1);
    // A new block is listed ahead of the two layout spaces, not after them.
    EXPECT_EQ(BlockNames(d), (std::vector<std::string>{"TURNOUT", "*MODEL_SPACE", "*PAPER_SPACE"}));
    // The same handle twice is refused with 171.
    ASSERT_EQ(DwgKitAddBlockHeader(d, &block), 0);
    EXPECT_EQ(DwgKitLastError(), 171);

    DwgKitHandle h;
    EXPECT_EQ(DwgKitFindLayerByName(d, "0", &h), 1);
    EXPECT_EQ(DwgKitFindLayerByName(d, "layer0", &h), 0);
    EXPECT_EQ(DwgKitDeleteLayer(d, DwgKitHandle::FromValue(0xFFFF)), 0);
    EXPECT_EQ(DwgKitLastError(), 91);

    DwgKitLayerRecord off;
    DwgKitLayerDefaults(d, &off);
    DwgKitSetText(off.name, "HIDDEN");
    // A negative colour marks a layer as off while keeping the number, so switching it on later
    // gives 7 again.
    off.colour = -7;
    DwgKitNextHandle(d, &off.handle);
    DwgKitAddLayer(d, &off);
    uint8_t on, frozen, frozenNew, locked;
    ASSERT_EQ(DwgKitLayerStateByHandle(d, off.handle, &on, &frozen, &frozenNew, &locked), 1);
    EXPECT_EQ(on, 0);
    // The two 0xFF arguments do not set the frozen flags: afterwards only 4, the locked flag, is
    // present.
    DwgKitSetLayerState(d, off.handle, 1, 0xFF, 0xFF, 1);
    DwgKitLayerRecord back;
    DwgKitFindLayerByHandle(d, off.handle, &back);
    EXPECT_EQ(back.colour, 7);
    EXPECT_EQ(back.flags, 4);
    DwgKitFreeDrawing(d);
}

TEST_F(DwgKitTest, EntitiesPackUnpackAndErrors)
{
    DwgKitDrawing* d = DwgKitNewDrawing(nullptr);
    DwgKitEntityRecord c;
    DwgKitEntityData data;
    c.type = kDwgKitLine;
    DwgKitEntityDefaults(d, &c, &data);
    data.line.start = {1, 2, 3};
    data.line.end = {4, 5, 6};
    DwgKitNextHandle(d, &c.handle);
    DwgKitEntityNode* node = DwgKitPackEntity(d, &c, &data);
    // An entity with every common field at its default stores no optional field.
    EXPECT_EQ(node->Bytes()[11], 0);
    DwgKitEntityRecord c2;
    DwgKitEntityData data2;
    ASSERT_EQ(DwgKitUnpackEntity(node, &c2, &data2), 1);
    EXPECT_EQ(c2.handle, c.handle);
    EXPECT_EQ(c2.layer, c.layer);
    // The extrusion was at its default and so not stored; unpacking has to supply it again.
    EXPECT_EQ(c2.extrusion.z, 1);
    EXPECT_EQ(data2.line.end.z, 6);
    // The packed node was never added to a drawing, so the test owns it and deletes it.
    delete node;

    c.type = kDwgKitInsert;
    DwgKitEntityDefaults(d, &c, &data);
    EXPECT_EQ(data.insert.xScale, 1);
    EXPECT_EQ(data.insert.columnCount, 1);
    // No block has this handle, so the insert must be refused.
    data.insert.block = DwgKitHandle::FromValue(0xABCDEF);
    DwgKitNextHandle(d, &c.handle);
    EXPECT_EQ(DwgKitAddEntity(d, d->modelSpace, &c, &data), 0);
    EXPECT_EQ(DwgKitLastError(), 231);
    // A refused entity must leave no trace in the handle index, although its handle has been used
    // up.
    EXPECT_EQ(DwgKitIndexLookup(d, c.handle), nullptr);

    // A missing list and a handle that is not in the list are told apart by errors 150 and 151.
    EXPECT_EQ(DwgKitDeleteEntity(d, nullptr, c.handle, 1), 0);
    EXPECT_EQ(DwgKitLastError(), 150);
    EXPECT_EQ(DwgKitDeleteEntity(d, d->modelSpace, c.handle, 1), 0);
    EXPECT_EQ(DwgKitLastError(), 151);
    DwgKitFreeDrawing(d);
}

TEST_F(DwgKitTest, EntityFilterByVersion)
{
    DwgKitDrawing* d = DwgKitNewDrawing(nullptr);
    DwgKitEntityRecord c;
    DwgKitEntityData data;
    c.type = kDwgKitEllipse;
    // For the first three types the two checks sit on either side of the first version that has
    // the type: 5 for the ellipse, 1 for the 3D face, 4 for the viewport.
    EXPECT_EQ(DwgKitEntityFitsVersion(&c, &data, d, 4), 0);
    EXPECT_EQ(DwgKitEntityFitsVersion(&c, &data, d, 5), 1);
    c.type = kDwgKit3dFace;
    EXPECT_EQ(DwgKitEntityFitsVersion(&c, &data, d, 0), 0);
    EXPECT_EQ(DwgKitEntityFitsVersion(&c, &data, d, 1), 1);
    c.type = kDwgKitViewport;
    EXPECT_EQ(DwgKitEntityFitsVersion(&c, &data, d, 3), 0);
    EXPECT_EQ(DwgKitEntityFitsVersion(&c, &data, d, 4), 1);
    c.type = DwgKitLwPolylineTypeCode(d);
    // The lightweight polyline is accepted even for version 0.
    EXPECT_EQ(DwgKitEntityFitsVersion(&c, &data, d, 0), 1);
    DwgKitFreeDrawing(d);
}

TEST_F(DwgKitTest, PaperSpaceViewportsAreListed)
{
    DwgKitDrawing* d = DwgKitNewDrawing(nullptr);
    DwgKitEntityRecord c;
    DwgKitEntityData data;
    c.type = kDwgKitViewport;
    DwgKitEntityDefaults(d, &c, &data);
    // The flag goes together with adding to the paper space list below.
    c.flags |= kDwgKitEntityPaperSpace;
    DwgKitNextHandle(d, &c.handle);
    ASSERT_EQ(DwgKitAddEntity(d, d->paperSpace, &c, &data), 1);
    EXPECT_EQ(DwgKitListCount(d->vpEntities), 1u);
    // The version is changed only for this query; nothing is saved.
    d->version = 4;
    EXPECT_EQ(DwgKitHasVportEntityHeaders(d), 1);
    ASSERT_EQ(DwgKitDeleteEntity(d, d->paperSpace, c.handle, 1), 1);
    EXPECT_EQ(DwgKitListCount(d->vpEntities), 0u);
    DwgKitFreeDrawing(d);
}

TEST_F(DwgKitTest, ExternalReferenceBlocksRecordTheirInserts)
{
    DwgKitDrawing* d = DwgKitNewDrawing(nullptr);
    DwgKitHandle xref;
    ASSERT_EQ(DwgKitCreateXrefBlock(d, "plans/station.dwg", "STATION", 0, &xref), 1) << DwgKitLastError();
    // The block holds two entities before anything is drawn in it.
    EXPECT_EQ(DwgKitBlockEntityCount(d, xref), 2u);
    DwgKitEntityRecord c;
    DwgKitEntityData data;
    c.type = kDwgKitInsert;
    DwgKitEntityDefaults(d, &c, &data);
    data.insert.block = xref;
    DwgKitNextHandle(d, &c.handle);
    ASSERT_EQ(DwgKitAddEntity(d, d->modelSpace, &c, &data), 1);
    DwgKitBlockHeaderRecord header;
    ASSERT_EQ(DwgKitFindBlockHeaderByHandle(d, xref, &header), 1);
    // 68 is 64 + 4.
    EXPECT_EQ(header.flags, 68);
    DwgKitObjectRecord o;
    DwgKitObjectData od;
    // The references are reached in steps: the block header's second handle leads to a dictionary,
    // its first item ACAD_BLKREFS leads to another object, and that one lists the inserts.
    ASSERT_EQ(DwgKitFindObjectByHandle(d, header.secondHandle, &o, &od), 1);
    DwgKitBlobCursor* cur = DwgKitBlobOpenRead(od.items);
    DwgKitDicItem item;
    ASSERT_EQ(DwgKitBlobReadDicItem(cur, &item), 1);
    DwgKitBlobClose(cur);
    EXPECT_STREQ(item.name, "ACAD_BLKREFS");
    ASSERT_EQ(DwgKitFindObjectByHandle(d, item.handle, &o, &od), 1);
    EXPECT_EQ(od.idCount, 1);
    // Loaded from R12, the block gets its references again.
    std::string path = Path("xref.dxf");
    ASSERT_EQ(DwgKitSaveDrawing(d, path.c_str(), 1, 4, 0, 6, 1, 1), 1) << DwgKitLastError();
    DwgKitFreeDrawing(d);
    DwgKitDrawing* back = DwgKitLoadDrawing(path.c_str(), 1);
    ASSERT_NE(back, nullptr) << DwgKitLastError();
    DwgKitHandle found;
    // The block is looked up by name again, since the old drawing and its handles are gone.
    ASSERT_EQ(DwgKitFindBlockHeader(back, "STATION", &found), 1);
    ASSERT_EQ(DwgKitFindBlockHeaderByHandle(back, found, &header), 1);
    ASSERT_EQ(DwgKitFindObjectByHandle(back, header.secondHandle, &o, &od), 1);
    cur = DwgKitBlobOpenRead(od.items);
    ASSERT_EQ(DwgKitBlobReadDicItem(cur, &item), 1);
    DwgKitBlobClose(cur);
    ASSERT_EQ(DwgKitFindObjectByHandle(back, item.handle, &o, &od), 1);
    EXPECT_EQ(od.idCount, 1);
    DwgKitFreeDrawing(back);
}

TEST_F(DwgKitTest, DimensionOverridesOfALeader)
{
    DwgKitDrawing* d = DwgKitNewDrawing(nullptr);
    DwgKitEntityRecord c;
    DwgKitEntityData data;
    c.type = kDwgKitLeader;
    DwgKitEntityDefaults(d, &c, &data);
    DwgKitHandle acad;
    ASSERT_EQ(DwgKitFindRegAppByName(d, "ACAD", &acad), 1);
    DwgKitDimValues values;
    ASSERT_EQ(DwgKitResolveDimensionStyle(d, &c, &values, data.leader.dimStyle), 1);
    // Without extended data the value comes from the dimension style itself.
    EXPECT_EQ(values.arrowSize, 0.18);
    c.xdata = DwgKitBlobNew();
    DwgKitBlobCursor* cur = DwgKitBlobOpenWrite(c.xdata);
    // Copies raw bytes into the item. For texts the length includes the closing zero, hence 7 for
    // DSTYLE and 5 for _DOT.
    auto put = [&](int16_t code, const void* v, size_t n) {
        DwgKitEedItem item;
        item.code = code;
        std::memcpy(item.value, v, n);
        DwgKitBlobWriteEedItem(cur, &item);
    };
    // The first three are the numbers of the dimension settings to override. In the data each
    // number is followed by its value: 41 by 0.5, 173 by 1 and 7 by the block name.
    int16_t asz = 41, sah = 173, blk2 = 7, one = 1;
    double size = 0.5;
    uint8_t open = 0, close = 1;
    put(1001, acad.b, 8);
    put(1000, "DSTYLE", 7);
    // The pairs must lie between an opening 0 and a closing 1, after the DSTYLE mark.
    put(1002, &open, 1);
    put(1070, &asz, 2);
    put(1040, &size, 8);
    put(1070, &sah, 2);
    put(1070, &one, 2);
    put(1070, &blk2, 2);
    put(1000, "_DOT", 5);
    put(1002, &close, 1);
    DwgKitBlobClose(cur);
    ASSERT_EQ(DwgKitResolveDimensionStyle(d, &c, &values, data.leader.dimStyle), 1);
    EXPECT_EQ(values.arrowSize, 0.5);
    EXPECT_STREQ(values.arrowBlock, "_DOT");
    EXPECT_EQ(values.arrowCode, 3);
    // The entity was never added, so its extended data still belongs to the test.
    DwgKitBlobFree(c.xdata);
    c.xdata = nullptr;
    // With no style to start from, nothing can be resolved and the call fails.
    EXPECT_EQ(DwgKitResolveDimensionStyle(d, &c, &values, DwgKitHandle()), 0);
    DwgKitFreeDrawing(d);
}
