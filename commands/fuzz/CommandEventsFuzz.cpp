// Plays the input as points added to a new document, selections (each with the answer the prompts
// give next: not a number, zero, negative, huge), edits held and let go, and the command table's ids
// sent or asked about, then undoes everything and requires the document to hold
// what it held before the first command.

#include "commands/CommandTable.h"
#include "commands/DocCommands.h"
#include "document/QvxDoc.h"
#include "objects/ObjectKinds.h"
#include "objects/WZPoint.h"
#include "objects/tests/ToolFakes.h"
#include "platform/mfc/CmdTarget.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <memory>
#include <set>
#include <string>

namespace {

// Each undo ring keeps 50 actions unless told otherwise: stay below that.
constexpr int kMostSteps = 40;

// The objects undo answers for: the 3D origin and camera and the cross-section line come and go
// with their view switches, which no undo step records.
std::set<int> NumbersOf(const CDocInfo& info)
{
    std::set<int> numbers;
    for (POSITION pos = info.mObjects.GetHeadPosition(); pos != nullptr;) {
        const auto* object = static_cast<const WZObject*>(info.mObjects.GetNext(pos));
        const int kind = object->GetKind();
        if (kind != qvx::kKindOrigin && kind != qvx::kKindCamera && !object->IsSectionLine())
            numbers.insert(object->GetNumber());
    }
    return numbers;
}

// The answers a user may type into the commands' prompts, good and bad.
class AnsweringServices : public qvx::test::ToolServices {
public:
    double number = 1.0;
    bool PromptNumber(const CString&, IDocumentModel*, double& value) override
    {
        value = number;
        return true;
    }
    bool PromptAngle(IDocumentModel&, UINT, double& radians) override
    {
        radians = number;
        return true;
    }
};

constexpr double kAnswers[] = {std::numeric_limits<double>::quiet_NaN(), 0.0, -1.0, 1e300, 0.5, 2.0,
                               std::numeric_limits<double>::infinity(), 1.5707963267948966};

void AddPoint(CDocInfo& info, int x)
{
    auto* point = new WZPoint(&info);
    point->mStart = point->mEnd = WZVector3(x * 0.01, 0, 0);
    point->SetLayer(info.mCurrentLayer, FALSE);
    info.AssignObjectNumber(point, FALSE, nullptr);
    info.AddObject(point, TRUE, TRUE);
}

void SelectSome(CDocInfo& info, int mask)
{
    info.DeselectAll(TRUE, nullptr, nullptr, FALSE);
    int i = 0;
    for (POSITION pos = info.mObjects.GetHeadPosition(); pos != nullptr; ++i) {
        auto* object = static_cast<WZObject*>(info.mObjects.GetNext(pos));
        if ((mask >> (i % 8)) & 1)
            info.SelectObject(object, FALSE, TRUE, FALSE);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static std::string registry = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                                  "/qvx-command-events-fuzz-registry";
    ::setenv("QVX_REGISTRY", registry.c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AnsweringServices services;
    services.promptOk = true;
    services.textOk = true;
    auto doc = std::make_unique<CQvxDoc>();
    doc->mDocInfo.SetServices(&services);
    if (!doc->OnNewDocument())
        return 0;
    doc->SetCommandTarget(std::make_unique<DocCommands>(*doc, nullptr));
    CDocInfo& info = doc->mDocInfo;
    const int points = size > 0 ? 1 + data[0] % 12 : 0;
    for (int i = 0; i < points; ++i)
        AddPoint(info, i);
    const std::set<int> start = NumbersOf(info);
    const auto rows = CommandRows();
    int steps = 0;
    for (size_t i = 1; i + 1 < size && steps < kMostSteps; i += 2, ++steps) {
        const int op = data[i] % 4;
        const int value = data[i + 1];
        switch (op) {
        case 0:
            SelectSome(info, value);
            services.number = kAnswers[static_cast<size_t>(value) % std::size(kAnswers)];
            services.promptValue = value * 70 - 2;
            services.text = value % 2 == 0 ? "0" : "1mm";
            break;
        case 1: info.mHandleEditObject = (value & 1) != 0 ? 1 : 0; break;
        default: {
            const UINT id = static_cast<UINT>(rows[static_cast<size_t>(value) % rows.size()].id);
            if (op == 2) {
                doc->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr);
            } else {
                CCmdUI item;
                item.m_nID = id;
                doc->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &item, nullptr);
            }
            break;
        }
        }
    }
    info.mHandleEditObject = 0;
    info.mIn3DMode = false;
    while (info.UndoAction() == 0) {
    }
    if (NumbersOf(info) != start) {
        std::fprintf(stderr, "undoing everything does not give the document back\n");
        std::abort();
    }
    doc.reset();
    return 0;
}
