/*
 * Keeps a record for each bar a document is asked about: its state in each of two modes, and the
 * state recorded before that. RegisterBarWindow finds or makes the record, and the save, set and
 * restore methods all go through it and CurrentBarMode. SetBarVisible stores the state it finds
 * before changing it, and that is the state RestoreBarVisibility goes back to. Playing sounds and
 * asking about the author's warning are separate from the bars.
 */
#include "document/DocBars.h"

#include <filesystem>

#include "document/CDocInfo.h"
#include "objects/ProgramServices.h"
#include "platform/core/Paths.h"
#include "platform/mfc/Wnd.h"
#include "platform/user/Sound.h"
#include "preferences/CWZPreferences.h"

namespace {

CString CaptionOf(CWnd* bar)
{
    CString caption;
    if (bar && bar->m_hWnd)
        bar->GetWindowText(caption);
    return caption;
}

bool IsShown(CWnd* bar)
{
    return bar && bar->m_hWnd && bar->IsWindowVisible();
}

// The error_code overload makes a path that cannot be examined count as not readable instead of
// throwing.
bool Readable(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

} // namespace

CWnd* FindBarByCaption(IProgramServices& services, UINT captionId)
{
    CString caption;
    caption.LoadString(captionId);
    return services.FindControlBarByTitle(caption);
}

int SetActiveBarVisible(IProgramServices& services, CWnd* bar, int show)
{
    CDocInfo* doc = services.ActiveDocInfo();
    return doc ? doc->SetBarVisible(bar, show) : 1;
}

int RestoreActiveBarVisibility(IProgramServices& services, CWnd* bar)
{
    CDocInfo* doc = services.ActiveDocInfo();
    return doc ? doc->RestoreBarVisibility(bar) : 1;
}

int CDocInfo::RegisterBarWindow(CWnd* bar)
{
    for (int i = 0; i < mBarCount; ++i) {
        if (mBars[i].window == bar)
            return i;
    }
    // A full table answers with its last slot, so the callers can index mBars without a check.
    if (mBarCount == kMaxBars)
        return kMaxBars - 1;
    BarRecord& record = mBars[mBarCount];
    record.window = bar;
    const CString caption = CaptionOf(bar);
    const CWZPreferences* prefs = CWZPreferences::Instance();
    for (int mode = 0; mode < 2; ++mode) {
        // Without preferences a bar starts as shown in mode 0 and hidden in mode 1.
        const int saved = prefs ? prefs->ReadSettingInt(caption, mode) : (mode == 0 ? 1 : 0);
        record.visible[mode] = record.previous[mode] = saved != 0;
    }
    return mBarCount++;
}

void CDocInfo::SaveBarVisibility(UINT captionId)
{
    CWnd* bar = FindBarByCaption(Services(), captionId);
    if (!bar)
        return;
    BarRecord& record = mBars[RegisterBarWindow(bar)];
    const int mode = CurrentBarMode();
    record.previous[mode] = record.visible[mode];
    record.visible[mode] = IsShown(bar);
    if (CWZPreferences* prefs = CWZPreferences::Instance())
        prefs->WriteSettingInt(CaptionOf(bar), mode, record.visible[mode]);
}

int CDocInfo::SetBarVisible(CWnd* bar, int show)
{
    BarRecord& record = mBars[RegisterBarWindow(bar)];
    const int mode = CurrentBarMode();
    const bool shown = IsShown(bar);
    record.previous[mode] = record.visible[mode];
    record.visible[mode] = shown;
    // A negative show toggles: a visible bar is hidden, a hidden one shown.
    const bool wanted = show < 0 ? !shown : show != 0;
    if (wanted != shown)
        Services().ShowControlBar(bar, wanted);
    return shown ? 1 : 0;
}

int CDocInfo::RestoreBarVisibility(CWnd* bar)
{
    BarRecord& record = mBars[RegisterBarWindow(bar)];
    const int mode = CurrentBarMode();
    const bool recorded = record.visible[mode] != 0;
    if (recorded != IsShown(bar))
        Services().ShowControlBar(bar, recorded);
    // The state to apply was read into recorded above, so stepping back here changes what later
    // calls find, not this one's result.
    if (mWorkIntB != 0)
        record.visible[mode] = record.previous[mode];
    return recorded ? 1 : 0;
}

int CDocInfo::PlaySoundFile(const char* file, bool loop)
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    const std::string name = file ? file : "";
    // The collision sound is part of the simulation, not decoration: it plays with sounds off.
    if (prefs && !prefs->mSoundsOn && name.find("newton.wav") == std::string::npos)
        return 0;
    if (name.empty() || mSoundsSuppressed || mGroupEditor || qvx::ThreeDClosing())
        return 0;
    // A name that could not be found once is not looked for on disk again while it stays in this
    // list.
    if (mMissingSounds.Find(name.c_str()) != nullptr)
        return 0;
    // The name is tried as given first, then under the preferences' sound folder. Without
    // preferences the path becomes empty, which Readable refuses.
    std::string path = name;
    if (!Readable(path))
        path = prefs ? qvx::JoinPath(qvx::NormalizePath(prefs->mSoundPath.GetString()), name) : std::string();
    if (!Readable(path)) {
        mMissingSounds.AddTail(name.c_str());
        return 0;
    }
    // The sound plays in the background. A loop also gets SND_NOSTOP, so it does not cut off a
    // sound that is already playing.
    DWORD flags = SND_FILENAME | SND_ASYNC;
    if (loop)
        flags |= SND_LOOP | SND_NOSTOP;
    ::PlaySound(path.c_str(), nullptr, flags);
    return 1;
}

// True means the user chose Cancel. Without a warning nothing is asked and the answer is false.
bool CDocInfo::ConfirmAuthorWarning()
{
    if (!HasAuthorWarning())
        return false;
    CString text;
    text.Format("The author of this file (%s)\nwarns that it may be updated in the future.\n\nYou are advised to not "
                "change this file.\n\nDo you wish to continue?",
                mOwnerAuthor.GetString());
    return Services().MessageBox(text, MB_OKCANCEL | MB_ICONWARNING, 0) == IDCANCEL;
}
