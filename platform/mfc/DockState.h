#pragma once
// The stored layout of a frame's control bars: one CControlBarInfo per bar or dock bar, kept in the
// profile ("<name>-Summary", "<name>-Bar<n>") or an archive. Positions are scaled from the screen
// they were saved on to this one and kept inside the clip rectangle. Stored layouts are outside
// data: counts are capped and checked against what is there.

#include "platform/core/CArchive.h"
#include "platform/core/CObArray.h"
#include "platform/mfc/ControlBar.h"

class CDockState;

class CControlBarInfo {
public:
    CControlBarInfo() = default;
    virtual ~CControlBarInfo() = default;

    UINT m_nBarID = 0;
    BOOL m_bVisible = TRUE;
    BOOL m_bFloating = FALSE;
    BOOL m_bHorz = TRUE;
    BOOL m_bDockBar = FALSE;
    CPoint m_pointPos{-1, -1};
    UINT m_nMRUWidth = 32767;
    BOOL m_bDocking = FALSE;
    UINT m_uMRUDockID = 0;
    CRect m_rectMRUDockPos;
    DWORD m_dwMRUFloatStyle = 0;
    CPoint m_ptMRUFloatPos{-1, -1};
    // A dock bar's rows: bar ids, 0 ending a row, 0x10000 marking a kept place.
    CUIntArray m_arrBarID;
    CControlBar* m_pBar = nullptr;

    virtual BOOL SaveState(LPCTSTR lpszProfileName, int nIndex);
    virtual BOOL LoadState(LPCTSTR lpszProfileName, int nIndex, CDockState* pDockState);
    void Serialize(CArchive& ar, CDockState* pDockState);
};

class CDockState : public CObject {
    DECLARE_SERIAL(CDockState)
public:
    // Bar ids a dock bar may list, and bars a layout may hold; more is not a layout of ours.
    static constexpr int kMaxCount = 4096;

    CDockState();
    ~CDockState() override;

    CPtrArray m_arrBarInfo;  // CControlBarInfo*, owned
    DWORD m_dwVersion = 2;
    BOOL m_bScaling = FALSE;
    CRect m_rectDevice;
    CRect m_rectClip;
    CSize m_sizeLogical;

    void Serialize(CArchive& ar) override;
    void LoadState(LPCTSTR lpszProfileName);
    void SaveState(LPCTSTR lpszProfileName);
    void Clear();
    DWORD GetVersion() const { return m_dwVersion; }

    CSize GetScreenSize() const { return m_rectDevice.Size(); }
    void SetScreenSize(const CSize& size);
    // Scales a stored point to this screen and keeps it at most at the clip rectangle's right and bottom.
    void ScalePoint(CPoint& pt) const;
    // Moves a stored rectangle by its top-left corner the same way.
    void ScaleRectPos(CRect& rect) const;
};

// Bars re-created from a class name that a stored layout names: the name is outside data, so only a
// class registered for creation by name and derived from CControlBar qualifies; otherwise null.
CRuntimeClass* AfxFindControlBarClass(LPCSTR lpszClassName);
// A new bar of that class (no window yet), or null as above.
CControlBar* AfxCreateControlBar(LPCSTR lpszClassName);
