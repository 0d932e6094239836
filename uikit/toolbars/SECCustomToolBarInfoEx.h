#pragma once
// SECCustomToolBarInfoEx: what the docking layout stores with a customisable toolbar: its title and
// one record per button (command id, 0 for a separator, and the button's own state bytes), in an
// archive, a profile section ("Title", "Buttons") or a settings tree ("ToolBarInfoEx").

#include <vector>

#include "platform/core/CString.h"
#include "uikit/docking/SECDockState.h"

struct SECBtnInfo {
    UINT nID = 0;
    std::vector<BYTE> data;  // at most 255 bytes
};

// The "Buttons" blob: per button the id (32 bits, little-endian), the data size (8 bits) and the data.
std::vector<BYTE> SECEncodeButtonsBlob(const std::vector<SECBtnInfo>& buttons);
// False when a record runs past the blob's end; out is then left as it was.
BOOL SECDecodeButtonsBlob(const BYTE* data, size_t size, std::vector<SECBtnInfo>& out);

class SECCustomToolBarInfoEx : public SECControlBarInfoEx {
    DECLARE_SERIAL(SECCustomToolBarInfoEx)
public:
    CString m_strTitle;
    std::vector<SECBtnInfo> m_btnInfo;

    void AddButton(UINT nID, const BYTE* data, int size);

    void Serialize(CArchive& ar, CDockState* pDockState) override;
    BOOL LoadState(SECPersistentTreeNode* pNode) override;
    BOOL LoadState(LPCTSTR lpszSection, CDockState* pDockState) override;
    BOOL SaveState(SECPTNFactory* pTree, SECPersistentTreeNode* pNode) override;
    BOOL SaveState(LPCTSTR lpszSection) override;
};
