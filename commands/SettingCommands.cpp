// Document values set from the menus: the number of sides of new polygons, the defaults of new
// meshes, the nudge distance, the current layer's default elevation,
// the model-scale display, snap settings, spiral length, the texture list, the scale from a measured
// line and the eyedropper colour from a temperature.

#include "commands/DocCommands.h"

#include "commands/CommandHost.h"
#include "document/QvxDoc.h"
#include "foundation/BlackBody.h"
#include "foundation/Locks.h"
#include "objects/ObjectKinds.h"
#include "objects/WZLayer.h"
#include "objects/WindowServices.h"
#include "objects/tools/ToolShared.h"
#include "objects/tools/WZPrototypeDrawing.h"
#include "objects/tools/WZTool.h"
#include "objects/tools/WZToolSet.h"
#include "objects/WZObject.h"
#include "preferences/CWZPreferences.h"
#include "track/curve/WZCurve.h"
#include "track/spline/WZSpline.h"

#include <cmath>
#include <vector>

namespace {

const char* const kNotValid = "The value in the field is not valid.";
// The plan view's rulers read the document's units again.
constexpr UINT kMsgUpdateScrollRanges = 0x886D;
// The data bar's change code for a document without an object to show.
constexpr int kDataBarNoObject = 18;
// What the preference store keeps of a nudge distance.
constexpr double kLongestNudge = 1e6;

// Two or more command ids can stand for one mode, and an id not listed here gives 2. So 34271
// needs no case of its own, but a new id for another mode must be added or it silently becomes 2.
int SpiralModeOf(int id)
{
    switch (id) {
    case 34269:
    case 35226: return 0;
    case 34270:
    case 35227: return 1;
    case 34484:
    case 35229: return 3;
    default: return 2;
    }
}

} // namespace

// Sets the mode in the document and in the preferences, then carries it over to the selection.
// OnCustomSpiralLengths ends here too, so an id from either a menu or that command must be one
// SpiralModeOf can map.
void DocCommands::OnSetSpiralLength(int id)
{
    if (mDoc.HasEditedObject())
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    if (mHost != nullptr)
        mHost->HideSpiralLengthBar();
    const int mode = SpiralModeOf(id);
    mDoc.SetSpiralLength(mode);
    if (CWZPreferences* prefs = CWZPreferences::Instance())
        prefs->SetSpiralLength(mode);
    mDoc.mDocInfo.mDataBarRefresh = true;
    if (mHost != nullptr)
        mHost->UpdateSpiralLengthButton(mode);
    // Selected curves and splines take the length's ratio at both ends; other objects are passed over.
    std::vector<WZObject*> bends;
    for (WZObject* object : mDoc.SelectedObjects()) {
        if (object->GetKind() == qvx::kKindCurve || object->GetKind() == qvx::kKindSpline)
            bends.push_back(object);
    }
    // Hundredths become a fraction: an mCurveAngle of 50 gives 0.5. It is read after
    // SetSpiralLength, so the bends get the value as it stands once the new mode is set.
    const double ratio = mDoc.mDocInfo.mCurveAngle * 0.01;
    // The change is made on copies, which then take the place of the originals. The return value
    // tells whether the copy was changed; the ratio is captured by value and is the same for each
    // bend.
    mDoc.ReplaceByCopies(bends, [ratio](const WZObject&, WZObject& copy) {
        if (auto* curve = dynamic_cast<WZCurve*>(&copy)) {
            curve->SetEntryEasementFactor(ratio);
            curve->SetExitEasementFactor(ratio);
            return true;
        }
        auto* spline = dynamic_cast<WZSpline*>(&copy);
        if (spline == nullptr)
            return false;
        spline->mEntryEasementFactor = ratio;
        spline->mExitEasementFactor = ratio;
        return true;
    });
}

void DocCommands::OnCustomSpiralLengths(int)
{
    if (mDoc.HasEditedObject() || mHost == nullptr)
        return;
    if (!mHost->EditSpiralLengths(mDoc))
        return;
    // The fixed length goes through its own command, which takes the lock itself.
    const int mode = static_cast<int>(mDoc.mDocInfo.mSpiralLength);
    // Modes 0 to 2 follow on from 34269, so mode 1 gives 34270. Mode 3 needs its own id: 34269 + 3
    // is 34272, which SpiralModeOf would turn into 2.
    OnSetSpiralLength(mode == 3 ? 34484 : 34269 + mode);
    mDoc.SetModifiedFlag(TRUE);
}

void DocCommands::OnSpiralLengthPopup(int)
{
    if (mDoc.HasEditedObject() || mHost == nullptr)
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    // The bar opens on the mode in force; OnSetSpiralLength hides it again once a length is
    // picked.
    mHost->ShowSpiralLengthBar(mDoc, static_cast<int>(mDoc.mDocInfo.mSpiralLength));
}

void DocCommands::OnTextureLibrary(int)
{
    if (mDoc.HasEditedObject() || mHost == nullptr)
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    mHost->ShowTextureLibrary(mDoc);
}

// The distance lives in the preferences, not in the document, so nothing can be set without them
// and the document is not marked as modified.
void DocCommands::OnSetNudgeDistance(int)
{
    CDocInfo& info = mDoc.mDocInfo;
    CWZPreferences* prefs = CWZPreferences::Instance();
    if (mDoc.HasEditedObject() || info.mLoading || prefs == nullptr)
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    // The text goes out in the document's length format, is edited in place by AskText and is read
    // back by ParseLength. The stored value is in metres.
    CString text = info.FormatLength(prefs->mMoveDistance);
    if (!mHost->AskText(mDoc, "Distance to move using\nCtrl + Arrow key", "Move distance", text))
        return;
    double metres = 0.0;
    // Zero and kLongestNudge itself are accepted. The finite test must stay beside the range test,
    // because NaN compares false with both limits and would pass them.
    if (!info.ParseLength(text, metres) || !std::isfinite(metres) || metres < 0.0 || metres > kLongestNudge) {
        info.Services().MessageBox(kNotValid, MB_OK | MB_ICONEXCLAMATION, 0);
        return;
    }
    prefs->SetMoveDistance(metres);
}

void DocCommands::OnSetDefaultElevation(int)
{
    CDocInfo& info = mDoc.mDocInfo;
    WZLayer* layer = info.mCurrentLayer;
    if (layer == nullptr)
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    CString caption;
    caption.Format("Default elevation for Layer \"%s\"", layer->mName.GetString());
    CString text = info.FormatLength(layer->mDefaultElevation);
    if (!mHost->AskText(mDoc, "Enter the default elevation", caption, text))
        return;
    double metres = 0.0;
    // Unlike the nudge distance, an elevation may be zero or negative, so only unreadable and
    // non-finite values are refused. The layer then keeps its old elevation.
    if (!info.ParseLength(text, metres) || !std::isfinite(metres)) {
        info.Services().MessageBox(kNotValid, MB_OK | MB_ICONEXCLAMATION, 0);
        return;
    }
    // The elevation belongs to the layer and so to the document, hence the modified flag. The
    // value is stored before the message is posted, so whoever handles it reads the new one.
    layer->mDefaultElevation = metres;
    info.mDataBarRefresh = true;
    mDoc.SetModifiedFlag(TRUE);
    info.Services().PostToMainFrame(qvx::kMsgCurrentObjectChanged, 0, reinterpret_cast<LPARAM>(&info), 0.0);
}

void DocCommands::OnUseModelScale(int)
{
    CInScopeLock lock(&mDoc.DocumentMutex());
    CDocInfo& info = mDoc.mDocInfo;
    info.mPrototypeUnits = !info.mPrototypeUnits;
    // The data bar shows its object again in the new units; a path shows no object.
    if (info.mPath.IsEmpty()) {
        if (info.mCurrentObject != nullptr)
            info.SetCurrentObject(info.mCurrentObject, qvx::kDataBarObject);
    } else {
        // With a path present the current object is cleared, and the change code tells the data
        // bar why.
        info.SetCurrentObject(nullptr, kDataBarNoObject);
    }
    info.Services().PostToMainFrame(qvx::kMsgObjectDataChanged, 0, reinterpret_cast<LPARAM>(&info), 0.0);
    if (IDocWindows* windows = info.Services().WindowsOf(info))
        windows->Post(DocWindow::PlanView, kMsgUpdateScrollRanges, 0, 0);
    mDoc.SetModifiedFlag(TRUE);
}

void DocCommands::OnSnapSettings(int)
{
    CInScopeLock lock(&mDoc.DocumentMutex());
    if (mHost->EditSnapSettings(mDoc))
        mDoc.SetModifiedFlag(TRUE);
}

// The number of sides is not asked for here: the draw tool's polygon entry handles the subcommand,
// with this document to work on. Without that tool or entry nothing happens.
void DocCommands::OnSetPolygonSides(int)
{
    WZTool* draw = mDoc.Tools().ToolOfKind(qvx::kToolDraw);
    if (draw == nullptr)
        return;
    if (WZPrototypeObject* entry = draw->GetPrototype(qvx::kKindPolygon, true))
        entry->HandleSubCommand(qvx::kCmdSetPolygonSides, &mDoc.mDocInfo);
}

void DocCommands::OnSetMeshDefaults(int)
{
    mDoc.mDocInfo.Services().ShowMeshDefaultsDialog(mDoc.mDocInfo);
}

void DocCommands::OnScaleFromMeasurement(int)
{
    CDocInfo& info = mDoc.mDocInfo;
    const std::vector<WZObject*> selected = mDoc.SelectedObjects();
    if (selected.empty() || selected.front()->GetKind() != qvx::kKindLine)
        return;
    // Length in plan, so a height difference between the ends does not count. Only the first
    // selected object is measured.
    const double planLength = selected.front()->Length2D();
    // The scale divides by the measured length: a line without length gives no scale.
    if (!std::isfinite(planLength) || planLength <= 0.0) {
        info.Services().MessageBox("The value in the field is not valid.", MB_OK | MB_ICONEXCLAMATION, 0);
        return;
    }
    double actual = planLength;
    if (!AskPositive("Enter actual length", &info, actual))
        return;
    // The scale is corrected by a factor, not replaced: a line of 2 in the plan entered as 3
    // multiplies it by 1.5. An actual length equal to the measured one leaves it as it was.
    info.mModelScale *= actual / planLength;
    // Takes no argument and works from the document, so mModelScale must be set before it.
    info.ApplyScale();
    // Switched on rather than toggled as in OnUseModelScale, so a second measurement leaves it on.
    info.mPrototypeUnits = true;
    mDoc.SetModifiedFlag(TRUE);
    mDoc.UpdateAllViews(nullptr);
}

void DocCommands::OnColorFromTemperature(int)
{
    CInScopeLock lock(&mDoc.DocumentMutex());
    CWZPreferences* prefs = CWZPreferences::Instance();
    double kelvin = prefs != nullptr ? prefs->mMostRecentTemperature : 5770.0;
    if (!AskPositive("Enter temperature in degrees Kelvin:", nullptr, kelvin) || prefs == nullptr)
        return;
    // Kept so that the next prompt starts from this temperature.
    prefs->SetMostRecentTemperature(kelvin);
    const COLORREF colour = TemperatureToColour(kelvin, 255);
    mDoc.SetPaintColour(colour);
    prefs->SetEyedropperColor(colour);
}
