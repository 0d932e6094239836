// SECControlBarInfo: one bar's stored layout in the profile, archive and settings-tree forms.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/mfc/WinApp.h"
#include "uikit/docking/SECDockState.h"
#include "uikit/docking/SECControlBarManager.h"
#include "uikit/persist/SECPersistentTreeNode.h"

// Moves one bar's record between memory and three stores. A single table, kFields, drives the
// extended keys in all of them, while the basic keys go through the base class for the profile and
// are written out here for the tree and the archive. Loading runs in a fixed order: basic keys,
// extended keys, Limit, then CreateExtension, which needs the type id just read, and after that
// the extension's own data. Saving writes the extension, if there is one, right after the extended
// keys. The assertion ties the size used for binary placements to the real structure.
static_assert(sizeof(WINDOWPLACEMENT) == SECControlBarInfo::kPlacementSize);

IMPLEMENT_SERIAL(SECControlBarInfoEx, CObject, 0)

namespace {

// The stored divisor of shares: single-precision 0.000001 widened to double.
constexpr double kShareUnit = static_cast<double>(0.000001f);

// The extended keys, described once: the profile and tree forms store all of them by key, the
// archive form those marked, in this order.
enum class Kind { Int, Keep, Bool, Size, Share, Text, Placement };

// Since at() drops the member's type, kind has to match it: Text needs a CString, Placement a
// WINDOWPLACEMENT, and the integer kinds a four-byte member that asInt can alias. Share is the
// exception, as the load and save loops go straight to m_fPctWidth, so a second Share row would
// store that same member again.
struct Field {
    const char* key;
    Kind kind;
    // Only integer kinds and Share may set this, because Serialize treats a marked row that isn't
    // a Share as an int.
    bool inArchive;
    void* (*at)(SECControlBarInfo&);
    // Size rows use this too, through the default branches of the loaders; Keep rows fall back to
    // the value already in the record.
    int fallback;  // the default of Int and Bool keys
};

// A lambda without captures converts to the plain function pointer that Field::at holds.
#define QVX_AT(expr) [](SECControlBarInfo& r) -> void* { return &(r.expr); }

// The order of the marked rows is the order of values in the archive, with no keys between them,
// so inserting, removing or moving one makes existing archives read wrongly. The profile and tree
// forms find rows by key and tolerate a missing one. AutoHidePinned falls back to 1, so a layout
// stored without that key loads as pinned.
const Field kFields[] = {
    {"Style", Kind::Int, true, QVX_AT(m_dwStyle), 0},
    {"ExStyle", Kind::Int, true, QVX_AT(m_dwExStyle), 0},
    {"PrevFloating", Kind::Bool, true, QVX_AT(m_bPrevFloating), 0},
    {"MDIChild", Kind::Bool, true, QVX_AT(m_bMDIChild), 0},
    {"MDIChildWindowPlacement", Kind::Placement, false, QVX_AT(m_wpMDIChild), 0},
    {"PctWidth", Kind::Share, true, QVX_AT(m_fPctWidth), 0},
    {"MRUFloatCX", Kind::Size, true, QVX_AT(m_szMRUFloat.cx), 0},
    {"MRUFloatCY", Kind::Size, true, QVX_AT(m_szMRUFloat.cy), 0},
    {"MRUHorzDockCX", Kind::Size, true, QVX_AT(m_szMRUHorzDock.cx), 0},
    {"MRUHorzDockCY", Kind::Size, true, QVX_AT(m_szMRUHorzDock.cy), 0},
    {"MRUVertDockCX", Kind::Size, true, QVX_AT(m_szMRUVertDock.cx), 0},
    {"MRUVertDockCY", Kind::Size, true, QVX_AT(m_szMRUVertDock.cy), 0},
    {"MRUDockingState", Kind::Keep, true, QVX_AT(m_dwMRUDockingState), 0},
    {"DockingStyle", Kind::Keep, true, QVX_AT(m_dwDockingStyle), 0},
    {"TypeID", Kind::Int, true, QVX_AT(m_nTypeID), 0},
    {"ClassName", Kind::Text, false, QVX_AT(m_strClassName), 0},
    {"WindowName", Kind::Text, false, QVX_AT(m_strWindowName), 0},
    {"ResourceID", Kind::Keep, false, QVX_AT(m_nResourceID), 0},
    {"AutoHide", Kind::Bool, false, QVX_AT(m_bAutoHide), 0},
    {"AutoHidePinned", Kind::Bool, false, QVX_AT(m_bAutoHidePinned), 1},
    {"LastAlignedDocking", Kind::Int, false, QVX_AT(m_nLastAlignedDocking), 0},
};

#undef QVX_AT

// Gives one int view of BOOL, DWORD, UINT and LONG members, all 32 bits wide on Windows. A DWORD
// with its top bit set is stored as a negative number and comes back with the same bits.
int& asInt(void* p) { return *static_cast<int*>(p); }

// Builds the tree key of one id, starting at Bar#0. Saving and loading must share it to find the
// same entries.
CString barKey(INT_PTR i)
{
    CString s;
    s.Format("Bar#%d", static_cast<int>(i));
    return s;
}

}  // namespace

// Win32 placement calls need length filled in, so it is set even for a bar that is not an MDI
// child.
SECControlBarInfo::SECControlBarInfo(CObject* pOwner) : m_pOwner(pOwner) { m_wpMDIChild.length = sizeof(WINDOWPLACEMENT); }

// The record owns its extension; deleting a null pointer does nothing when there is none.
SECControlBarInfo::~SECControlBarInfo() { delete m_pExtension; }

// Writes the share as a whole number of millionths, cut off towards zero, so the text holds no
// decimal point. A share of 0.25 becomes 250000 and 1.0 becomes 1000000.
CString SECControlBarInfo::ShareText(float fShare)
{
    CString s;
    s.Format("%lld", static_cast<long long>(static_cast<double>(fShare) / kShareUnit));
    return s;
}

// Reverses ShareText, so 250000 gives 0.25 again. Empty or non-numeric text parses as 0 and
// negative numbers are raised to 0; a result above 1 is left for Limit to cut.
float SECControlBarInfo::ShareFromText(const CString& text)
{
    long long units = std::strtoll(text, nullptr, 10);
    return static_cast<float>(static_cast<double>(std::max(0LL, units)) * kShareUnit);
}

// Recognises a dock bar record that holds just what LoadBaseKeys assumes for missing keys:
// visible, not floating, at (-1, -1), with fewer than two entries in its id array. SaveBaseKeys
// uses the same threshold and writes ids only from two entries up.
BOOL SECControlBarInfo::IsEmptyDockBar() const
{
    return m_bDockBar && m_bVisible && !m_bFloating && m_pointPos.x == -1 && m_pointPos.y == -1 &&
           m_arrBarID.GetSize() < 2;
}

void SECControlBarInfo::Limit()
{
    // NaN has to go first, because it compares false with both limits and std::clamp would hand it
    // back. Infinity also becomes 0 here, whereas a finite 1.7 is clamped to 1.
    if (!std::isfinite(m_fPctWidth))
        m_fPctWidth = 0;
    m_fPctWidth = std::clamp(m_fPctWidth, 0.0f, 1.0f);
    for (CSize* s : {&m_szMRUFloat, &m_szMRUHorzDock, &m_szMRUVertDock}) {
        s->cx = std::max<LONG>(s->cx, 0);
        s->cy = std::max<LONG>(s->cy, 0);
    }
    // A loaded placement overwrites the whole structure, length included, so the field is set
    // again.
    m_wpMDIChild.length = sizeof(WINDOWPLACEMENT);
}

void SECControlBarInfo::CreateExtension()
{
    // The old extension is deleted and the pointer cleared first, which leaves the record without
    // one when the owner is null or not a bar manager. The new one is chosen by m_nTypeID, so that
    // id must already be loaded, and the record takes ownership of it.
    delete m_pExtension;
    m_pExtension = nullptr;
    if (auto* manager = dynamic_cast<SECControlBarManager*>(m_pOwner))
        m_pExtension = manager->CreateBarInfo(m_nTypeID);
}

// Profile form.

BOOL SECControlBarInfo::SaveState(LPCTSTR lpszProfileName, int nIndex)
{
    // If the base part can't be written, the extended part is not attempted.
    if (!CControlBarInfo::SaveState(lpszProfileName, nIndex))
        return FALSE;
    CWinApp* app = AfxGetApp();
    CString section;
    // Profile name and index form the section, so Main with index 3 gives Main-Bar3. LoadState
    // must build the same name.
    section.Format("%s-Bar%d", lpszProfileName, nIndex);
    for (const Field& f : kFields) {
        void* p = f.at(*this);
        switch (f.kind) {
        case Kind::Placement:
            if (m_bMDIChild)
                app->WriteProfileBinary(section, f.key, static_cast<LPBYTE>(p), kPlacementSize);
            break;
        case Kind::Share:
            app->WriteProfileString(section, f.key, ShareText(m_fPctWidth));
            break;
        case Kind::Text:
            app->WriteProfileString(section, f.key, *static_cast<CString*>(p));
            break;
        default:
            app->WriteProfileInt(section, f.key, asInt(p));
            break;
        }
    }
    if (m_pExtension)
        m_pExtension->SaveState(section);
    return TRUE;
}

BOOL SECControlBarInfo::LoadState(LPCTSTR lpszProfileName, int nIndex, CDockState* pDockState)
{
    // A failed base load doesn't stop the rest: the extended keys are still read, and this result
    // is only handed back at the end.
    BOOL result = CControlBarInfo::LoadState(lpszProfileName, nIndex, pDockState);
    CWinApp* app = AfxGetApp();
    if (!app)
        return result;
    CString section;
    section.Format("%s-Bar%d", lpszProfileName, nIndex);
    for (const Field& f : kFields) {
        void* p = f.at(*this);
        switch (f.kind) {
        case Kind::Placement: {
            LPBYTE data = nullptr;
            UINT bytes = 0;
            // Only a placement of exactly its size is taken; anything else leaves it as it was.
            if (app->GetProfileBinary(section, f.key, &data, &bytes) && data && bytes == kPlacementSize)
                std::memcpy(p, data, kPlacementSize);
            // GetProfileBinary allocates the buffer with new[] and leaves freeing it to the
            // caller, also when the size was wrong.
            delete[] data;
            break;
        }
        case Kind::Share:
            m_fPctWidth = ShareFromText(app->GetProfileString(section, f.key, ""));
            break;
        case Kind::Text:
            *static_cast<CString*>(p) = app->GetProfileString(section, f.key, "");
            break;
        case Kind::Keep:
            // Passing the current value as the default keeps it when the key is absent.
            asInt(p) = static_cast<int>(app->GetProfileInt(section, f.key, asInt(p)));
            break;
        default:
            asInt(p) = static_cast<int>(app->GetProfileInt(section, f.key, f.fallback));
            break;
        }
    }
    Limit();
    CreateExtension();
    if (m_pExtension)
        m_pExtension->LoadState(section, pDockState);
    return result;
}

// Tree form.

BOOL SECControlBarInfo::SaveBaseKeys(SECPTNFactory*, SECPersistentTreeNode* pNode)
{
    // Visible, the position and the width are written only when they differ from what LoadBaseKeys
    // assumes for a missing key: TRUE, -1 and 32767. Those defaults and the conditions here must
    // change together, or a skipped key would load as another value.
    pNode->AddValue("BarID", static_cast<int>(m_nBarID), TRUE);
    if (!m_bVisible)
        pNode->AddValue("Visible", false, TRUE);
    // Horz is stored for floating bars alone; without the key the loader takes TRUE.
    if (m_bFloating) {
        pNode->AddValue("Horz", m_bHorz != 0, TRUE);
        pNode->AddValue("Floating", true, TRUE);
    }
    if (m_pointPos.x != -1)
        pNode->AddValue("XPos", static_cast<int>(m_pointPos.x), TRUE);
    if (m_pointPos.y != -1)
        pNode->AddValue("YPos", static_cast<int>(m_pointPos.y), TRUE);
    if (m_nMRUWidth != 32767)
        pNode->AddValue("MRUWidth", static_cast<int>(m_nMRUWidth), TRUE);
    if (m_bDocking) {
        pNode->AddValue("Docking", true, TRUE);
        pNode->AddValue("MRUDockID", static_cast<int>(m_uMRUDockID), TRUE);
        pNode->AddValue("MRUDockLeftPos", static_cast<int>(m_rectMRUDockPos.left), TRUE);
        pNode->AddValue("MRUDockTopPos", static_cast<int>(m_rectMRUDockPos.top), TRUE);
        pNode->AddValue("MRUDockRightPos", static_cast<int>(m_rectMRUDockPos.right), TRUE);
        pNode->AddValue("MRUDockBottomPos", static_cast<int>(m_rectMRUDockPos.bottom), TRUE);
        pNode->AddValue("MRUFloatStyle", static_cast<int>(m_dwMRUFloatStyle), TRUE);
        pNode->AddValue("MRUFloatXPos", static_cast<int>(m_ptMRUFloatPos.x), TRUE);
        pNode->AddValue("MRUFloatYPos", static_cast<int>(m_ptMRUFloatPos.y), TRUE);
    }
    if (m_arrBarID.GetSize() > 1) {
        pNode->AddValue("Bars", static_cast<int>(m_arrBarID.GetSize()), TRUE);
        for (INT_PTR i = 0; i < m_arrBarID.GetSize(); ++i)
            pNode->AddValue(barKey(i), static_cast<int>(m_arrBarID[i]), TRUE);
    }
    return TRUE;
}

BOOL SECControlBarInfo::SaveExtendedKeys(SECPTNFactory*, SECPersistentTreeNode* pNode)
{
    for (const Field& f : kFields) {
        void* p = f.at(*this);
        switch (f.kind) {
        case Kind::Placement:
            if (m_bMDIChild)
                pNode->AddValue(f.key, static_cast<const BYTE*>(p), kPlacementSize, TRUE);
            break;
        case Kind::Share:
            pNode->AddValue(f.key, ShareText(m_fPctWidth), TRUE);
            break;
        case Kind::Text:
            pNode->AddValue(f.key, *static_cast<CString*>(p), TRUE);
            break;
        case Kind::Bool:
            pNode->AddValue(f.key, asInt(p) != 0, TRUE);
            break;
        default:
            pNode->AddValue(f.key, asInt(p), TRUE);
            break;
        }
    }
    return TRUE;
}

BOOL SECControlBarInfo::SaveState(SECPTNFactory* pTree, SECPersistentTreeNode* pParentNode, int nIndex)
{
    // An empty dock bar gets no node, which the caller sees as FALSE, the same result as for a
    // missing tree or a node that could not be created.
    if (!pTree || !pParentNode || IsEmptyDockBar())
        return FALSE;
    CString name;
    name.Format("Bar-%d", nIndex);
    SECPersistentTreeNode* node = pTree->CreateNode(name, pParentNode);
    if (!node)
        return FALSE;
    SaveBaseKeys(pTree, node);
    SaveExtendedKeys(pTree, node);
    if (m_pExtension)
        m_pExtension->SaveState(pTree, node);
    return TRUE;
}

BOOL SECControlBarInfo::LoadBaseKeys(SECPersistentTreeNode* pNode, CDockState* pDockState)
{
    int v = 0;
    bool b = false;
    pNode->GetValue("BarID", v, 0);
    m_nBarID = static_cast<UINT>(v);
    pNode->GetValue("Visible", b, true);
    m_bVisible = b;
    pNode->GetValue("Horz", b, true);
    m_bHorz = b;
    pNode->GetValue("Floating", b, false);
    m_bFloating = b;
    int x = -1, y = -1;
    pNode->GetValue("XPos", x, -1);
    pNode->GetValue("YPos", y, -1);
    m_pointPos = CPoint(x, y);
    pDockState->ScalePoint(m_pointPos);
    pNode->GetValue("MRUWidth", v, 32767);
    m_nMRUWidth = static_cast<UINT>(v);
    pNode->GetValue("Docking", b, false);
    m_bDocking = b;
    // Without Docking the remembered dock and float positions are not touched and keep what the
    // record held before.
    if (m_bDocking) {
        int l = 0, t = 0, r = 0, btm = 0;
        pNode->GetValue("MRUDockID", v, 0);
        m_uMRUDockID = static_cast<UINT>(v);
        pNode->GetValue("MRUDockLeftPos", l, 0);
        pNode->GetValue("MRUDockTopPos", t, 0);
        pNode->GetValue("MRUDockRightPos", r, 0);
        pNode->GetValue("MRUDockBottomPos", btm, 0);
        m_rectMRUDockPos = CRect(l, t, r, btm);
        pDockState->ScaleRectPos(m_rectMRUDockPos);
        pNode->GetValue("MRUFloatStyle", v, 0);
        m_dwMRUFloatStyle = static_cast<DWORD>(v);
        pNode->GetValue("MRUFloatXPos", x, 0);
        pNode->GetValue("MRUFloatYPos", y, 0);
        m_ptMRUFloatPos = CPoint(x, y);
        pDockState->ScalePoint(m_ptMRUFloatPos);
    }
    int bars = 0;
    pNode->GetValue("Bars", bars, 0);
    // The count comes from stored data, so it is limited before it drives the loop: -3 gives no
    // ids, and a huge number stops at kMaxCount. An id whose key is missing is added as 0, which
    // keeps the later ids at their index.
    bars = std::clamp(bars, 0, CDockState::kMaxCount);
    m_arrBarID.RemoveAll();
    for (int i = 0; i < bars; ++i) {
        pNode->GetValue(barKey(i), v, 0);
        m_arrBarID.Add(static_cast<UINT>(v));
    }
    return TRUE;
}

BOOL SECControlBarInfo::LoadExtendedKeys(SECPersistentTreeNode* pNode)
{
    for (const Field& f : kFields) {
        void* p = f.at(*this);
        switch (f.kind) {
        case Kind::Placement: {
            BYTE* data = nullptr;
            UINT count = 0;
            // A return of 0 is taken as success here. Data of another size is ignored and leaves
            // the placement as it was.
            if (pNode->GetValue(f.key, &data, &count) == 0 && data && count == kPlacementSize)
                std::memcpy(p, data, kPlacementSize);
            delete[] data;
            break;
        }
        case Kind::Share: {
            CString text;
            pNode->GetValue(f.key, text, CString(""));
            m_fPctWidth = ShareFromText(text);
            break;
        }
        case Kind::Text:
            pNode->GetValue(f.key, *static_cast<CString*>(p), CString(""));
            break;
        case Kind::Bool: {
            // BOOL is an int, so the value passes through a real bool to match the type
            // SaveExtendedKeys stored.
            bool b = false;
            pNode->GetValue(f.key, b, f.fallback != 0);
            asInt(p) = b;
            break;
        }
        case Kind::Keep:
            pNode->GetValue(f.key, asInt(p), asInt(p));
            break;
        default:
            pNode->GetValue(f.key, asInt(p), f.fallback);
            break;
        }
    }
    Limit();
    return TRUE;
}

BOOL SECControlBarInfo::LoadState(SECPersistentTreeNode* pNode, CDockState* pDockState)
{
    if (!pNode)
        return FALSE;
    LoadBaseKeys(pNode, pDockState);
    LoadExtendedKeys(pNode);
    CreateExtension();
    if (m_pExtension)
        m_pExtension->LoadState(pNode);
    return TRUE;
}

// Archive form.

void SECControlBarInfo::Serialize(CArchive& ar, CDockState* pDockState)
{
    // The stream holds bare values, so the reading half has to mirror the writing half step by
    // step: id and flags, position, the version-dependent part, the marked rows of kFields, the
    // extension, then the bar ids. Both halves depend on this test, so a stream must be read under
    // the kind of version it was written with.
    bool v2 = pDockState->GetVersion() > 1;
    if (ar.IsStoring()) {
        ar << static_cast<unsigned int>(m_nBarID) << static_cast<unsigned int>(m_bVisible)
           << static_cast<unsigned int>(m_bFloating) << static_cast<unsigned int>(m_bHorz);
        ar << static_cast<int>(m_pointPos.x) << static_cast<int>(m_pointPos.y);
        if (v2) {
            ar << static_cast<unsigned int>(m_nMRUWidth) << static_cast<unsigned int>(m_bDocking);
            if (m_bDocking) {
                ar << static_cast<unsigned int>(m_uMRUDockID);
                ar << static_cast<int>(m_rectMRUDockPos.left) << static_cast<int>(m_rectMRUDockPos.top)
                   << static_cast<int>(m_rectMRUDockPos.right) << static_cast<int>(m_rectMRUDockPos.bottom);
                ar << static_cast<unsigned int>(m_dwMRUFloatStyle);
                ar << static_cast<int>(m_ptMRUFloatPos.x) << static_cast<int>(m_ptMRUFloatPos.y);
            }
        }
        for (const Field& f : kFields) {
            if (!f.inArchive)
                continue;
            if (f.kind == Kind::Share)
                ar << ShareText(m_fPctWidth);
            else
                ar << asInt(f.at(*this));
        }
        // No marker tells whether an extension follows. On loading, CreateExtension must therefore
        // yield one of the same form for this type id, or the bar ids after it are read from the
        // wrong place.
        if (m_pExtension)
            m_pExtension->Serialize(ar, pDockState);
        ar << static_cast<unsigned int>(m_arrBarID.GetSize());
        for (INT_PTR i = 0; i < m_arrBarID.GetSize(); ++i)
            ar << static_cast<unsigned int>(m_arrBarID[i]);
        return;
    }
    auto readInt = [&ar] {
        int v = 0;
        ar >> v;
        return v;
    };
    m_nBarID = static_cast<UINT>(readInt());
    m_bVisible = readInt() != 0;
    m_bFloating = readInt() != 0;
    m_bHorz = readInt() != 0;
    m_pointPos.x = readInt();
    m_pointPos.y = readInt();
    // For version 1 the position is taken unscaled, and the width and docking members keep what
    // the record held.
    if (v2) {
        pDockState->ScalePoint(m_pointPos);
        m_nMRUWidth = static_cast<UINT>(readInt());
        m_bDocking = readInt() != 0;
        if (m_bDocking) {
            m_uMRUDockID = static_cast<UINT>(readInt());
            m_rectMRUDockPos.left = readInt();
            m_rectMRUDockPos.top = readInt();
            m_rectMRUDockPos.right = readInt();
            m_rectMRUDockPos.bottom = readInt();
            pDockState->ScaleRectPos(m_rectMRUDockPos);
            m_dwMRUFloatStyle = static_cast<DWORD>(readInt());
            m_ptMRUFloatPos.x = readInt();
            m_ptMRUFloatPos.y = readInt();
            pDockState->ScalePoint(m_ptMRUFloatPos);
        }
    }
    for (const Field& f : kFields) {
        if (!f.inArchive)
            continue;
        if (f.kind == Kind::Share) {
            CString text;
            ar >> text;
            m_fPctWidth = ShareFromText(text);
        } else {
            asInt(f.at(*this)) = readInt();
        }
    }
    Limit();
    CreateExtension();
    if (m_pExtension)
        m_pExtension->Serialize(ar, pDockState);
    unsigned int count = 0;
    ar >> count;
    // An impossible count points to a damaged or misaligned stream. Reading stops before the old
    // ids are removed, but the fields read so far stay changed.
    if (count > static_cast<unsigned int>(CDockState::kMaxCount))
        AfxThrowArchiveException(CArchiveException::badIndex);
    m_arrBarID.RemoveAll();
    for (unsigned int i = 0; i < count; ++i)
        m_arrBarID.Add(static_cast<UINT>(readInt()));
}
