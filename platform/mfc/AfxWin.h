#pragma once
// The window classes of the class library in one include: command targets and message maps,
// windows, the application, dialogs with data exchange, controls, menus, window DCs and trackers.

#include "platform/core/Afx.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DC.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/FileDialog.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/MdiFrame.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/PropertySheet.h"
#include "platform/mfc/RectTracker.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/mfc/ImageList.h"
#include "platform/user/Clipboard.h"
#include "platform/user/CommonControls.h"
#include "platform/user/Resources.h"
#include "platform/user/Sound.h"
