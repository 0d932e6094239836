// A spline from arbitrary bytes: its file record at any version and its state record, then what a
// document does next with it (rebuild, bounds, sampling, measures, nearest points). Every input reads
// or is refused.

#include "document/CDocInfo.h"
#include "objects/CreateObjectOfKind.h"
#include "objects/TransferContext.h"
#include "objects/WZLayer.h"
#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"
#include "platform/core/MessageBox.h"
#include "track/spline/WZSpline.h"
#include "track/testsupport/ProgramKinds.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>
#include <string>
#include <unistd.h>

namespace {

void Exercise(WZObject& object, const CDrawContext& view)
{
    object.GetBounds(view);
    object.ComputeBoundingSphere(nullptr);
    (void)object.Length3D();
    WZVector3 centre;
    object.GetCenter(centre);
    WZVector3 nearest;
    object.NearestPointOnObject(nearest, centre + WZVector3(0.1, 0.1, 0.0));
    (void)object.GetEndAngle(FALSE);
    if (auto* spline = dynamic_cast<WZSpline*>(&object))
        (void)spline->SampleCurve(16.0, true);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // One registry a process: regression runs of several builds share the machine.
    const std::string registry = "/tmp/qvx_spline_fuzz-" + std::to_string(::getpid()) + ".registry";
    ::setenv("QVX_REGISTRY", registry.c_str(), 1);
    qvx::SetMessageBoxHook([](const qvx::MessageBoxRequest&) { return IDOK; });
    qvx::test::RegisterKindsForTests();
    return 0;
}

// Input: a 16-bit file version, a mode byte (even: file record, odd: state record), the record.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    const int version = (data[0] | (data[1] << 8)) % 260;
    const bool state = (data[2] & 1) != 0;
    std::vector<BYTE> bytes(data + 3, data + size);
    CDocInfo doc;
    auto* layer = new WZLayer(&doc);
    doc.AddLayer(nullptr, layer, true);
    doc.SetCurrentLayer(layer);
    CDrawContext view;
    view.mZoom = 100.0;
    if (state) {
        WZObject* object = nullptr;
        CreateObjectOfKind(bytes.data(), bytes.data() + bytes.size(), WZVector3(), &doc, &object, nullptr);
        std::unique_ptr<WZObject> owned(object);
        if (owned)
            Exercise(*owned, view);
        return 0;
    }
    CMemFile memory(bytes.data(), static_cast<UINT>(bytes.size()));
    qvx::TransferContext transfer(&doc);
    transfer.mFileVersion = version;
    WZSpline spline(&doc, qvx::spline::kRounded);
    try {
        CArchive ar(&memory, CArchive::load);
        ar.SetContext(&transfer);
        spline.Serialize(ar);
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
    Exercise(spline, view);
    return 0;
}
