#include "app/BetaDialog.h"

#include "app/AppIds.h"

// The template holds the list; there are no names to put in it.
CBetaDialog::CBetaDialog(CWnd* parent) : CDialog(appid::kCreditsDialog, parent) {}
