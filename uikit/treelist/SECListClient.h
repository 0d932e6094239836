#pragma once
// What the list's tip and in-place editor need from their owner. Every operation has a harmless
// default so that either window can stand alone.

#include "platform/core/CString.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/user/WinUser.h"

class CFont;
class CWnd;

class SECListClient {
public:
    virtual ~SECListClient() = default;
    virtual HWND GetOwnerHwnd() const { return nullptr; }
    virtual BOOL IsLabelWrap() const { return FALSE; }
    virtual BOOL EndLabelEdit(bool /*accept*/) { return FALSE; }
    virtual int GetColumnSubItem(int /*column*/) const { return -1; }
    virtual BOOL GetScrollOrigin(POINT* /*origin*/) const { return FALSE; }
    virtual void GetListArea(RECT* /*rect*/) const {}
    virtual BOOL GetCellRect(int /*item*/, int /*column*/, RECT* /*rect*/, int /*part*/) { return FALSE; }
    virtual CString GetCellText(int /*item*/, int /*subItem*/) { return CString(); }
    virtual void ClientToScreenRect(RECT* /*rect*/) const {}
    virtual CWnd* SetCaptureTo(bool /*capture*/) { return nullptr; }
    virtual BOOL IsItemSelected(int /*item*/) const { return FALSE; }
    virtual COLORREF GetSelTextColor() const { return 0; }
    virtual COLORREF GetSelTextBkColor() const { return 0; }
    virtual COLORREF GetTipTextColor() const { return 0; }
    virtual COLORREF GetTipBkColor() const { return 0; }
    virtual CFont* GetTextFont() const { return nullptr; }
    virtual UINT GetRowState(int /*item*/, UINT /*mask*/) const { return 0; }
};
