// Stepping a document read from arbitrary bytes: every input reads or is refused, and whatever is
// read steps 200 times under full throttle with every first phase started, ending in finite
// coordinates, without crashing or hanging.

#include "animation/AnimationOperations.h"
#include "animation/DocumentAnimation.h"
#include "animation/WZRollingStockData.h"
#include "document/QvxDoc.h"
#include "objects/WZGroup.h"
#include "platform/core/CMemFile.h"
#include "platform/core/MessageBox.h"
#include "track/testsupport/ProgramKinds.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

constexpr int kSteps = 200;
// The clock is read between steps, so one long step can overrun the cap. Reaching it ends the loop
// quietly and the finiteness check still runs.
constexpr auto kTimeCap = std::chrono::seconds(5);

bool IsFinitePoint(const WZVector3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// GetNext moves pos on before visit runs. Objects of other types are passed over, and groups
// nested inside a group are not visited from here.
template <class Visit> void ForEachTopGroupOf(CDocInfo& doc, Visit visit)
{
    for (POSITION pos = doc.mCurrentList->GetHeadPosition(); pos != nullptr;)
        if (auto* group = dynamic_cast<WZGroup*>(static_cast<CObject*>(doc.mCurrentList->GetNext(pos))))
            visit(*group);
}

void StartEverything(CDocInfo& doc)
{
    ForEachTopGroupOf(doc, [](WZGroup& group) {
        group.StartPhase(group.mPhaseName, TRUE);
        if (group.IsRollingStock())
            group.SetThrottle(1.0);
    });
}

// Stored values may be anything; only values the step produced must be finite.
void CheckFinite(CDocInfo& doc, const std::vector<bool>& finiteBefore)
{
    // The index pairs each object with the flag taken before stepping, so both walks must use the
    // same list order. The size test covers a list that has grown since.
    std::size_t i = 0;
    for (POSITION pos = doc.mCurrentList->GetHeadPosition(); pos != nullptr; ++i) {
        auto* object = static_cast<WZObject*>(doc.mCurrentList->GetNext(pos));
        // Aborting is how the fuzzer learns of a failure; a plain return would count as success.
        if (i < finiteBefore.size() && finiteBefore[i] && !IsFinitePoint(object->GetStartPoint()))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ::setenv("QVX_REGISTRY", (std::filesystem::temp_directory_path() / "animation_step_fuzz.registry").c_str(), 1);
    // Answering IDNO from the hook keeps a message box from waiting for a user.
    qvx::SetMessageBoxHook([](const qvx::MessageBoxRequest&) { return IDNO; });
    qvx::test::RegisterKindsForTests();
    qvx::RegisterAnimationParts();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    // The input is const, so CMemFile gets a writable copy, declared first so that it outlives the
    // file and the archive.
    std::vector<BYTE> bytes(data, data + size);
    CMemFile memory(bytes.data(), static_cast<UINT>(bytes.size()));
    CQvxDoc doc;
    try {
        CArchive ar(&memory, CArchive::load);
        ar.m_strFileName = "fuzz.qvx";
        doc.Serialize(ar);
    } catch (CException* e) {
        // The exception arrives by pointer and is released through Delete. A refused document is a
        // normal outcome, hence the 0.
        e->Delete();
        return 0;
    }
    CDocInfo& info = doc.Info();
    if (info.mCurrentList == nullptr)
        return 0;
    // Taken before Reset and the first step, so coordinates that were already non-finite in the
    // document are not blamed on the stepping.
    std::vector<bool> finiteBefore;
    for (POSITION pos = info.mCurrentList->GetHeadPosition(); pos != nullptr;)
        finiteBefore.push_back(IsFinitePoint(static_cast<WZObject*>(info.mCurrentList->GetNext(pos))->GetStartPoint()));
    qvx::DocumentAnimation animation(info);
    info.mIn3DMode = true;
    animation.Reset(info);
    StartEverything(info);
    const auto start = std::chrono::steady_clock::now();
    for (int step = 0; step < kSteps && std::chrono::steady_clock::now() - start < kTimeCap; ++step)
        animation.Step(info, 1);
    CheckFinite(info, finiteBefore);
    info.mIn3DMode = false;
    return 0;
}
