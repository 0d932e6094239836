/*
 * Fills the document's per-type slots from a turnout. The checks on the object and its type come
 * first, so a refused one changes nothing, and the main window gets its message once the slots are
 * filled.
 */
#include "track/turnout/TurnoutMemory.h"

#include "document/CDocInfo.h"
#include "objects/DocumentModel.h"
#include "objects/ProgramServices.h"
#include "objects/WZSymbol.h"
#include "objects/WindowServices.h"
#include "track/turnout/WZTurnout.h"

#include <iterator>
#include <memory>

namespace {

constexpr int kSnapSwitchByte = 1;
constexpr int kSnapSwitchBit = 7; // the connect tool places the snap turnout rather than the straight one

// A slot that already holds a T is assigned in place, so pointers to that object stay valid; an
// empty slot or one of another class gets a new copy.
template <class T> void CopyInto(std::unique_ptr<CObject>& slot, const T& source)
{
    if (auto* target = dynamic_cast<T*>(slot.get()))
        *target = source;
    else
        slot = std::make_unique<T>(source);
}

} // namespace

bool RememberTurnoutSettings(CDocInfo& doc, bool setHand, double scale, const WZObject* object)
{
    const auto* turnout = dynamic_cast<const WZTurnout*>(object);
    if (turnout == nullptr)
        return false;
    const int type = turnout->GetType();
    if (type < 0 || type >= static_cast<int>(std::size(doc.mTurnoutSettings)))
        return false;
    // A copy, so the scaling does not reach the turnout itself.
    WZTurnoutData data = turnout->GetData();
    if (scale != 1.0)
        data.ScaleLengths(scale);
    CopyInto(doc.mTurnoutSettings[type], data);
    if (const WZSymbol* label = turnout->GetSymbol())
        CopyInto(doc.mTurnoutSymbolsA[type], *label);
    if (const WZSymbol* label = turnout->GetSymbol2())
        CopyInto(doc.mTurnoutSymbolsB[type], *label);
    if (setHand && type <= 1)
        doc.SetSwitch(kSnapSwitchByte, kSnapSwitchBit, type == 1);
    if (IDocWindows* windows = doc.Services().WindowsOf(doc))
        windows->Post(DocWindow::MainFrame, qvx::kMsgObjectDataChanged, 0, 0);
    return true;
}
