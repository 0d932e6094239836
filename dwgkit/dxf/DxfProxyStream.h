// Entities and objects of classes the toolkit does not model are kept as an object stream (the
// bit-coded groups of the DXF record) with their object references, and written back from it.
#pragma once

#include "dwgkit/dwg/DwgKitBitWriter.h"

#include <vector>

struct DwgKitProxyStream {
    DwgKitBitWriter writer;
    DwgKitBlob* ids = nullptr;
    int32_t idCount = 0;
    DwgKitBlob* graphics = nullptr;
};

// Starts a stream with the item kind (498 entity, 499 object) and the class number.
void DwgKitDxfBeginProxyStream(DwgKitProxyStream& s, int32_t kind, int16_t classNumber);
// Adds the current group (and, for points and graphics, the groups that belong to it).
void DwgKitDxfStreamGroup(DwgKitDrawing* d, DwgKitProxyStream& s);
// Ends the stream and returns it as a blob; bitsOut is its length in bits.
DwgKitBlob* DwgKitDxfFinishProxyStream(DwgKitProxyStream& s, int32_t* bitsOut);
// The class number stored at the start of a stream, or 0.
int16_t DwgKitProxyStreamClass(const DwgKitBlob* stream);
// Writes the groups held in a stream; handles of references come from the id blob.
int DwgKitDxfReplayProxyStream(DwgKitDrawing* out, const DwgKitBlob* stream, const DwgKitBlob* ids);
// Appends the handles a stream holds as owned items (groups 350 and 360), as a dictionary's stream does.
void DwgKitProxyStreamOwned(const DwgKitBlob* stream, const DwgKitBlob* ids, std::vector<DwgKitHandle>& out);
