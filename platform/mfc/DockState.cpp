/*
 * Stores and restores a bar layout by two routes: profile sections holding one value per key, and
 * a binary archive whose order of fields is the format. CDockState runs both, handling the count
 * and the saved screen size itself and leaving the rest to each CControlBarInfo, which calls back
 * for the version and for scaling. That makes the order matter on loading: the version and screen
 * size have to be in place before the first record is read, because records convert their
 * positions as they go. The last two functions turn a class name into a new bar.
 */
#include "platform/mfc/DockState.h"

#include <algorithm>

#include "platform/mfc/WinApp.h"

// The schema number stays 0; the format version travels inside the data as m_dwVersion, the first
// value Serialize reads.
IMPLEMENT_SERIAL(CDockState, CObject, 0)

namespace {

CString sectionName(LPCTSTR profile, int index)
{
    CString s;
    s.Format("%s-Bar%d", profile, index);
    return s;
}

CString barKey(INT_PTR i)
{
    CString s;
    s.Format("Bar#%d", static_cast<int>(i));
    return s;
}

// Passed as the default when reading a bar id, so that an absent key differs from a stored 0,
// which is a valid entry ending a row.
constexpr UINT kMissing = 0xFFFFFFFFu;

// a * b / c rounded, worked out in 64 bits.
LONG mulDiv(LONG a, LONG b, LONG c)
{
    long long p = static_cast<long long>(a) * b;
    // Half the divisor, given the sign of the quotient, makes the truncating division round to
    // nearest with halves away from zero: 5 * 1 / 2 gives (5 + 1) / 2 = 3, and -5 * 1 / 2 gives
    // (-5 - 1) / 2 = -3. The divisor must not be zero.
    long long half = (p < 0) != (c < 0) ? -(c / 2) : c / 2;
    return static_cast<LONG>((p + half) / c);
}

// The local fixes the stored width at an int whatever the type of the field that takes the result,
// matching the casts on the storing side.
int readInt(CArchive& ar)
{
    int v = 0;
    ar >> v;
    return v;
}

DWORD readDword(CArchive& ar)
{
    unsigned int v = 0;
    ar >> v;
    return v;
}

}  // namespace

// TRUE means that section nIndex now holds a record. On FALSE the caller gives the same index to
// the next bar, so the numbering has no gaps.
BOOL CControlBarInfo::SaveState(LPCTSTR lpszProfileName, int nIndex)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return FALSE;
    CString section = sectionName(lpszProfileName, nIndex);
    // A null key deletes the whole section. Values equal to their defaults are not written below,
    // so without this an old "Visible" of 0 would survive and hide a bar that is now visible.
    app->WriteProfileString(section, nullptr, nullptr);
    // A visible, docked, empty dock bar at its default place needs no record.
    if (m_bDockBar && m_bVisible && !m_bFloating && m_pointPos.x == -1 && m_pointPos.y == -1 && m_arrBarID.GetSize() <= 1)
        return FALSE;
    app->WriteProfileInt(section, "BarID", static_cast<int>(m_nBarID));
    if (!m_bVisible)
        app->WriteProfileInt(section, "Visible", m_bVisible);
    if (m_bFloating) {
        app->WriteProfileInt(section, "Horz", m_bHorz);
        app->WriteProfileInt(section, "Floating", m_bFloating);
    }
    if (m_pointPos.x != -1)
        app->WriteProfileInt(section, "XPos", m_pointPos.x);
    if (m_pointPos.y != -1)
        app->WriteProfileInt(section, "YPos", m_pointPos.y);
    // The value skipped here has to equal the default that LoadState passes for the same key: an
    // unwritten 32767 comes back as 32767 only while the two agree. The same holds for Visible,
    // XPos and YPos.
    if (m_nMRUWidth != 32767)
        app->WriteProfileInt(section, "MRUWidth", static_cast<int>(m_nMRUWidth));
    if (m_bDocking) {
        app->WriteProfileInt(section, "Docking", m_bDocking);
        app->WriteProfileInt(section, "MRUDockID", static_cast<int>(m_uMRUDockID));
        app->WriteProfileInt(section, "MRUDockLeftPos", m_rectMRUDockPos.left);
        app->WriteProfileInt(section, "MRUDockTopPos", m_rectMRUDockPos.top);
        app->WriteProfileInt(section, "MRUDockRightPos", m_rectMRUDockPos.right);
        app->WriteProfileInt(section, "MRUDockBottomPos", m_rectMRUDockPos.bottom);
        app->WriteProfileInt(section, "MRUFloatStyle", static_cast<int>(m_dwMRUFloatStyle));
        app->WriteProfileInt(section, "MRUFloatXPos", m_ptMRUFloatPos.x);
        app->WriteProfileInt(section, "MRUFloatYPos", m_ptMRUFloatPos.y);
    }
    if (m_arrBarID.GetSize() > 1) {
        app->WriteProfileInt(section, "Bars", static_cast<int>(m_arrBarID.GetSize()));
        for (INT_PTR i = 0; i < m_arrBarID.GetSize(); ++i)
            app->WriteProfileInt(section, barKey(i), static_cast<int>(m_arrBarID[i]));
    }
    return TRUE;
}

// FALSE, for a section without a nonzero BarID, tells the caller that the records have ended. The
// fields have been overwritten by then, so the record is of no further use.
BOOL CControlBarInfo::LoadState(LPCTSTR lpszProfileName, int nIndex, CDockState* pDockState)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return FALSE;
    CString section = sectionName(lpszProfileName, nIndex);
    // GetProfileInt returns an unsigned value; the cast brings negative numbers such as the
    // default -1 back.
    auto get = [&](LPCTSTR key, int def) { return static_cast<int>(app->GetProfileInt(section, key, def)); };
    m_nBarID = static_cast<UINT>(get("BarID", 0));
    m_bVisible = get("Visible", TRUE) != 0;
    m_bHorz = get("Horz", TRUE) != 0;
    m_bFloating = get("Floating", FALSE) != 0;
    m_pointPos = CPoint(get("XPos", -1), get("YPos", -1));
    pDockState->ScalePoint(m_pointPos);
    m_nMRUWidth = static_cast<UINT>(get("MRUWidth", 32767));
    m_bDocking = get("Docking", 0) != 0;
    if (m_bDocking) {
        m_uMRUDockID = static_cast<UINT>(get("MRUDockID", 0));
        m_rectMRUDockPos = CRect(get("MRUDockLeftPos", 0), get("MRUDockTopPos", 0), get("MRUDockRightPos", 0),
                                 get("MRUDockBottomPos", 0));
        pDockState->ScaleRectPos(m_rectMRUDockPos);
        m_dwMRUFloatStyle = static_cast<DWORD>(get("MRUFloatStyle", 0));
        m_ptMRUFloatPos = CPoint(get("MRUFloatXPos", 0), get("MRUFloatYPos", 0));
        pDockState->ScalePoint(m_ptMRUFloatPos);
    }
    // The count is outside data: capped, and the list ends at the first id that is not there.
    int bars = std::clamp(get("Bars", 0), 0, CDockState::kMaxCount);
    m_arrBarID.RemoveAll();
    for (int i = 0; i < bars; ++i) {
        UINT id = app->GetProfileInt(section, barKey(i), static_cast<int>(kMissing));
        if (id == kMissing)
            break;
        m_arrBarID.Add(id);
    }
    return m_nBarID != 0;
}

// Nothing in the archive names the fields, so the storing and loading halves must list them in the
// same order and widths, under the same version and docking conditions.
void CControlBarInfo::Serialize(CArchive& ar, CDockState* pDockState)
{
    if (ar.IsStoring()) {
        ar << static_cast<unsigned int>(m_nBarID) << static_cast<unsigned int>(m_bVisible)
           << static_cast<unsigned int>(m_bFloating) << static_cast<unsigned int>(m_bHorz);
        ar << static_cast<int>(m_pointPos.x) << static_cast<int>(m_pointPos.y);
        if (pDockState->GetVersion() > 1) {
            ar << static_cast<unsigned int>(m_nMRUWidth) << static_cast<unsigned int>(m_bDocking);
            if (m_bDocking) {
                ar << static_cast<unsigned int>(m_uMRUDockID);
                ar << static_cast<int>(m_rectMRUDockPos.left) << static_cast<int>(m_rectMRUDockPos.top)
                   << static_cast<int>(m_rectMRUDockPos.right) << static_cast<int>(m_rectMRUDockPos.bottom);
                ar << static_cast<unsigned int>(m_dwMRUFloatStyle);
                ar << static_cast<int>(m_ptMRUFloatPos.x) << static_cast<int>(m_ptMRUFloatPos.y);
            }
        }
        ar << static_cast<unsigned short>(m_arrBarID.GetSize());
        for (INT_PTR i = 0; i < m_arrBarID.GetSize(); ++i)
            ar << static_cast<unsigned int>(m_arrBarID[i]);
        return;
    }
    m_nBarID = readDword(ar);
    m_bVisible = readDword(ar) != 0;
    m_bFloating = readDword(ar) != 0;
    m_bHorz = readDword(ar) != 0;
    m_pointPos.x = readInt(ar);
    m_pointPos.y = readInt(ar);
    // Version 1 carries no screen size, so its position is taken as stored, neither scaled nor
    // clipped, and the width and docking fields keep the values they had.
    if (pDockState->GetVersion() > 1) {
        pDockState->ScalePoint(m_pointPos);
        m_nMRUWidth = readDword(ar);
        m_bDocking = readDword(ar) != 0;
        if (m_bDocking) {
            m_uMRUDockID = readDword(ar);
            m_rectMRUDockPos.left = readInt(ar);
            m_rectMRUDockPos.top = readInt(ar);
            m_rectMRUDockPos.right = readInt(ar);
            m_rectMRUDockPos.bottom = readInt(ar);
            pDockState->ScaleRectPos(m_rectMRUDockPos);
            m_dwMRUFloatStyle = readDword(ar);
            m_ptMRUFloatPos.x = readInt(ar);
            m_ptMRUFloatPos.y = readInt(ar);
            pDockState->ScalePoint(m_ptMRUFloatPos);
        }
    }
    unsigned short count = 0;
    ar >> count;
    // The stored count can reach 65535; one above the limit throws before any id is read or the
    // old list is dropped.
    if (count > CDockState::kMaxCount)
        AfxThrowArchiveException(CArchiveException::badIndex);
    m_arrBarID.RemoveAll();
    for (unsigned short i = 0; i < count; ++i)
        m_arrBarID.Add(readDword(ar));
}

CDockState::CDockState()
{
    int cx = ::GetSystemMetrics(SM_CXSCREEN);
    int cy = ::GetSystemMetrics(SM_CYSCREEN);
    m_rectDevice = CRect(0, 0, cx, cy);
    // The clip rectangle ends one icon short of the screen, so a clipped corner leaves something
    // in view: a 1920 wide screen with 32 wide icons gives a right limit of 1888.
    m_rectClip = CRect(0, 0, cx - ::GetSystemMetrics(SM_CXICON), cy - ::GetSystemMetrics(SM_CYICON));
}

CDockState::~CDockState() { Clear(); }

void CDockState::Clear()
{
    // The array holds untyped pointers, so each is cast back before the delete to run the record's
    // destructor.
    for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); ++i)
        delete static_cast<CControlBarInfo*>(m_arrBarInfo[i]);
    m_arrBarInfo.RemoveAll();
}

// Not the counterpart of GetScreenSize: this records the screen the layout was saved on, while
// GetScreenSize returns the current one. A zero or negative size, as when the profile has none,
// turns scaling off and so keeps zero out of the divisions in ScalePoint.
void CDockState::SetScreenSize(const CSize& size)
{
    m_sizeLogical = size;
    CSize device = m_rectDevice.Size();
    m_bScaling = size.cx > 0 && size.cy > 0 && (size.cx != device.cx || size.cy != device.cy);
}

void CDockState::ScalePoint(CPoint& pt) const
{
    if (m_bScaling) {
        CSize device = m_rectDevice.Size();
        // From a 1280 x 1024 screen to a 1920 x 1080 one, (640, 512) becomes (960, 540).
        pt.x = mulDiv(pt.x, device.cx, m_sizeLogical.cx);
        pt.y = mulDiv(pt.y, device.cy, m_sizeLogical.cy);
    }
    // Clipping applies even when nothing was scaled. There is no lower limit, so negative
    // coordinates pass through.
    pt.x = std::min(pt.x, m_rectClip.right);
    pt.y = std::min(pt.y, m_rectClip.bottom);
}

void CDockState::ScaleRectPos(CRect& rect) const
{
    CPoint tl = rect.TopLeft();
    ScalePoint(tl);
    // Only the corner is scaled; the offset keeps width and height. With the screens above, (640,
    // 512, 740, 542) moves to (960, 540, 1060, 570).
    rect.OffsetRect(tl - rect.TopLeft());
}

void CDockState::SaveState(LPCTSTR lpszProfileName)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    int written = 0;
    // The index advances only past records really written: if the second of three is skipped, the
    // others become Bar0 and Bar1 and the summary says 2.
    for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); ++i)
        if (static_cast<CControlBarInfo*>(m_arrBarInfo[i])->SaveState(lpszProfileName, written))
            ++written;
    CString summary;
    summary.Format("%s-Summary", lpszProfileName);
    app->WriteProfileInt(summary, "Bars", written);
    CSize size = GetScreenSize();
    app->WriteProfileInt(summary, "ScreenCX", size.cx);
    app->WriteProfileInt(summary, "ScreenCY", size.cy);
}

void CDockState::LoadState(LPCTSTR lpszProfileName)
{
    Clear();
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    CString summary;
    summary.Format("%s-Summary", lpszProfileName);
    int bars = std::clamp(static_cast<int>(app->GetProfileInt(summary, "Bars", 0)), 0, kMaxCount);
    // Has to come before the loop, since each record scales its positions while loading.
    SetScreenSize(CSize(static_cast<int>(app->GetProfileInt(summary, "ScreenCX", 0)),
                        static_cast<int>(app->GetProfileInt(summary, "ScreenCY", 0))));
    for (int i = 0; i < bars; ++i) {
        auto* info = new CControlBarInfo;
        // The count is outside data: the records end at the first section that names no bar.
        if (!info->LoadState(lpszProfileName, i, this)) {
            delete info;
            break;
        }
        m_arrBarInfo.Add(info);
    }
}

void CDockState::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<unsigned int>(m_dwVersion);
        if (m_dwVersion > 1) {
            CSize size = GetScreenSize();
            ar << static_cast<int>(size.cx) << static_cast<int>(size.cy);
        }
        ar << static_cast<unsigned short>(m_arrBarInfo.GetSize());
        for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); ++i)
            static_cast<CControlBarInfo*>(m_arrBarInfo[i])->Serialize(ar, this);
        return;
    }
    Clear();
    m_dwVersion = readDword(ar);
    if (m_dwVersion > 1) {
        int cx = readInt(ar);
        int cy = readInt(ar);
        SetScreenSize(CSize(cx, cy));
    }
    unsigned short count = 0;
    ar >> count;
    if (count > kMaxCount)
        AfxThrowArchiveException(CArchiveException::badIndex);
    for (unsigned short i = 0; i < count; ++i) {
        auto* info = new CControlBarInfo;
        // Added before it is read, so that if Serialize throws, the array already owns the record
        // and Clear or the destructor frees it.
        m_arrBarInfo.Add(info);
        info->Serialize(ar, this);
    }
    // Reset only after the records have been read, as they ask for the version of the archive; a
    // later save then writes the version 2 format even if version 1 was loaded.
    m_dwVersion = 2;
}

CRuntimeClass* AfxFindControlBarClass(LPCSTR lpszClassName)
{
    CRuntimeClass* cls = CRuntimeClass::FromName(lpszClassName);
    // A class registered without a creation function can be found by name but not created, so it
    // is refused too.
    if (!cls || !cls->m_pfnCreateObject || !cls->IsDerivedFrom(RUNTIME_CLASS(CControlBar)))
        return nullptr;
    return cls;
}

CControlBar* AfxCreateControlBar(LPCSTR lpszClassName)
{
    CRuntimeClass* cls = AfxFindControlBarClass(lpszClassName);
    if (!cls)
        return nullptr;
    CObject* object = cls->CreateObject();
    // The cast gives null both for a failed creation and for an object of another type; deleting
    // null does nothing, so one path serves both.
    auto* bar = dynamic_cast<CControlBar*>(object);
    if (!bar)
        delete object;
    return bar;
}
