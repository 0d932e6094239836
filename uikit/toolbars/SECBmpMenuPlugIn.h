#pragma once
// Bitmap menus: a plug-in of a frame that makes the items of every popup owner-drawn and draws each
// with its command's toolbar image beside the text, answers their mnemonics and keeps their
// records current while menus come and go.

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/gdi/AfxGdi.h"
#include "platform/user/Menu.h"
#include "uikit/controls/SECWndPlugIn.h"
#include "uikit/toolbars/SECBmpMenuItemInfo.h"

class SECBmpMgr;

class SECBmpMenuPlugIn : public SECWndPlugIn {
    DECLARE_DYNAMIC(SECBmpMenuPlugIn)
public:
    struct SECBmpMenuInfo {
        HMENU hMenu = nullptr;
        std::vector<std::unique_ptr<SECBmpMenuItemInfo>> items;
    };

    explicit SECBmpMenuPlugIn(BOOL radioDot = TRUE);
    ~SECBmpMenuPlugIn() override;
    SECBmpMenuPlugIn(const SECBmpMenuPlugIn&) = delete;
    SECBmpMenuPlugIn& operator=(const SECBmpMenuPlugIn&) = delete;

    void SetBmpMgr(SECBmpMgr* manager);
    SECBmpMgr* GetBmpMgr() const { return m_pBmpMgr; }
    BOOL LoadToolBarBitmap(LPCTSTR resource);
    BOOL AddBitmap(LPCTSTR resource, const UINT* ids, int count);
    BOOL AddBitmapHandle(HBITMAP bitmap, const UINT* ids, int count);
    // The frames' second pass after their own popup initialisation.
    void OnInitMenuPopup(HMENU menu, LPARAM lParam);
    // The record of a prepared menu, or null.
    const SECBmpMenuInfo* FindMenu(HMENU menu) const;

    virtual void CleanUpMenus();
    virtual BOOL CreateMenuFont();
    virtual BOOL CreateBoldMenuFont();
    // A monochrome mask of the image: white where it shows button face or highlight, black on ink.
    virtual BOOL CreateImageMask(HDC source, HDC mask, HBITMAP& maskBitmap, HBITMAP& oldBitmap, int width, int height,
                                 int srcX);
    virtual void DrawCheckedImage(HDC dc, int x, int y, int width, int height, HDC image, int srcX);
    virtual void DrawDisabledImage(HDC dc, int x, int y, int width, int height, HDC image, int srcX);
    // Draws the image cell at the left of rect; rect.left ends at the cell's right edge.
    virtual void DrawImageCell(const DRAWITEMSTRUCT& item, HDC dc, RECT& rect, HBITMAP bitmap, int index, int width,
                               int height);

    // The dot radio items show when checked (16 x 15, monochrome).
    HBITMAP GetRadioDotBitmap() const { return m_hRadioDot; }

protected:
    afx_msg LRESULT OnMeasureItemMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDrawItemMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMenuCharMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnInitMenuPopupMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnWinIniChange(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSysColorChange(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    void PreparePopup(HMENU menu);
    bool IsForeign(UINT id) const { return m_foreign.count(id) != 0; }
    void CacheColours();

private:
    void DrawItemText(const DRAWITEMSTRUCT& item, HDC dc, RECT rect, const CString& text, const CString& accelerator);
    HBITMAP CheckMarkFor(const DRAWITEMSTRUCT& item, BOOL& own);

    std::map<HMENU, std::unique_ptr<SECBmpMenuInfo>> m_menus;
    std::set<UINT> m_foreign;
    BOOL m_bRadioDot;
    SECBmpMgr* m_pBmpMgr = nullptr;
    CFont m_menuFont;
    CFont m_boldMenuFont;
    HBRUSH m_hDitherBrush = nullptr;
    HBITMAP m_hRadioDot = nullptr;
    COLORREF m_face = 0, m_highlightButton = 0, m_shadow = 0, m_highlight = 0, m_menu = 0, m_grey = 0,
             m_highlightText = 0, m_menuText = 0;
};
