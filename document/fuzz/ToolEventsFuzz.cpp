// Plays the input as mouse events, tool commands, command ids and their state queries as the frame
// routes them, modifier keys and dialog answers on a new document's tools (the drawing, select and
// zoom tools, with rubber bands the input shapes, and handle editing with its property sheet), then
// cancels, undoes everything and requires the document to be as it started: no object left, the
// mouse free.

#include "document/QvxDoc.h"
#include "document/ToolCommands.h"
#include "objects/tests/ToolFakes.h"
#include "objects/tools/WZPrototypeObject.h"
#include "objects/tools/WZTool.h"
#include "platform/mfc/CmdTarget.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Each undo ring keeps 50 actions unless told otherwise: stay below that.
constexpr int kMostObjects = 40;

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
    bool More() const { return mPos < mSize; }
    int Byte() { return mPos < mSize ? mData[mPos++] : 0; }
    int Coordinate()
    {
        static const int extremes[] = {INT32_MIN, INT32_MAX, -1, 0, 800, 600};
        const int kind = Byte();
        if (kind < 16)
            return extremes[kind % 6];
        return (kind << 2) - 200 + Byte() % 4;
    }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mPos = 0;
};

// A command id of the document's ranges or of the frame's standard commands, sent or asked about.
void RouteCommand(CQvxDoc& doc, int x, int y)
{
    const auto selector = static_cast<unsigned>(y) & 0xFFFF;
    const UINT id = (x & 1) != 0 ? 33000 + selector % 2400 : 57600 + selector % 70;
    if ((x & 2) == 0) {
        doc.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr);
        return;
    }
    CCmdUI item;
    item.m_nID = id;
    doc.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &item, nullptr);
}

void Play(CQvxDoc& doc, qvx::test::ToolServices& services, qvx::test::FakeToolView& view, qvx::test::ManualClock& clock,
          Reader& in)
{
    const auto commands = ToolCommands();
    while (in.More() && doc.mDocInfo.mObjects.GetCount() < kMostObjects) {
        // Events 40 ms apart: drags start after a few moves.
        clock.Advance(40);
        WZTool* tool = doc.Tools().CurrentTool();
        const int op = in.Byte() % 15;
        const int x = in.Coordinate();
        const int y = in.Coordinate();
        // Shift in the mouse flags half of the time it is held.
        const UINT flags = services.shift && (x & 4) != 0 ? 0x0004 : 0;
        if (tool == nullptr && op < 7) {
            doc.SelectToolFamily(qvx::kToolDraw, false);
            continue;
        }
        switch (op) {
        case 0: tool->OnLButtonDown(view, flags, x, y); break;
        case 1: tool->OnLButtonUp(view, flags, x, y); break;
        case 2: tool->OnMouseMove(view, flags, x, y); break;
        case 3: tool->OnLButtonDblClk(view, flags, x, y); break;
        case 4: tool->OnAlternateAction(view, flags, x, y); break;
        case 5: tool->Cancel(view); break;
        case 6: tool->RepeatMouseMove(view); break;
        case 7: doc.RunToolCommand(commands[static_cast<size_t>(x & 0xFFFF) % commands.size()].commandId); break;
        case 8: doc.RunToolCommand(qvx::kFirstSubCommand + (x & 0xFFFF) % 86); break;
        case 9:
            services.ctrl = (x & 1) != 0;
            services.altHeld = (x & 2) != 0;
            services.shift = (x & 8) != 0;
            // How the next property sheet and question are answered.
            services.propertiesAnswer = (x & 16) != 0 ? IDOK : IDCANCEL;
            services.boxAnswer = (x & 32) != 0 ? IDYES : IDNO;
            if (tool != nullptr && tool->GetCurrentPrototype() != nullptr)
                tool->GetCurrentPrototype()->UpdateCursor(&doc.mDocInfo, 0);
            break;
        case 10:
            // The next rubber band: from the press to this point, or abandoned.
            view.band = CRect(x, y, in.Coordinate(), in.Coordinate());
            view.bandTracked = (y & 1) != 0;
            break;
        case 11: view.context.mViewDirection = (x & 0xFF) % 6; break;
        case 12:
            if (tool != nullptr)
                tool->OnEscape(view);
            break;
        case 13: RouteCommand(doc, x, y); break;
        default: doc.RunToolCommand(qvx::kFirstToolCommand + (x & 0xFFFF) % 57); break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static std::string registry = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                                  "/qvx-tool-events-fuzz-registry";
    ::setenv("QVX_REGISTRY", registry.c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static qvx::test::DrawingKinds kinds;
    qvx::test::ToolServices services;
    qvx::test::FakeToolView view;
    auto doc = std::make_unique<CQvxDoc>();
    doc->mDocInfo.SetServices(&services);
    if (!doc->OnNewDocument())
        return 0;
    doc->Tools().SetPlanView(&view);
    static qvx::test::ManualClock clock;
    doc->Tools().UseClock(clock.clock);
    const int start = doc->mDocInfo.mObjects.GetCount();
    Reader in(data, size);
    Play(*doc, services, view, clock, in);
    if (WZTool* tool = doc->Tools().CurrentTool())
        tool->Cancel(view);
    if (view.captured) {
        std::fprintf(stderr, "the mouse stays taken after a cancel\n");
        std::abort();
    }
    while (doc->mDocInfo.UndoAction() == 0) {
    }
    if (doc->mDocInfo.mObjects.GetCount() != start) {
        std::fprintf(stderr, "%d objects stay after undoing everything\n", static_cast<int>(doc->mDocInfo.mObjects.GetCount() - start));
        std::abort();
    }
    doc.reset();
    return 0;
}
