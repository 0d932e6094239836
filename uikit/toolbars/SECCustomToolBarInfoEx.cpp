/*
 * Carries a toolbar's title and button records to and from three stores. The archive is written
 * field by field, while the profile and the settings tree share one byte format through the encode
 * and decode functions. Loading fills a local list first and replaces m_btnInfo only when all
 * records were read, so broken data leaves the present buttons alone. A record's size is a single
 * byte, which is why AddButton limits the data.
 */
#include "uikit/toolbars/SECCustomToolBarInfoEx.h"

#include "platform/core/CArchive.h"
#include "platform/core/CException.h"
#include "platform/mfc/WinApp.h"
#include "uikit/persist/SECPersistentTreeNode.h"

// Archives store schema number 0 with this class. A change to the layout in Serialize needs
// another number, or old archives would be misread.
IMPLEMENT_SERIAL(SECCustomToolBarInfoEx, SECControlBarInfoEx, 0)

namespace {

// These names are part of the saved settings; renaming one makes existing entries unreachable.
constexpr char kChild[] = "ToolBarInfoEx";
constexpr char kTitle[] = "Title";
constexpr char kButtons[] = "Buttons";
// Four bytes of id and one of data size.
constexpr size_t kRecordHead = 5;

}  // namespace

// Id 0x8003 with the data bytes 01 02 becomes 03 80 00 00 02 01 02. The size byte cannot express
// more than 255, so callers that fill m_btnInfo directly must keep to that limit.
std::vector<BYTE> SECEncodeButtonsBlob(const std::vector<SECBtnInfo>& buttons)
{
    std::vector<BYTE> blob;
    for (const SECBtnInfo& b : buttons) {
        for (int shift = 0; shift < 32; shift += 8)
            blob.push_back(static_cast<BYTE>(b.nID >> shift));
        blob.push_back(static_cast<BYTE>(b.data.size()));
        blob.insert(blob.end(), b.data.begin(), b.data.end());
    }
    return blob;
}

// An empty blob is valid and gives an empty list, also with a null pointer.
BOOL SECDecodeButtonsBlob(const BYTE* data, size_t size, std::vector<SECBtnInfo>& out)
{
    std::vector<SECBtnInfo> buttons;
    size_t at = 0;
    while (at < size) {
        // Since at never passes size, the subtraction cannot wrap; comparing what is left also
        // avoids an overflow that adding to at could bring.
        if (size - at < kRecordHead)
            return FALSE;
        SECBtnInfo b;
        b.nID = static_cast<UINT>(data[at]) | static_cast<UINT>(data[at + 1]) << 8 |
                static_cast<UINT>(data[at + 2]) << 16 | static_cast<UINT>(data[at + 3]) << 24;
        const size_t n = data[at + 4];
        at += kRecordHead;
        // In a blob of 7 bytes, a first record may claim 2 data bytes (7 - 5) but not 3.
        if (size - at < n)
            return FALSE;
        b.data.assign(data + at, data + at + n);
        at += n;
        buttons.push_back(std::move(b));
    }
    out = std::move(buttons);
    return TRUE;
}

void SECCustomToolBarInfoEx::AddButton(UINT nID, const BYTE* data, int size)
{
    SECBtnInfo b;
    b.nID = nID;
    // Null data or a size of zero or less stores a record without state; longer data is cut to 255
    // bytes.
    if (data && size > 0)
        b.data.assign(data, data + std::min(size, 255));
    m_btnInfo.push_back(std::move(b));
}

// Both directions must keep the same order: title, count, then id, size and data for each button.
void SECCustomToolBarInfoEx::Serialize(CArchive& ar, CDockState*)
{
    if (ar.IsStoring()) {
        ar << m_strTitle;
        ar << static_cast<DWORD>(m_btnInfo.size());
        for (const SECBtnInfo& b : m_btnInfo) {
            ar << static_cast<DWORD>(b.nID) << static_cast<BYTE>(b.data.size());
            if (!b.data.empty())
                ar.Write(b.data.data(), static_cast<UINT>(b.data.size()));
        }
        return;
    }
    CString title;
    DWORD count = 0;
    ar >> title >> count;
    std::vector<SECBtnInfo> buttons;
    // Records are read one by one: a count beyond the archive ends in its exception, not an allocation.
    for (DWORD i = 0; i < count; ++i) {
        SECBtnInfo b;
        DWORD id = 0;
        BYTE n = 0;
        ar >> id >> n;
        b.nID = id;
        b.data.resize(n);
        // Read reports a short read through its return value only, so it is turned into the
        // exception here, before any member has changed.
        if (n && ar.Read(b.data.data(), n) != n)
            AfxThrowArchiveException(CArchiveException::endOfFile);
        buttons.push_back(std::move(b));
    }
    m_strTitle = title;
    m_btnInfo = std::move(buttons);
}

BOOL SECCustomToolBarInfoEx::SaveState(LPCTSTR lpszSection)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return FALSE;
    if (!m_strTitle.IsEmpty())
        app->WriteProfileString(lpszSection, kTitle, m_strTitle);
    std::vector<BYTE> blob = SECEncodeButtonsBlob(m_btnInfo);
    app->WriteProfileBinary(lpszSection, kButtons, blob.data(), static_cast<UINT>(blob.size()));
    return TRUE;
}

BOOL SECCustomToolBarInfoEx::LoadState(LPCTSTR lpszSection, CDockState*)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return FALSE;
    m_strTitle = app->GetProfileString(lpszSection, kTitle, "");
    LPBYTE data = nullptr;
    UINT size = 0;
    if (!app->GetProfileBinary(lpszSection, kButtons, &data, &size)) {
        // The profile call allocates the buffer with new[] and leaves it to the caller, so each
        // way out frees it.
        delete[] data;
        return FALSE;
    }
    const BOOL ok = SECDecodeButtonsBlob(data, size, m_btnInfo);
    delete[] data;
    return ok;
}

BOOL SECCustomToolBarInfoEx::SaveState(SECPTNFactory* pTree, SECPersistentTreeNode* pNode)
{
    if (!pTree || !pNode)
        return FALSE;
    SECPersistentTreeNode* child = pTree->CreateNode(kChild, pNode);
    if (!child)
        return FALSE;
    child->AddValue(kTitle, m_strTitle, TRUE);
    std::vector<BYTE> blob = SECEncodeButtonsBlob(m_btnInfo);
    // A bar without buttons stores its node and title but no Buttons value.
    if (blob.empty())
        return TRUE;
    child->AddValue(kButtons, blob.data(), static_cast<UINT>(blob.size()), TRUE);
    return TRUE;
}

BOOL SECCustomToolBarInfoEx::LoadState(SECPersistentTreeNode* pNode)
{
    SECPersistentTreeNode* child = pNode ? pNode->FindChild(kChild) : nullptr;
    if (!child)
        return FALSE;
    CString title;
    child->GetValue(kTitle, title, "");
    // Null and 0 decode to an empty list, which suits a node saved without Buttons.
    BYTE* data = nullptr;
    UINT size = 0;
    child->GetValue(kButtons, &data, &size);
    std::vector<SECBtnInfo> buttons;
    const BOOL ok = SECDecodeButtonsBlob(data, size, buttons);
    delete[] data;
    if (!ok)
        return FALSE;
    // Title and buttons change together, after decoding has succeeded.
    m_strTitle = title;
    m_btnInfo = std::move(buttons);
    return TRUE;
}
