// The clipboard and the memory blocks it trades in. Text and device-independent bitmaps also go to the
// desktop through the backend.

#include "platform/user/Clipboard.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "platform/gdi/Gdi.h"
#include "platform/user/HandleSet.h"
#include "platform/user/State.h"

namespace {

struct Block {
    std::unique_ptr<BYTE[]> bytes;
    SIZE_T size = 0;
};

// Blocks still held (mostly by the clipboard) are freed when the process ends.
user::detail::HandleSet<Block>& blocks()
{
    static user::detail::HandleSet<Block> b;
    return b;
}

// The handle is the block's own address, looked up among the live blocks before use; callers must
// expect null.
Block* blockOf(HGLOBAL h) { return blocks().live(h); }

struct ClipState {
    bool open = false;
    HWND owner = nullptr;
    std::map<UINT, HANDLE> data;  // in-process contents
    bool textOnDesktop = false;    // the text went to the desktop clipboard
    std::map<std::string, UINT> formats;
    HGLOBAL fetched = nullptr;  // a text block made from the desktop clipboard
};

ClipState& clip()
{
    static ClipState c;
    return c;
}

// A CF_BITMAP entry is a GDI object, every other format a memory block, and each needs its own way
// of freeing.
void freeData(UINT format, HANDLE h)
{
    if (format == CF_BITMAP)
        DeleteObject(h);
    else
        GlobalFree(h);
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes)
{
    // Requests above 2 GiB are refused with null; exactly 2 GiB still passes.
    if (bytes > (std::size_t{1} << 31))
        return nullptr;
    auto* b = new Block;
    // Only a zero-initialised block is cleared: a large block about to be written whole is touched once.
    b->bytes.reset((flags & GMEM_ZEROINIT) != 0 ? new BYTE[bytes]() : new BYTE[bytes]);
    b->size = bytes;
    blocks().insert(b);
    return b;
}

LPVOID GlobalLock(HGLOBAL mem)
{
    Block* b = blockOf(mem);
    // An empty block gives null although its handle is valid. Locks are not counted, so
    // GlobalUnlock only reports whether the handle is live.
    return b && b->size > 0 ? b->bytes.get() : nullptr;
}

BOOL GlobalUnlock(HGLOBAL mem) { return blockOf(mem) ? TRUE : FALSE; }

SIZE_T GlobalSize(HGLOBAL mem)
{
    Block* b = blockOf(mem);
    return b ? b->size : 0;
}

HGLOBAL GlobalFree(HGLOBAL mem)
{
    Block* b = blockOf(mem);
    // Success returns null; a handle that is not a live block comes back unchanged to signal
    // failure.
    if (!b)
        return mem;
    blocks().destroy(b);
    return nullptr;
}

BOOL OpenClipboard(HWND owner)
{
    auto& c = clip();
    // Only one opening at a time: a second call fails, even for the same owner, until
    // CloseClipboard.
    if (c.open)
        return FALSE;
    c.open = true;
    c.owner = owner;
    return TRUE;
}

BOOL CloseClipboard()
{
    auto& c = clip();
    if (!c.open)
        return FALSE;
    c.open = false;
    // Text fetched from the desktop lives only until the clipboard closes. A caller must copy it
    // before then and must not free it.
    if (c.fetched) {
        GlobalFree(c.fetched);
        c.fetched = nullptr;
    }
    return TRUE;
}

BOOL EmptyClipboard()
{
    auto& c = clip();
    if (!c.open)
        return FALSE;
    for (auto& [f, h] : c.data)
        freeData(f, h);
    c.data.clear();
    c.textOnDesktop = false;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data)
{
    auto& c = clip();
    if (!c.open || !data)
        return nullptr;
    auto it = c.data.find(format);
    // Setting the handle that is already stored must not free it, or the clipboard would keep a
    // dead block.
    if (it != c.data.end() && it->second != data)
        freeData(format, it->second);
    c.data[format] = data;
    auto* b = user::detail::state().backend;
    if (format == CF_TEXT) {
        auto* p = static_cast<const char*>(GlobalLock(data));
        // The block need not hold a terminator: four bytes "abcd" give a length of 4 because the
        // count stops at the block's size.
        size_t n = p ? strnlen(p, GlobalSize(data)) : 0;
        if (b)
            c.textOnDesktop = b->SetClipboardText(std::string(p ? p : "", n));
    }
    if (format == CF_DIB && b)
        b->SetClipboardPicture(static_cast<const BYTE*>(GlobalLock(data)), GlobalSize(data));
    return data;
}

HANDLE GetClipboardData(UINT format)
{
    auto& c = clip();
    if (!c.open)
        return nullptr;
    if (format == CF_TEXT) {
        // Text may have been copied by another program since.
        std::string text;
        auto* b = user::detail::state().backend;
        if (b && b->GetClipboardText(text)) {
            auto it = c.data.find(CF_TEXT);
            if (it != c.data.end()) {
                // If the desktop still holds our own text, the stored block is returned; otherwise
                // the desktop's text wins over it.
                auto* p = static_cast<const char*>(GlobalLock(it->second));
                if (p && text == std::string(p, strnlen(p, GlobalSize(it->second))))
                    return it->second;
            }
            // A second fetch replaces the first, so a handle from an earlier call in the same
            // session is no longer valid.
            if (c.fetched)
                GlobalFree(c.fetched);
            c.fetched = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
            if (!c.fetched)
                return nullptr;  // more text than a block may hold
            std::memcpy(GlobalLock(c.fetched), text.c_str(), text.size() + 1);
            return c.fetched;
        }
    }
    auto it = c.data.find(format);
    return it == c.data.end() ? nullptr : it->second;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    auto& c = clip();
    if (c.data.count(format))
        return TRUE;
    std::string text;
    auto* b = user::detail::state().backend;
    // Unlike GetClipboardData, this needs no open clipboard. Empty text on the desktop counts as
    // no text.
    return format == CF_TEXT && b && b->GetClipboardText(text) && !text.empty();
}

UINT RegisterClipboardFormat(LPCSTR name)
{
    if (!name || !*name)
        return 0;
    auto& f = clip().formats;
    auto it = f.find(name);
    if (it != f.end())
        return it->second;
    // Names are not removed, so the map's size yields a fresh id each time: 0xC100 for the first,
    // 0xC101 for the second. A known name gets its old id back.
    UINT id = 0xC100 + static_cast<UINT>(f.size());
    f[name] = id;
    return id;
}

UINT EnumClipboardFormats(UINT format)
{
    auto& d = clip().data;
    // Pass 0 to start and then the last result. With CF_TEXT and CF_DIB stored the calls give 1, 8
    // and then 0 for the end.
    auto it = format ? d.upper_bound(format) : d.begin();
    return it == d.end() ? 0 : it->first;
}

int CountClipboardFormats() { return static_cast<int>(clip().data.size()); }
HWND GetClipboardOwner() { return clip().owner; }
