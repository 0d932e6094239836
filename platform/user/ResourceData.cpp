// Resource blocks and menu templates.

#include "platform/user/ResourceData.h"

#include <list>
#include <map>
#include <memory>
#include <vector>

#include "platform/user/Menu.h"
#include "platform/user/Resources.h"

// One block serves as both the HRSRC and the HGLOBAL of a resource, so finding, loading and
// locking it pass the same pointer along.
struct ResourceBlockTag {
    std::vector<unsigned char> bytes;
};

namespace {

constexpr int kMaxMenuDepth = 16;
// MF_END only marks the last item of a level in the template, so it is kept out of the flags given
// to AppendMenu.
constexpr UINT kItemFlags = 0xFFFF & ~MF_END;

// Blocks handed out stay valid for the program's life: a newer version of a resource gets a new one.
struct Blocks {
    // Points into the list below, whose elements do not move when others are added; a vector would
    // break these pointers and the handles given out.
    std::map<std::string, ResourceBlockTag*> current;
    std::list<ResourceBlockTag> all;
};

Blocks& blocks()
{
    static Blocks b;
    return b;
}

// Integer names are written with a "#", so menu 101 has the key "#4/#101".
std::string keyOf(LPCSTR name, LPCSTR type)
{
    auto part = [](LPCSTR p) {
        return IS_INTRESOURCE(p) ? "#" + std::to_string(reinterpret_cast<ULONG_PTR>(p) & 0xFFFF) : std::string(p ? p : "");
    };
    return part(type) + "/" + part(name);
}

// Matches only the exact start of a block, not a pointer into it. Empty blocks are passed over
// because their data pointer may be null.
const ResourceBlockTag* blockHolding(const void* p)
{
    for (const ResourceBlockTag& block : blocks().all)
        if (!block.bytes.empty() && p == block.bytes.data())
            return &block;
    return nullptr;
}

// Reads one level of a menu template into menu.
class TemplateReader {
public:
    TemplateReader(const unsigned char* data, size_t size) : data_(data), size_(size) {}

    // Reads items until one carries MF_END. A pop-up's items follow it directly in the data, so
    // the recursive call moves the shared offset and this level resumes right after them.
    bool ReadLevel(HMENU menu, int depth)
    {
        // Bounds the recursion, whatever the template holds; the top level is depth 0, so 16 is
        // the deepest allowed.
        if (depth > kMaxMenuDepth)
            return Fail("pop-ups nest too deep");
        for (;;) {
            WORD flags = 0;
            if (!Word(flags))
                return Fail("the template ends inside an item (no end flag)");
            WORD id = 0;
            if (!(flags & MF_POPUP) && !Word(id))
                return Fail("the template ends inside an item");
            std::string text;
            if (!Text(text))
                return Fail("an item's text runs past the end of the template");
            const UINT itemFlags = flags & kItemFlags;
            if (flags & MF_POPUP) {
                HMENU popup = CreatePopupMenu();
                if (!ReadLevel(popup, depth + 1)) {
                    // The pop-up is not attached to its parent yet, so destroying the parent would
                    // not reach it. Those already appended go with the parent.
                    DestroyMenu(popup);
                    return false;
                }
                AppendMenu(menu, itemFlags | MF_POPUP, reinterpret_cast<UINT_PTR>(popup), text.c_str());
            } else if (id == 0 && text.empty() && !(itemFlags & ~MF_SEPARATOR)) {
                // An item with no id, no text and no flag other than MF_SEPARATOR is a separator,
                // even when all its words are zero.
                AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
            } else {
                AppendMenu(menu, itemFlags | MF_STRING, id, text.c_str());
            }
            // Tested after the append, since the flagged item itself belongs to the level.
            if (flags & MF_END)
                return true;
        }
    }

    // The next byte to read; the caller sets it past the header before the first level.
    size_t offset = 0;
    std::string error;

private:
    // Joins two bytes, low one first, so the data needs no alignment: 0x80 0x00 gives 0x0080. On
    // failure the offset stays put.
    bool Word(WORD& value)
    {
        if (offset + 2 > size_)
            return false;
        value = static_cast<WORD>(data_[offset] | (data_[offset + 1] << 8));
        offset += 2;
        return true;
    }

    // UTF-16 up to a zero word, as UTF-8; lone surrogates become U+FFFD.
    bool Text(std::string& text)
    {
        for (;;) {
            WORD unit = 0;
            if (!Word(unit))
                return false;
            if (unit == 0)
                return true;
            unsigned code = unit;
            if (unit >= 0xD800 && unit < 0xDC00) {
                WORD low = 0;
                const size_t at = offset;
                // A valid pair gives one character: 0xD83D 0xDE00 becomes 0x10000 + 0xF400 + 0x200
                // = 0x1F600.
                if (Word(low) && low >= 0xDC00 && low < 0xE000)
                    code = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                else {
                    // Steps back so that the unit after a lone high surrogate is read on its own;
                    // it may be the zero that ends the text.
                    offset = at;
                    code = 0xFFFD;
                }
            } else if (unit >= 0xDC00 && unit < 0xE000) {
                code = 0xFFFD;
            }
            Append(text, code);
        }
    }

    // Writes one code point as one to four UTF-8 bytes: 0xE9 becomes 0xC3 0xA9.
    static void Append(std::string& text, unsigned code)
    {
        if (code < 0x80) {
            text += static_cast<char>(code);
        } else if (code < 0x800) {
            text += static_cast<char>(0xC0 | (code >> 6));
            text += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            text += static_cast<char>(0xE0 | (code >> 12));
            text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            text += static_cast<char>(0xF0 | (code >> 18));
            text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // Keeps the first reason and returns false, so callers can fail in one statement.
    bool Fail(const char* why)
    {
        if (error.empty())
            error = why;
        return false;
    }

    const unsigned char* data_;
    size_t size_;
};

}  // namespace

// The bytes are built afresh at each call and compared with the latest block under this key. Equal
// bytes give the same handle again; changed ones get a new block, while the old handle keeps its
// old contents.
HRSRC FindResource(HINSTANCE, LPCSTR lpName, LPCSTR lpType)
{
    std::vector<unsigned char> bytes;
    const bool found = lpType == RT_MENU ? user::MenuTemplateOf(lpName, bytes) : user::RecordOf(lpName, lpType, bytes);
    if (!found) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    Blocks& b = blocks();
    const std::string key = keyOf(lpName, lpType);
    auto it = b.current.find(key);
    if (it != b.current.end() && it->second->bytes == bytes)
        return it->second;
    b.all.push_back(ResourceBlockTag{std::move(bytes)});
    b.current[key] = &b.all.back();
    return &b.all.back();
}

HGLOBAL LoadResource(HINSTANCE, HRSRC hResInfo) { return static_cast<HGLOBAL>(hResInfo); }

LPVOID LockResource(HGLOBAL hResData)
{
    auto* block = static_cast<ResourceBlockTag*>(hResData);
    return block != nullptr ? block->bytes.data() : nullptr;
}

DWORD SizeofResource(HINSTANCE, HRSRC hResInfo)
{
    return hResInfo != nullptr ? static_cast<DWORD>(hResInfo->bytes.size()) : 0;
}

// Nothing is released; in the Win32 convention FALSE here means success.
BOOL FreeResource(HGLOBAL) { return FALSE; }

HMENU LoadMenuIndirect(const void* lpMenuTemplate)
{
    // A bare pointer carries no size, so the block it starts supplies the bound for reading.
    const ResourceBlockTag* block = blockHolding(lpMenuTemplate);
    if (block == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return user::LoadMenuTemplate(block->bytes.data(), block->bytes.size());
}

namespace user {

HMENU LoadMenuTemplate(const void* data, size_t size, std::string* error)
{
    // Sets both the optional error text and the last error; on success neither is touched.
    auto fail = [error](const std::string& why) -> HMENU {
        if (error != nullptr)
            *error = why;
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    };
    if (data == nullptr || size < 4)
        return fail("the template is shorter than its header");
    const auto* bytes = static_cast<const unsigned char*>(data);
    const unsigned version = bytes[0] | (bytes[1] << 8);
    const unsigned headerExtra = bytes[2] | (bytes[3] << 8);
    if (version != 0)
        return fail("not a menu template of version 0");
    // The second header word counts extra bytes before the items: with 4, they start at byte 8.
    if (4 + static_cast<size_t>(headerExtra) > size)
        return fail("the header's offset points past the end");
    HMENU menu = CreateMenu();
    TemplateReader reader(bytes, size);
    reader.offset = 4 + headerExtra;
    // Without this case, ReadLevel would report a missing first item as a truncated template.
    if (reader.offset == size)
        return menu;  // a menu without items
    if (!reader.ReadLevel(menu, 0)) {
        DestroyMenu(menu);
        return fail(reader.error);
    }
    return menu;
}

}  // namespace user
