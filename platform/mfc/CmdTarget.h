#pragma once
// Command targets and message maps. A message map is a static table per class, chained to its
// base class's table; each entry carries a small thunk that calls the member function with the
// message's parameters unpacked the way the handler's kind expects.

#include "platform/core/Afx.h"
#include "platform/user/WinUser.h"

class CCmdTarget;
class CCmdUI;

// Notification codes routed with commands.
constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;
constexpr int CN_EVENT = -100;

// What a thunk gets: the raw message and where the routing wants the answer.
struct AfxMsgCall {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    UINT nID = 0;
    int nCode = 0;
    void* pExtra = nullptr;  // CCmdUI* for update handlers, NMHDR* for notifications
    LRESULT* pResult = nullptr;  // notifications write their answer here
};

using AfxThunk = LRESULT (*)(CCmdTarget* target, AfxMsgCall& call);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;        // window message, WM_COMMAND or WM_NOTIFY; 0xC000 with pRegMsg for registered ones
    UINT nCode;           // control notification or command code
    UINT nID;             // first control / command id
    UINT nLastID;         // last id of a range
    const UINT* pRegMsg;  // registered message number, read when the message arrives
    AfxThunk pfn;         // null ends the table
    int kind;             // AfxKind: how the routing treats the answer
};

enum AfxKind : int {
    AfxPlain = 0,      // window message handler
    AfxCommand = 1,    // command or control notification: handled when found
    AfxCommandEx = 2,  // answers TRUE when it handled the command
    AfxUpdate = 3,     // update-command-UI handler
    AfxNotify = 4,     // WM_NOTIFY handler
    AfxNotifyEx = 5,   // WM_NOTIFY handler answering whether it handled it
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// What OnCmdMsg gets as pExtra for WM_NOTIFY routing.
struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
    const AFX_MSGMAP_ENTRY* pEntry;
};

#define afx_msg

#define DECLARE_MESSAGE_MAP()                                                                       \
protected:                                                                                          \
    static const AFX_MSGMAP* GetThisMessageMap();                                                   \
    const AFX_MSGMAP* GetMessageMap() const override;                                               \
                                                                                                    \
private:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                      \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }              \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                                \
    {                                                                                               \
        using ThisClass [[maybe_unused]] = theClass;                                                \
        using TheBaseClass = baseClass;                                                             \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                                           \
    {0, 0, 0, 0, nullptr, nullptr, 0}                                                               \
    }                                                                                               \
    ;                                                                                               \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]};  \
    return &messageMap;                                                                             \
    }

// A thunk: `body` sees `self` (the object as ThisClass) and `call`.
#define QVX_THUNK(body)                                                                             \
    [](CCmdTarget* target_, AfxMsgCall& call) -> LRESULT {                                         \
        auto* self = static_cast<ThisClass*>(target_);                                             \
        (void)self;                                                                                 \
        (void)call;                                                                                 \
        body                                                                                        \
    }

#define ON_COMMAND(id, memberFxn)                                                                   \
    {WM_COMMAND, static_cast<UINT>(CN_COMMAND), static_cast<UINT>(id), static_cast<UINT>(id), nullptr, \
     QVX_THUNK(self->memberFxn(); return TRUE;), AfxCommand},
#define ON_COMMAND_EX(id, memberFxn)                                                                \
    {WM_COMMAND, static_cast<UINT>(CN_COMMAND), static_cast<UINT>(id), static_cast<UINT>(id), nullptr, \
     QVX_THUNK(return self->memberFxn(call.nID) ? TRUE : FALSE;), AfxCommandEx},
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                     \
    {WM_COMMAND, static_cast<UINT>(CN_COMMAND), static_cast<UINT>(id), static_cast<UINT>(idLast), nullptr, \
     QVX_THUNK(self->memberFxn(call.nID); return TRUE;), AfxCommand},
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn)                                                  \
    {WM_COMMAND, static_cast<UINT>(CN_COMMAND), static_cast<UINT>(id), static_cast<UINT>(idLast), nullptr, \
     QVX_THUNK(return self->memberFxn(call.nID) ? TRUE : FALSE;), AfxCommandEx},
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                         \
    {WM_COMMAND, static_cast<UINT>(CN_UPDATE_COMMAND_UI), static_cast<UINT>(id), static_cast<UINT>(id), nullptr, \
     QVX_THUNK(self->memberFxn(static_cast<CCmdUI*>(call.pExtra)); return TRUE;), AfxUpdate},
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                           \
    {WM_COMMAND, static_cast<UINT>(CN_UPDATE_COMMAND_UI), static_cast<UINT>(id), static_cast<UINT>(idLast), nullptr, \
     QVX_THUNK(self->memberFxn(static_cast<CCmdUI*>(call.pExtra)); return TRUE;), AfxUpdate},
#define ON_CONTROL(code, id, memberFxn)                                                             \
    {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), nullptr,   \
     QVX_THUNK(self->memberFxn(); return TRUE;), AfxCommand},
#define ON_CONTROL_RANGE(code, id, idLast, memberFxn)                                               \
    {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(idLast), nullptr, \
     QVX_THUNK(self->memberFxn(call.nID); return TRUE;), AfxCommand},
#define ON_NOTIFY(code, id, memberFxn)                                                              \
    {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), nullptr,    \
     QVX_THUNK(self->memberFxn(static_cast<NMHDR*>(call.pExtra), call.pResult); return TRUE;), AfxNotify},
#define ON_NOTIFY_RANGE(code, id, idLast, memberFxn)                                                \
    {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(idLast), nullptr, \
     QVX_THUNK(self->memberFxn(call.nID, static_cast<NMHDR*>(call.pExtra), call.pResult); return TRUE;), AfxNotify},
#define ON_NOTIFY_EX(code, id, memberFxn)                                                           \
    {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), nullptr,    \
     QVX_THUNK(return self->memberFxn(call.nID, static_cast<NMHDR*>(call.pExtra), call.pResult) ? TRUE : FALSE;), AfxNotifyEx},
#define ON_NOTIFY_EX_RANGE(code, id, idLast, memberFxn)                                             \
    {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(idLast), nullptr, \
     QVX_THUNK(return self->memberFxn(call.nID, static_cast<NMHDR*>(call.pExtra), call.pResult) ? TRUE : FALSE;), AfxNotifyEx},
#define ON_MESSAGE(message, memberFxn)                                                              \
    {static_cast<UINT>(message), 0, 0, 0, nullptr, QVX_THUNK(return self->memberFxn(call.wParam, call.lParam);), AfxPlain},
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                                          \
    {0xC000, 0, 0, 0, &(nMessageVariable), QVX_THUNK(return self->memberFxn(call.wParam, call.lParam);), AfxPlain},
#define ON_THREAD_MESSAGE(message, memberFxn)                                                       \
    {static_cast<UINT>(message), 0, 0, 0, nullptr, QVX_THUNK(self->memberFxn(call.wParam, call.lParam); return 0;), AfxPlain},
#define ON_REGISTERED_THREAD_MESSAGE(nMessageVariable, memberFxn)                                   \
    {0xC000, 0, 0, 0, &(nMessageVariable), QVX_THUNK(self->memberFxn(call.wParam, call.lParam); return 0;), AfxPlain},

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;
    ~CCmdTarget() override = default;

    // Routes a command, an update request or a notification through this object's map.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

    // The map entry for a message (window message, or WM_COMMAND / WM_NOTIFY with code and id).
    static const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP* map, UINT nMsg, UINT nCode, UINT nID);

    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

// Command-state updates for menu items, toolbar buttons and dialog controls.
class CMenu;
class CWnd;

class CCmdUI {
public:
    UINT m_nID = 0;
    UINT m_nIndex = 0;
    CMenu* m_pMenu = nullptr;
    CMenu* m_pSubMenu = nullptr;
    CMenu* m_pParentMenu = nullptr;
    CWnd* m_pOther = nullptr;
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;
    UINT m_nIndexMax = 0;

    virtual ~CCmdUI() = default;
    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1);
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCTSTR lpszText);
    void ContinueRouting() { m_bContinueRouting = TRUE; }
    // Asks the target for the state; disables the item when nobody handles the command.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
};

// Runs the update handlers of `target` for every item of a pop-up menu that is about to open
// (what a frame does on WM_INITMENUPOPUP); items without a handler are disabled when asked.
void AfxUpdateMenuPopup(CMenu* pPopupMenu, CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
