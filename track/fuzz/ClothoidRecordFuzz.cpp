// Feeds arbitrary bytes to the clothoid reader: as a state record (undo, clipboard) and as a file
// record; whatever is read is then bounded, measured, cut into pieces and searched.

#include "document/CDocInfo.h"
#include "objects/CreateObjectOfKind.h"
#include "objects/TransferContext.h"
#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"
#include "track/clothoid/WZClothoid.h"
#include "track/testsupport/ProgramKinds.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// Puts a decoded clothoid through bounds, measures, point queries and cutting. The point from
// ClosestPoint3D feeds both ParameterOfPoint and IsPointInside, and the state and file paths share
// this routine.
void Exercise(WZClothoid& c)
{
    c.RefreshPlanBounds();
    WZVector3 p;
    c.ClosestPoint3D(p, WZVector3(1.0, 2.0, 3.0));
    (void)c.Length3D();
    (void)c.ParameterOfPoint(p);
    (void)c.IsPointInside(p);
    // Null makes the clothoid work on its own sphere instead of growing a caller's.
    c.ComputeBoundingSphere(nullptr);
    (void)c.PiecePoints(16);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qvx::test::RegisterKindsForTests();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CDocInfo doc;
    ByteBuffer record;
    // A fixed header of kind and two zeros precedes the input, so mutations only affect what
    // follows it.
    record.PushInt(qvx::kKindClothoid);
    record.PushInt(0);
    record.PushInt(0);
    record.PushBytes(static_cast<UINT>(size), data);
    WZObject* object = nullptr;
    CreateObjectOfKind(record.GetData(), record.GetData() + record.GetLength(), WZVector3(), nullptr, &object, nullptr);
    std::unique_ptr<WZObject> owner(object);
    if (auto* c = dynamic_cast<WZClothoid*>(object))
        Exercise(*c);

    // The same bytes are read again as a file record into a fresh object, whether or not the state
    // record produced one.
    auto c = std::make_unique<WZClothoid>();
    std::unique_ptr<BYTE[]> copy(new BYTE[size + 1]);
    std::copy(data, data + size, copy.get());
    CMemFile memory(copy.get(), static_cast<UINT>(size));
    qvx::TransferContext transfer(&doc);
    try {
        // Declared inside the try block, so the archive is gone before the memory file and buffer
        // it reads from.
        CArchive ar(&memory, CArchive::load);
        ar.SetContext(&transfer);
        c->Serialize(ar);
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
    Exercise(*c);
    return 0;
}
