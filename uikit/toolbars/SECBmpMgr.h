#pragma once
// SECBmpMgr: which toolbar strip holds a command's image, in a small and a large size. One manager is
// shared, reference counted, by the toolbars of a frame and the bitmap menus, so both show the same
// images; resource strips are reloaded when the system colours change.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/CObject.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/user/Cursor.h"

// A resource name kept beyond the caller's string: an integer id or a text name.
class SECResourceName {
public:
    SECResourceName() = default;
    explicit SECResourceName(LPCTSTR name);
    bool IsEmpty() const { return !m_isId && m_name.empty(); }
    LPCTSTR Get() const;

private:
    bool m_isId = false;
    WORD m_id = 0;
    std::string m_name;
};

// A toolbar resource (type 241): version, image width, image height, count, then count ids (0 a
// separator). False when the record is shorter than its count says.
BOOL SECParseToolBarRecord(const BYTE* data, size_t size, std::vector<UINT>& ids, int& width, int& height,
                           BOOL keepSeparators);
// Finds and reads the toolbar resource of the program; false when it is missing or malformed.
BOOL SECReadToolBarResource(LPCTSTR resource, std::vector<UINT>& ids, int& width, int& height,
                            BOOL keepSeparators);

class SECBmpMgr : public CObject {
    DECLARE_DYNAMIC(SECBmpMgr)
public:
    struct BmpInfo {
        SECResourceName smallResource;
        SECResourceName largeResource;  // empty: the large strip is stretched from the small one
        HBITMAP hSmall = nullptr;
        HBITMAP hLarge = nullptr;
        int imageCount = 0;
        BOOL mapColours = TRUE;
        BOOL smallSupplied = FALSE;
        BOOL largeSupplied = FALSE;
    };
    struct BmpItem {
        int bitmapIndex = 0;
        int imageIndex = 0;
    };

    SECBmpMgr() = default;
    ~SECBmpMgr() override;
    SECBmpMgr(const SECBmpMgr&) = delete;
    SECBmpMgr& operator=(const SECBmpMgr&) = delete;

    virtual BOOL RefreshBitmap(BmpInfo* info, BOOL reload);
    virtual BOOL LoadSmallBitmap(BmpInfo* info);
    virtual BOOL LoadLargeBitmap(BmpInfo* info);

    void AddRef() { ++m_refCount; }
    // Deletes the manager at the last reference.
    void Release();
    int GetRefCount() const { return m_refCount; }

    void SetSmallImageSize(int cx, int cy) { m_smallSize = {cx, cy}; }
    void SetLargeImageSize(int cx, int cy) { m_largeSize = {cx, cy}; }
    SIZE GetSmallImageSize() const { return m_smallSize; }
    SIZE GetLargeImageSize() const { return m_largeSize; }
    BOOL IsSmallMode() const { return m_smallMode; }
    BOOL IsKeepSmall() const { return m_keepSmall; }

    void UseSmallImages(BOOL small);
    void KeepSmallImages(BOOL keep);
    BOOL ReloadBitmaps(BOOL reload);

    BOOL GetBitmap(UINT id, HBITMAP& bitmap, int& imageIndex, BOOL small) const;
    BOOL LoadToolBarResource(LPCTSTR smallResource, LPCTSTR largeResource, BOOL mapColours = TRUE);
    BOOL AddBitmapResource(LPCTSTR smallResource, LPCTSTR largeResource, const UINT* ids, int count,
                           BOOL mapColours = TRUE);
    BOOL AddBitmap(HBITMAP smallBitmap, HBITMAP largeBitmap, const UINT* ids, int count);

    int GetBitmapCount() const { return static_cast<int>(m_bitmaps.size()); }
    const BmpInfo* GetBitmapInfo(int index) const;

private:
    BOOL registerBitmap(std::unique_ptr<BmpInfo> info, const UINT* ids, int count);
    HBITMAP loadResource(const SECResourceName& name, BOOL mapColours) const;

    std::map<UINT, BmpItem> m_items;
    std::vector<std::unique_ptr<BmpInfo>> m_bitmaps;
    SIZE m_smallSize{16, 15};
    SIZE m_largeSize{22, 24};
    BOOL m_smallMode = TRUE;
    BOOL m_keepSmall = FALSE;
    int m_refCount = 1;
};
