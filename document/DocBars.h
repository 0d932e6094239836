#pragma once
// The main frame's bars as the documents see them: found by caption, shown and hidden for the
// active document's 2D or 3D mode.

#include "platform/core/Types.h"

class CWnd;

// Captions (string ids) of the main frame's bars.
constexpr UINT kInfoBarCaption = 5677;
constexpr UINT kLibraryBarCaption = 5184;
constexpr UINT kDataBarCaption = 5185;
class IProgramServices;

// The main frame's bar whose caption is the string; null when none (or the string is missing).
CWnd* FindBarByCaption(IProgramServices& services, UINT captionId);
// The active document's SetBarVisible and RestoreBarVisibility; 1 without an active document.
int SetActiveBarVisible(IProgramServices& services, CWnd* bar, int show);
int RestoreActiveBarVisibility(IProgramServices& services, CWnd* bar);
