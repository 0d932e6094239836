// Turnouts from arbitrary bytes: a turnout library line, a turnout's file record at any version and
// its state record, then what a document does next with it (a rebuild, bounds, route ends). Every
// input reads or is refused.

#include "document/CDocInfo.h"
#include "objects/CreateObjectOfKind.h"
#include "objects/ProgramServices.h"
#include "objects/TransferContext.h"
#include "objects/WZLayer.h"
#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"
#include "platform/core/MessageBox.h"
#include "track/turnout/TurnoutLibrary.h"
#include "track/turnout/WZTurnout.h"
#include "track/testsupport/ProgramKinds.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>
#include <string>
#include <unistd.h>

namespace {

void Exercise(WZTurnout& t)
{
    t.Rebuild();
    t.RefreshPlanBounds();
    for (int i = 0; i < 5; ++i)
        (void)t.NextEnd(t.GetRouteEndPoint(i));
    (void)t.HitTest(t.GetStartPoint(), nullptr, TRUE);
    std::unique_ptr<WZObject> copy(t.CreateSame());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // One registry a process: regression runs of several builds share the machine.
    const std::string registry = "/tmp/qvx_turnout_fuzz-" + std::to_string(::getpid()) + ".registry";
    ::setenv("QVX_REGISTRY", registry.c_str(), 1);
    qvx::SetMessageBoxHook([](const qvx::MessageBoxRequest&) { return IDOK; });
    qvx::test::RegisterKindsForTests();
    return 0;
}

// Input: a 16-bit file version, a mode byte (0 library line, 1 file record, 2 state record), the rest.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    const int version = (data[0] | (data[1] << 8)) % 260;
    const int mode = data[2] % 3;
    std::vector<BYTE> bytes(data + 3, data + size);
    if (mode == 0) {
        NullProgramServices services;
        qvx::turnout::LibraryMessages messages(services);
        WZTurnoutData record;
        const std::string_view line(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (qvx::turnout::ParseTurnoutCsvLine(line, 1, record, messages)) {
            WZTurnout t;
            t.Rebuild(&record);
            Exercise(t);
            (void)qvx::turnout::FormatTurnoutCsvLine(record);
        }
        return 0;
    }
    CDocInfo doc;
    auto* layer = new WZLayer(&doc);
    doc.AddLayer(nullptr, layer, true);
    doc.SetCurrentLayer(layer);
    if (mode == 2) {
        WZObject* object = nullptr;
        CreateObjectOfKind(bytes.data(), bytes.data() + bytes.size(), WZVector3(), &doc, &object, nullptr);
        std::unique_ptr<WZObject> owned(object);
        if (auto* t = dynamic_cast<WZTurnout*>(owned.get()))
            Exercise(*t);
        return 0;
    }
    CMemFile memory(bytes.data(), static_cast<UINT>(bytes.size()));
    qvx::TransferContext transfer(&doc);
    transfer.mFileVersion = version;
    WZTurnout turnout;
    try {
        CArchive ar(&memory, CArchive::load);
        ar.SetContext(&transfer);
        turnout.Serialize(ar);
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
    Exercise(turnout);
    return 0;
}
