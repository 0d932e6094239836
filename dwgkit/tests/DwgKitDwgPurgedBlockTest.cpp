// A purged block of a DWG file before R13 keeps its entry in the block table, marked erased, and its
// definition in the blocks section. The drawing is what the live entries reach: the definition left
// behind is not loaded (a reader that walks the blocks section from end to end counts its entities).
#include "DwgKitTestSupport.h"

#include "dwgkit/core/DwgKitUtil.h"
#include "dwgkit/dwg/DwgKitBitWriter.h"
#include "dwgkit/dwg/DwgR12Header.h"

namespace {

void AddGoneEntity(DwgKitDrawing* d, DwgKitRecordList* list, int16_t type, const char* blockName = "")
{
    DwgKitEntityRecord c;
    DwgKitEntityData data;
    c.type = type;
    DwgKitEntityDefaults(d, &c, &data);
    DwgKitNextHandle(d, &c.handle);
    if (type == kDwgKitBlock)
        DwgKitSetText(data.block.name, blockName);
    if (type == kDwgKitAttdef) {
        data.attrib.height = 0.3;
        DwgKitSetText(data.tag, "NAME");
        DwgKitSetText(data.prompt, "Name");
    }
    if (type == kDwgKitLine)
        data.line.end = {1, 1, 0};
    ASSERT_EQ(DwgKitAddEntity(d, list, &c, &data), 1) << type << " " << DwgKitLastError();
}

// One line in model space and the block GONE (an attribute definition and a line), inserted nowhere.
DrawingPtr BuildDrawing()
{
    DrawingPtr d(DwgKitNewDrawing(nullptr));
    DwgKitBlockHeaderRecord block;
    DwgKitSetText(block.name, "GONE");
    DwgKitNextHandle(d.get(), &block.handle);
    DwgKitAddBlockHeader(d.get(), &block);
    DwgKitRecordList* list = DwgKitBlockEntityList(d.get(), block.handle);
    AddGoneEntity(d.get(), list, kDwgKitBlock, "GONE");
    AddGoneEntity(d.get(), list, kDwgKitAttdef);
    AddGoneEntity(d.get(), list, kDwgKitLine);
    AddGoneEntity(d.get(), list, kDwgKitEndblk);
    AddGoneEntity(d.get(), d->modelSpace, kDwgKitLine);
    return d;
}

// Marks the first block-table entry erased, as a purge leaves it; AC1009 entries end with their CRC.
void EraseFirstBlockEntry(std::vector<uint8_t>& file, int version)
{
    const uint32_t start = LongAt(file, kR12TableEntryOffset[kR12Block] + 6);
    const auto size = static_cast<size_t>(kR12RecordSize[kR12Block][version]);
    ASSERT_LE(start + size, file.size());
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(file.data() + start + 1)), "GONE");
    file[start] |= 0x80;
    if (version == kDwgKitAC1009)
        DwgKitStoreCrc(file.data() + start, size, kR12RecordCrcXor[kR12Block]);
}

} // namespace

TEST_F(DwgKitTest, PurgedBlockDefinitionsLeftInTheFileAreNotLoaded)
{
    for (const int version : {kDwgKitAC1006, kDwgKitAC1009}) {
        SCOPED_TRACE(DwgKitVersionTag(version));
        DrawingPtr d = BuildDrawing();
        ASSERT_NE(d, nullptr);
        const std::string path = Path("purged.dwg");
        ASSERT_EQ(DwgKitSaveDrawing(d.get(), path.c_str(), kDwgKitDwg, version, 0, 6, 1, 1), 1) << DwgKitLastError();
        std::vector<uint8_t> file = ReadFileBytes(path);
        DrawingPtr live(DwgKitLoadDrawingFromMemory(file.data(), file.size()));
        ASSERT_NE(live, nullptr) << DwgKitLastError();
        DwgKitHandle found;
        EXPECT_EQ(DwgKitFindBlockHeader(live.get(), "GONE", &found), 1);

        EraseFirstBlockEntry(file, version);
        DrawingPtr purged(DwgKitLoadDrawingFromMemory(file.data(), file.size()));
        ASSERT_NE(purged, nullptr) << DwgKitLastError();
        EXPECT_EQ(DwgKitFindBlockHeader(purged.get(), "GONE", &found), 0);
        EXPECT_EQ(DwgKitListCount(purged->modelSpace), 1u);
        uint32_t blockEntities = 0;
        for (DwgKitListNode* n = purged->blockHeaders->first; n; n = n->next) {
            const auto& b = DwgKitNodeRecord<DwgKitBlockHeaderRecord>(n);
            if (b.entities != purged->modelSpace && b.entities != purged->paperSpace)
                blockEntities += DwgKitListCount(b.entities);
        }
        EXPECT_EQ(blockEntities, 0u);
    }
}
