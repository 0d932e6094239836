// Feeds arbitrary bytes to the route reader: as a state record (undo, clipboard) and as a file
// record; whatever is read is built into pieces, bounded and searched.

#include "document/CDocInfo.h"
#include "objects/CreateObjectOfKind.h"
#include "objects/TransferContext.h"
#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"
#include "track/route/WZTrack.h"
#include "track/testsupport/ProgramKinds.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// Builds a decoded route's pieces before bounding, searching and measuring it, so the later calls
// run after the build. The path is finally sampled at half its length fraction, and the results
// are dropped.
void Exercise(WZTrack& route)
{
    route.BuildPieces();
    route.RefreshPlanBounds();
    WZVector3 p;
    route.NearestPointOnObject(p, WZVector3(1.0, 2.0, 0.0));
    (void)route.GetTrackLength();
    (void)route.GetPath().PointAtFraction(0.5);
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
    record.PushInt(qvx::kKindTrack);
    record.PushInt(0);
    record.PushInt(0);
    record.PushBytes(static_cast<UINT>(size), data);
    WZObject* object = nullptr;
    // No document is passed here, while the file path below constructs its route with one, so both
    // situations are exercised.
    CreateObjectOfKind(record.GetData(), record.GetData() + record.GetLength(), WZVector3(), nullptr, &object, nullptr);
    std::unique_ptr<WZObject> owner(object);
    if (auto* route = dynamic_cast<WZTrack*>(object))
        Exercise(*route);

    auto route = std::make_unique<WZTrack>(&doc);
    std::unique_ptr<BYTE[]> copy(new BYTE[size + 1]);
    // Copied because the memory file takes a writable buffer and the fuzzer's input must stay
    // unchanged.
    std::copy(data, data + size, copy.get());
    CMemFile memory(copy.get(), static_cast<UINT>(size));
    qvx::TransferContext transfer(&doc);
    try {
        CArchive ar(&memory, CArchive::load);
        // The context has to be attached before Serialize, which receives nothing but the archive.
        ar.SetContext(&transfer);
        route->Serialize(ar);
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
    // Reached only when Serialize returned without throwing a CException.
    Exercise(*route);
    return 0;
}
