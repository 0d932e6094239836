// The show switches of the track's parts and the preference switches of the View and Tools menus.

#include "commands/DocCommands.h"

#include "document/QvxDoc.h"
#include "foundation/Locks.h"
#include "preferences/CWZPreferences.h"

namespace {

// A preference switched by a command: the value, its setter, and the message each new value shows
// (none without text). Turning it on may clear a partner preference.
struct PreferenceSwitch {
    int id;
    // Read directly through this pointer, but written only through set.
    int CWZPreferences::*value;
    void (CWZPreferences::*set)(int);
    const char* onText;
    const char* offText;
    void (CWZPreferences::*clearPartner)(int);
};

// The rows for 34575 and 34620 name each other as partner: both preferences may be off, but
// turning either on here turns the other off. The last two rows have no texts and switch without a
// message.
const PreferenceSwitch kPreferenceSwitches[] = {
    {34575, &CWZPreferences::mAnimationEditing, &CWZPreferences::SetAnimationEditing, "Animation setup enabled",
     "Animation setup disabled", &CWZPreferences::SetAnimationEditingNew},
    {34579, &CWZPreferences::mAllowCustomTurnouts, &CWZPreferences::SetAllowCustomTurnouts,
     "Turnout Calculator enabled", "Turnout Calculator disabled", nullptr},
    {34620, &CWZPreferences::mAnimationEditingNew, &CWZPreferences::SetAnimationEditingNew,
     "2nd-gen Animation setup enabled", "2nd-gen Animation setup disabled", &CWZPreferences::SetAnimationEditing},
    {35102, &CWZPreferences::mDisableScripts, &CWZPreferences::SetDisableScripts, nullptr, nullptr, nullptr},
    {35272, &CWZPreferences::mShowTextures, &CWZPreferences::SetShowTextures, nullptr, nullptr, nullptr},
};

// Gives null for an id without a row, which the caller takes as nothing to do.
const PreferenceSwitch* FindSwitch(int id)
{
    for (const PreferenceSwitch& row : kPreferenceSwitches) {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

} // namespace

void DocCommands::OnPreferenceSwitch(int id)
{
    CWZPreferences* prefs = CWZPreferences::Instance();
    const PreferenceSwitch* row = FindSwitch(id);
    if (prefs == nullptr || row == nullptr)
        return;
    // Any nonzero value counts as on: 0 becomes 1, while 1 or 2 becomes 0.
    const int on = prefs->*(row->value) != 0 ? 0 : 1;
    (prefs->*(row->set))(on);
    // The partner is touched only on the way to on. With mAnimationEditingNew at 1, command 34575
    // sets mAnimationEditing to 1 and the other to 0; a second 34575 sets it back to 0 but does
    // not bring the other back.
    if (on != 0 && row->clearPartner != nullptr)
        (prefs->*(row->clearPartner))(0);
    const char* text = on != 0 ? row->onText : row->offText;
    if (text != nullptr)
        mDoc.mDocInfo.Services().MessageBox(text, MB_OK, 0);
    ViewSettingChanged();
}

void DocCommands::OnToggleUseViewPoints(int)
{
    CWZPreferences* prefs = CWZPreferences::Instance();
    const DocState s = State();
    if (prefs == nullptr || s.editing || s.groupLevel || s.loading)
        return;
    prefs->SetUseViewPoints(prefs->mUseViewPoints != 0 ? 0 : 1);
    ViewSettingChanged();
}

void DocCommands::OnToggleBallast(int)
{
    CInScopeLock lock(&mDoc.DocumentMutex());
    CDocInfo& info = mDoc.mDocInfo;
    info.mShowBallast = !info.mShowBallast;
    // Each mode has its own slot, 0 for the plan and 1 for 3D, so a toggle in one mode keeps the
    // value remembered for the other.
    info.mShowBallastOfMode[info.mIn3DMode ? 1 : 0] = info.mShowBallast;
    // The preference follows the plan only.
    if (!info.mIn3DMode) {
        if (CWZPreferences* prefs = CWZPreferences::Instance())
            prefs->SetAutoBallast(info.mShowBallast ? 1 : 0);
    }
    info.RecomputeExtents(TRUE);
    info.InvalidateDisplayLists();
    ViewSettingChanged();
}

void DocCommands::OnToggleRoadbed(int)
{
    CWZPreferences* prefs = CWZPreferences::Instance();
    if (prefs == nullptr)
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    // The roadbed switch is held in the preferences, not in the document as mShowBallast is, so
    // without preferences the command has nothing to toggle and returns before it takes the lock.
    prefs->SetAutoRoadbed(prefs->mAutoRoadbed != 0 ? 0 : 1);
    mDoc.mDocInfo.MarkModified();
    mDoc.mDocInfo.InvalidateTrackDisplayLists();
    ViewSettingChanged();
}

void DocCommands::OnToggleBallastTexture(int)
{
    CWZPreferences* prefs = CWZPreferences::Instance();
    const DocState s = State();
    if (prefs == nullptr || s.editing || s.loading)
        return;
    prefs->SetBallastTexture(prefs->mBallastTexture != 0 ? 0 : 1);
    ViewSettingChanged();
}

void DocCommands::OnToggleSwitchstands(int)
{
    CInScopeLock lock(&mDoc.DocumentMutex());
    CDocInfo& info = mDoc.mDocInfo;
    // Kept in the document alone; no preference follows it.
    info.mSwitchstands = !info.mSwitchstands;
    info.InvalidateTrackDisplayLists();
    ViewSettingChanged();
}

// The flag of the current mode decides; both modes take the new value.
void DocCommands::OnToggleNativeLineWidths(int)
{
    CInScopeLock lock(&mDoc.DocumentMutex());
    CDocInfo& info = mDoc.mDocInfo;
    // Where the two flags differ, the toggle also brings them together: in 3D with the 3D flag off
    // and the 2D flag on, both end up on.
    const bool on = !(info.mIn3DMode ? info.mNativeLineWidths3D : info.mNativeLineWidths2D);
    info.mNativeLineWidths2D = on;
    info.mNativeLineWidths3D = on;
    ViewSettingChanged();
}
