#pragma once
// Program services for tests: every call is noted by name in order, and the answers the program
// would give are set beforehand. Tests that need more derive and override.

#include "objects/ProgramServices.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace qvx::test {

class RecordingProgramServices : public NullProgramServices {
public:
    // What was called, oldest first ("status <text>", "post <hex message>", "tools", ...).
    std::vector<std::string> calls;
    // Main-frame messages posted: (message, wParam, delay in seconds).
    struct Posted {
        UINT message;
        WPARAM wParam;
        double delaySeconds;
    };
    std::vector<Posted> posted;
    // Bars asked for by title, and the shows and hides asked of them.
    std::vector<std::string> barLookups;
    std::vector<std::pair<CWnd*, bool>> bars;

    // Answers.
    IDocWindows* windows = nullptr;
    // The window every bar lookup answers.
    CWnd* barWindow = nullptr;
    // A fixed clock, so saves made at different times are byte for byte the same.
    DateTime localTime = FixedTime();
    int subItem = 0;
    int drawMethod = 0;
    int variant = 0;
    int entryMethod = 0;
    int pointStyle = 0;
    bool altHeld = false;
    bool prioritiesKept = true;
    WZObject* handleOwner = nullptr;
    bool sectionalPaletteOpen = false;

    // Messages and status.
    void ShowStatusText(const CString& text, int durationMs) override { Note("status " + text.str()); }
    void PostToMainFrame(UINT message, WPARAM wParam, LPARAM lParam, double delaySeconds) override
    {
        char text[24];
        std::snprintf(text, sizeof text, "post %X", message);
        Note(text);
        posted.push_back({message, wParam, delaySeconds});
    }
    void RedrawMainFrame() override { Note("redraw"); }
    void MessageBoxLater(const CString& text) override { Note("later " + text.str()); }
    void SetInfoBarText(const CString& text) override { Note("info " + text.str()); }
    void Beep() override { Note("beep"); }
    DateTime LocalTime() override { return localTime; }

    // Tools and bars.
    int CurrentSubItem(const IDocumentModel& doc) override { return subItem; }
    int CurrentDrawMethod(const IDocumentModel& doc) override { return drawMethod; }
    int CurrentVariant(const IDocumentModel& doc) override { return variant; }
    int CurrentEntryMethod(const IDocumentModel& doc) override { return entryMethod; }
    int PointTemplateStyle(const IDocumentModel& doc) override { return pointStyle; }
    WZObject* RegisterHandle(const IDocumentModel& doc, WZObject* handle) override
    {
        Note("handle");
        return handleOwner;
    }
    bool IsAltHeld() override { return altHeld; }
    void ReleaseCapture() override { Note("release capture"); }
    void EndHoverHighlight() override { Note("end hover"); }
    void ShowShrinkingCircle(const WZVector3& at, COLORREF colour) override { Note("circle"); }
    void ShowBigShrinkingCircle(const WZVector3& at, WZObject* object) override { Note("big circle"); }
    void HideToolKit() override { Note("hide tool kit"); }
    CWnd* FindControlBarByTitle(const CString& title) override
    {
        Note("bar " + title.str());
        barLookups.push_back(title.str());
        return barWindow;
    }
    void ShowControlBar(CWnd* bar, bool show) override
    {
        Note("show bar");
        bars.emplace_back(bar, show);
    }
    void RefreshDataBar(int kindCode, const CString& text) override { Note("data bar " + std::to_string(kindCode)); }
    bool IsSectionalPaletteOpen() override { return sectionalPaletteOpen; }

    // Documents and windows.
    IDocWindows* WindowsOf(const IDocumentModel& doc) override { return windows; }
    void ClearViewStates() override { Note("view states"); }
    void ShowComments(CQvxDoc& doc) override { Note("comments"); }

    // Scripts and calculation threads.
    void CallScript(CQvxDoc& doc, const char* function) override { Note(std::string("script ") + function); }
    void StartCalcThread(CQvxDoc& doc) override { Note("calc thread"); }
    bool ReapplyPriorities() override
    {
        Note("priority");
        return prioritiesKept;
    }

    // 12 December 2026, 18:00.
    static DateTime FixedTime()
    {
        DateTime time;
        time.year = 2026;
        time.month = 12;
        time.day = 12;
        time.hour = 18;
        return time;
    }

    int Count(const std::string& call) const
    {
        int n = 0;
        for (const std::string& c : calls)
            n += c == call ? 1 : 0;
        return n;
    }

protected:
    void Note(std::string call) { calls.push_back(std::move(call)); }
};

} // namespace qvx::test
