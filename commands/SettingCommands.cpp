// Document values set from the menus: spiral length, the texture list, the scale from a measured
// line and the eyedropper colour from a temperature.

#include "commands/DocCommands.h"

#include "commands/CommandHost.h"
#include "document/QvxDoc.h"
#include "foundation/BlackBody.h"
#include "foundation/Locks.h"
#include "objects/ObjectKinds.h"
#include "objects/WZObject.h"
#include "preferences/CWZPreferences.h"
#include "track/curve/WZCurve.h"
#include "track/spline/WZSpline.h"

#include <cmath>
#include <vector>

namespace {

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

void DocCommands::OnSetSpiralLength(int id)
{
    if (mDoc.HasEditedObject())
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    const int mode = SpiralModeOf(id);
    mDoc.SetSpiralLength(mode);
    if (CWZPreferences* prefs = CWZPreferences::Instance())
        prefs->SetSpiralLength(mode);
    mDoc.mDocInfo.mDataBarRefresh = true;
    // Selected curves and splines take the length's ratio at both ends; other objects are passed over.
    std::vector<WZObject*> bends;
    for (WZObject* object : mDoc.SelectedObjects()) {
        if (object->GetKind() == qvx::kKindCurve || object->GetKind() == qvx::kKindSpline)
            bends.push_back(object);
    }
    const double ratio = mDoc.mDocInfo.mCurveAngle * 0.01;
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
    OnSetSpiralLength(mode == 3 ? 34484 : 34269 + mode);
    mDoc.SetModifiedFlag(TRUE);
}

void DocCommands::OnTextureLibrary(int)
{
    if (mDoc.HasEditedObject() || mHost == nullptr)
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    mHost->ShowTextureLibrary(mDoc);
}

void DocCommands::OnScaleFromMeasurement(int)
{
    CDocInfo& info = mDoc.mDocInfo;
    const std::vector<WZObject*> selected = mDoc.SelectedObjects();
    if (selected.empty() || selected.front()->GetKind() != qvx::kKindLine)
        return;
    const double planLength = selected.front()->Length2D();
    // The scale divides by the measured length: a line without length gives no scale.
    if (!std::isfinite(planLength) || planLength <= 0.0) {
        info.Services().MessageBox("The value in the field is not valid.", MB_OK | MB_ICONEXCLAMATION, 0);
        return;
    }
    double actual = planLength;
    if (!AskPositive("Enter actual length", &info, actual))
        return;
    info.mModelScale *= actual / planLength;
    info.ApplyScale();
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
    prefs->SetMostRecentTemperature(kelvin);
    prefs->SetEyedropperColor(TemperatureToColour(kelvin, 255));
}
