// A straight piece from arbitrary bytes: its file record at any version and its state record, then
// what a document does next with it (bounds, measures, a split). Every input reads or is refused.

#include "document/CDocInfo.h"
#include "objects/CreateObjectOfKind.h"
#include "objects/TransferContext.h"
#include "objects/WZLayer.h"
#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"
#include "platform/core/MessageBox.h"
#include "track/line/WZLine.h"
#include "track/testsupport/ProgramKinds.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>
#include <string>
#include <unistd.h>

namespace {

void Exercise(WZObject& object)
{
    object.RefreshPlanBounds();
    object.ComputeBoundingSphere(nullptr);
    (void)object.Length3D();
    (void)object.Length2D();
    WZVector3 mid;
    object.GetMidPoint(mid);
    std::unique_ptr<WZObject> rest(object.SplitAt(mid));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // One registry a process: regression runs of several builds share the machine.
    const std::string registry = "/tmp/qvx_line_fuzz-" + std::to_string(::getpid()) + ".registry";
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
    if (state) {
        WZObject* object = nullptr;
        CreateObjectOfKind(bytes.data(), bytes.data() + bytes.size(), WZVector3(), &doc, &object, nullptr);
        std::unique_ptr<WZObject> owned(object);
        if (owned)
            Exercise(*owned);
        return 0;
    }
    CMemFile memory(bytes.data(), static_cast<UINT>(bytes.size()));
    qvx::TransferContext transfer(&doc);
    transfer.mFileVersion = version;
    WZLine line;
    try {
        CArchive ar(&memory, CArchive::load);
        ar.SetContext(&transfer);
        line.Serialize(ar);
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
    Exercise(line);
    return 0;
}
