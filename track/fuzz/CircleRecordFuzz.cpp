// Feeds arbitrary bytes to the circle and helix readers: as state records (undo, clipboard) and as
// file records; whatever is read is then bounded, measured and cut into drawing points.

#include "document/CDocInfo.h"
#include "objects/CreateObjectOfKind.h"
#include "objects/TransferContext.h"
#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"
#include "track/circle/WZHelix.h"
#include "track/testsupport/ProgramKinds.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// Runs a decoded circle or helix through its geometry calls, with the point from ClosestPoint3D
// handed on to ParameterOfPoint. Results are discarded, because the calls only have to survive
// whatever values were read.
void Exercise(WZCircle& c)
{
    c.RefreshPlanBounds();
    WZVector3 p;
    c.ClosestPoint3D(p, WZVector3(1.0, 2.0, 3.0));
    (void)c.Length3D();
    (void)c.ParameterOfPoint(p);
    CDrawContext view;
    (void)c.SegmentPoints(view, true);
    if (auto* helix = dynamic_cast<WZHelix*>(&c))
        (void)helix->PathPoints();
}

void ReadFile(CDocInfo& doc, const std::uint8_t* data, std::size_t size, bool helix)
{
    std::unique_ptr<WZCircle> c(helix ? new WZHelix() : new WZCircle());
    // The input is const, so the memory file gets a private copy. The spare byte keeps the
    // allocation non-empty for size 0 and is not part of the file.
    std::unique_ptr<BYTE[]> copy(new BYTE[size + 1]);
    std::copy(data, data + size, copy.get());
    CMemFile memory(copy.get(), static_cast<UINT>(size));
    qvx::TransferContext transfer(&doc);
    try {
        CArchive ar(&memory, CArchive::load);
        ar.SetContext(&transfer);
        c->Serialize(ar);
    } catch (CException* e) {
        // A refused record ends here, and the half-read piece is destroyed without being
        // exercised.
        e->Delete();
        return;
    }
    Exercise(*c);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // libFuzzer calls this once before the first input, so the kinds are registered before
    // CreateObjectOfKind is used.
    qvx::test::RegisterKindsForTests();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CDocInfo doc;
    for (int kind : {qvx::kKindCircle, qvx::kKindHelix}) {
        ByteBuffer record;
        // The kind and two zeros are put in front of the input, so the fuzzed bytes begin after
        // this fixed header.
        record.PushInt(kind);
        record.PushInt(0);
        record.PushInt(0);
        record.PushBytes(static_cast<UINT>(size), data);
        WZObject* object = nullptr;
        CreateObjectOfKind(record.GetData(), record.GetData() + record.GetLength(), WZVector3(), nullptr, &object,
                           nullptr);
        // Takes ownership before the cast, so an object of another type is freed as well. A null
        // object simply fails the cast.
        std::unique_ptr<WZObject> owner(object);
        if (auto* c = dynamic_cast<WZCircle*>(object))
            Exercise(*c);
        ReadFile(doc, data, size, kind == qvx::kKindHelix);
    }
    return 0;
}
