// Feeds arbitrary bytes to the connection curve's readers: as a state record (undo, clipboard) and
// as a file record; whatever is read is then solved, bounded, measured, searched and walked.

#include "document/CDocInfo.h"
#include "objects/CreateObjectOfKind.h"
#include "objects/TransferContext.h"
#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"
#include "track/curve/CurveWalk.h"
#include "track/curve/WZCurve.h"
#include "track/testsupport/ProgramKinds.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// Puts a decoded curve through bounds, nearest point, measures and a walk. Bounds are refreshed
// before anything is asked of the curve, and the point found by NearestPointOnObject goes on to
// ParameterOfPoint.
void Exercise(WZCurve& c)
{
    c.RefreshPlanBounds();
    c.ComputeBoundingSphere(nullptr);
    WZVector3 p;
    c.NearestPointOnObject(p, WZVector3(1.0, 2.0, 3.0));
    (void)c.ParameterOfPoint(p);
    (void)c.Length3D();
    (void)c.GetEndAngle(TRUE);
    (void)qvx::curve::WalkCurve(c, 16.0, true);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Must come before the first input, since the state path creates its object by kind.
    qvx::test::RegisterKindsForTests();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CDocInfo doc;
    ByteBuffer record;
    record.PushInt(qvx::kKindCurve);
    record.PushInt(0);
    record.PushInt(0);
    record.PushBytes(static_cast<UINT>(size), data);
    WZObject* object = nullptr;
    CreateObjectOfKind(record.GetData(), record.GetData() + record.GetLength(), WZVector3(), nullptr, &object, nullptr);
    // Owns the result even if it is not a WZCurve, so each run frees what it created.
    std::unique_ptr<WZObject> owner(object);
    if (auto* c = dynamic_cast<WZCurve*>(object))
        Exercise(*c);

    auto c = std::make_unique<WZCurve>();
    // One byte more than needed, so an empty input still gets a real buffer. The file length below
    // remains the input size.
    std::unique_ptr<BYTE[]> copy(new BYTE[size + 1]);
    std::copy(data, data + size, copy.get());
    CMemFile memory(copy.get(), static_cast<UINT>(size));
    qvx::TransferContext transfer(&doc);
    try {
        CArchive ar(&memory, CArchive::load);
        ar.SetContext(&transfer);
        c->Serialize(ar);
    } catch (CException* e) {
        e->Delete();
        // Refusal is a normal outcome: the exception is freed, the partly read curve is skipped,
        // and 0 lets libFuzzer keep the input in its corpus.
        return 0;
    }
    Exercise(*c);
    return 0;
}
