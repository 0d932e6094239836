/*
 * Loads SHX shape fonts into a drawing and steps through the shape bytes of a character. A load
 * checks the names that failed lately, the built-in GDT font and the fonts already loaded before
 * it opens a file, and a file that fails gives the caller's fallback. DwgKitFindShape sets a read
 * position kept inside the font and DwgKitReadShapeByte advances it, so two interleaved readers of
 * one font would disturb each other. The drawing owns loaded fonts and the context owns the two
 * built-in ones; callers get plain pointers that end with the owner's copy.
 */
#include "dwgkit/core/DwgKitFonts.h"

#include "dwgkit/core/DwgKitContext.h"
#include "dwgkit/core/DwgKitDrawing.h"
#include "dwgkit/core/DwgKitHost.h"
#include "dwgkit/core/DwgKitUtil.h"

#include <algorithm>
#include <cctype>
#include <dirent.h>
#include <filesystem>
#include <new>

namespace {

constexpr uint16_t kQuestionMark = 63;
// Fonts are read whole; no shape font comes near this size.
constexpr long kMaxFontFile = 64L << 20;
constexpr size_t kPathSize = 1024;

constexpr int kErrorShapeFileInvalid = 189;
// Also reported when memory runs out during a file load, unless the reader has put another number
// in stepError.
constexpr int kErrorBuiltinFonts = 292;
constexpr int kErrorOpenFont = 295;
constexpr int kErrorOpenBigFont = 296;

std::string Upper(std::string text)
{
    // toupper is defined only for unsigned char values and EOF, so a negative char from a
    // non-ASCII name must be cast first.
    for (char& ch : text)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return text;
}

bool EndsWithShx(const std::string& path)
{
    return path.find(".shx") != std::string::npos || path.find(".SHX") != std::string::npos;
}

struct CloseFolder {
    void operator()(DIR* folder) const { closedir(folder); }
};

// The entry of a folder named like `name` in any case; empty when there is none. (Plain directory
// reading: the library's iterator ends the process when memory runs out.)
std::string FindInFolderNoCase(const std::string& folder, const std::string& name)
{
    // The pointer closes the folder on each way out, also when a string below throws.
    std::unique_ptr<DIR, CloseFolder> dir(opendir(folder.c_str()));
    if (!dir)
        return {};
    std::string wanted = Upper(name);
    // When entries differ only in case, the first one the directory yields wins.
    while (const dirent* entry = readdir(dir.get()))
        if (Upper(entry->d_name) == wanted)
            return entry->d_name;
    return {};
}

// This system's file names are case-sensitive while drawings name fonts in any case (and upper-case
// them): each part of a path that does not exist as given is matched in its folder regardless of case.
std::string ResolveCase(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::exists(path, ec))
        return path;
    // With fonts/romans.shx on disk, "Fonts/ROMANS.SHX" becomes "fonts" after the first part and
    // "fonts/romans.shx" after the second.
    fs::path resolved;
    for (const fs::path& part : fs::path(path)) {
        fs::path next = resolved / part;
        // A root, a trailing separator, "." and ".." have no folder entry to match and are taken
        // over unchanged.
        if (!part.has_filename() || part == "." || part == ".." || fs::exists(next, ec)) {
            resolved = next;
            continue;
        }
        std::string match = FindInFolderNoCase(resolved.empty() ? "." : resolved.string(), part.string());
        // Without a match the given spelling stays, so the result may name no existing file and
        // the caller must still test the open.
        resolved = match.empty() ? next : resolved / match;
    }
    return resolved.string();
}

// Builds a font from tables in memory. Each index slot takes 8 bytes, low byte first: the code in
// bytes 0-1 and the data offset in bytes 4-7, so a slot starting 41 00 has code 65.
std::unique_ptr<DwgKitFont> MakeBuiltin(const char* name, const std::vector<uint8_t>& index, size_t count,
                                        const std::vector<uint8_t>& data)
{
    auto font = std::make_unique<DwgKitFont>();
    font->path = name;
    font->name = name;
    font->kind = kDwgKitFontShape11;
    font->shapeCount = static_cast<uint16_t>(count);
    font->above = 21;
    font->below = 6;
    font->modes = 2;
    font->firstNumber = 0;
    font->lastNumber = 258;
    font->builtin = true;
    // A table shorter than the count limits the entries, so no slot is read past its end.
    font->index.resize(std::min(count, index.size() / 8));
    for (size_t i = 0; i < font->index.size(); ++i) {
        const uint8_t* slot = index.data() + i * 8;
        font->index[i].code = static_cast<uint16_t>(slot[0] | (slot[1] << 8));
        font->index[i].offset =
            static_cast<uint32_t>(slot[4] | (slot[5] << 8) | (slot[6] << 16) | (static_cast<uint32_t>(slot[7]) << 24));
    }
    // FindIndexEntry does a binary search and needs ascending codes. The stable sort keeps
    // duplicates in table order, so the first of them is the one found.
    std::stable_sort(font->index.begin(), font->index.end(),
                     [](const DwgKitFontIndexEntry& a, const DwgKitFontIndexEntry& b) { return a.code < b.code; });
    font->data = data;
    return font;
}

const DwgKitFontIndexEntry* FindIndexEntry(const DwgKitFont& font, uint16_t code)
{
    auto it = std::lower_bound(font.index.begin(), font.index.end(), code,
                               [](const DwgKitFontIndexEntry& e, uint16_t c) { return e.code < c; });
    return it != font.index.end() && it->code == code ? &*it : nullptr;
}

// Big fonts: the scan starts where the code's swapped bytes point and goes once round the index.
const DwgKitFontIndexEntry* FindBigEntry(const DwgKitFont& font, uint16_t code)
{
    long count = static_cast<long>(font.index.size());
    if (count == 0)
        return nullptr;
    // Code 0x8140 swaps to 0x4081, or 16513; with 100 entries the remainder is 13 and the scan
    // starts at entry 12.
    long swapped = ((code & 0xFF) << 8) | (code >> 8);
    long start = swapped % count - 1;
    // The start only shortens the search: the loop wraps and visits each entry once, so starting
    // at 0 still finds the code.
    if (start < 0 || start >= count - 2)
        start = 0;
    for (long i = 0; i < count; ++i) {
        const DwgKitFontIndexEntry& e = font.index[static_cast<size_t>((start + i) % count)];
        // An entry with offset 0 counts as absent, even when its code matches.
        if (e.code == code && e.offset != 0)
            return &e;
    }
    return nullptr;
}

bool KindMatches(const DwgKitFont& font, int kindMask) { return (font.kind & kindMask) != 0; }

DwgKitFont* Failed(DwgKitDrawing* d, const char* name, int error, DwgKitFont* fallback)
{
    // Gives a failed load its three effects together: the error number, the remembered name and
    // the caller's fallback.
    DwgKitSetError(static_cast<uint32_t>(error));
    DwgKitNoteFailedFont(d, name);
    return fallback;
}

// Reads the open file whole; false when it cannot be read or is larger than any font.
bool ReadWholeFile(DwgKitHostFile* f, std::vector<uint8_t>& bytes)
{
    long length = DwgKitHostFileLength(f);
    if (length < 0 || length > kMaxFontFile)
        return false;
    bytes.resize(static_cast<size_t>(length));
    // The file is requested as one item of its full length, so a short read counts as failure. An
    // empty file succeeds with no bytes.
    return length == 0 || DwgKitHostRead(bytes.data(), bytes.size(), 1, f) == 1;
}

struct CloseFile {
    void operator()(DwgKitHostFile* f) const { DwgKitHostClose(f); }
};

} // namespace

int DwgKitInitBuiltinFonts()
{
    DwgKitContext* c = DwgKitCtx();
    if (!c)
        return 0;
    try {
        c->simplexFont = MakeBuiltin("SIMPLEX.SHX", c->shapeIndexA, 100, c->shapeDataA);
        c->gdtFont = MakeBuiltin("GDT.SHX", c->shapeIndexB, 103, c->shapeDataB);
    } catch (const std::bad_alloc&) {
        // The first font may already be in place when the second runs out of memory; freeing both
        // leaves no half-built pair.
        DwgKitFreeBuiltinFonts();
        DwgKitSetError(kErrorBuiltinFonts);
        DwgKitCallFatal(2);
        return 0;
    }
    return 1;
}

void DwgKitFreeBuiltinFonts()
{
    if (DwgKitContext* c = DwgKitCtx()) {
        c->simplexFont.reset();
        c->gdtFont.reset();
    }
}

DwgKitFont* DwgKitBuiltinSimplex() { return DwgKitCtx() ? DwgKitCtx()->simplexFont.get() : nullptr; }

DwgKitFont* DwgKitBuiltinGdt() { return DwgKitCtx() ? DwgKitCtx()->gdtFont.get() : nullptr; }

std::string DwgKitAddShxExtension(const char* name)
{
    std::string text = name ? name : "";
    // Any three-character extension is kept: "romans" gives "ROMANS.SHX" but "txt.ttf" gives
    // "TXT.TTF". The length test comes first because size() - 4 would wrap round on shorter text.
    if (text.size() < 4 || text[text.size() - 4] != '.')
        text += ".shx";
    return Upper(text);
}

DwgKitFont* DwgKitFindFontByName(DwgKitDrawing* d, const char* name)
{
    if (!d || !name)
        return nullptr;
    // The comparison is exact and loaded fonts store the upper-case name with extension, so
    // "ROMANS.SHX" can match where "romans" cannot.
    for (auto& font : d->fonts.fonts)
        if (font->name == name)
            return font.get();
    return nullptr;
}

DwgKitFont* DwgKitFindFontByPath(DwgKitDrawing* d, const char* path)
{
    if (!d || !path)
        return nullptr;
    std::string wanted = Upper(path);
    for (auto& font : d->fonts.fonts)
        if (Upper(font->path) == wanted)
            return font.get();
    return nullptr;
}

// Names are kept in their looked-up form, so "romans" and "ROMANS.SHX" are one font.
int DwgKitFontFailedBefore(DwgKitDrawing* d, const char* name)
{
    if (!d || !name)
        return 0;
    std::string wanted = DwgKitAddShxExtension(name);
    const DwgKitFontSet& set = d->fonts;
    // Slots fill from 0 upwards before the ring wraps, so the first failedCount slots are the ones
    // in use.
    for (int i = 0; i < set.failedCount; ++i)
        if (set.failed[static_cast<size_t>(i)] == wanted)
            return 1;
    return 0;
}

void DwgKitNoteFailedFont(DwgKitDrawing* d, const char* name)
{
    if (!d || !name)
        return;
    DwgKitFontSet& set = d->fonts;
    // With five slots, the sixth failure overwrites slot 0, the oldest, and that name may then be
    // tried on disk again.
    set.failed[static_cast<size_t>(set.failedNext)] = DwgKitAddShxExtension(name);
    set.failedNext = (set.failedNext + 1) % kDwgKitFailedFontRing;
    set.failedCount = std::min(set.failedCount + 1, kDwgKitFailedFontRing);
}

namespace {

// Loads into `font` (moved into the drawing's list on success). `stepError` follows the steps that
// take memory.
DwgKitFont* LoadShapeFile(DwgKitDrawing* d, const char* name, int kindMask, DwgKitFont* fallback,
                          std::unique_ptr<DwgKitFont>& font, int& stepError)
{
    // Comes before any file access, so a drawing that repeats a missing font does not search for
    // it each time.
    if (DwgKitFontFailedBefore(d, name))
        return fallback;
    std::string requested = DwgKitAddShxExtension(name);
    // The built-in font answers for this name whatever kindMask asks for.
    if (requested == "GDT.SHX")
        return DwgKitBuiltinGdt();
    for (auto& loaded : d->fonts.fonts)
        if (loaded->name == requested && KindMatches(*loaded, kindMask))
            return loaded.get();

    const int openError = kindMask == kDwgKitFontBig ? kErrorOpenBigFont : kErrorOpenFont;
    // Zeroed so that a hook that writes nothing leaves an empty path, which is handled below as a
    // failed open.
    char found[kPathSize] = {};
    DwgKitContext* c = DwgKitCtx();
    if (c && c->findFileHook)
        c->findFileHook(requested.c_str(), found, d->userValue);
    else
        DwgKitCopyText(found, sizeof found, requested.c_str());
    std::string path = found;
    if (path.empty() || (path.find('.') != std::string::npos && !EndsWithShx(path)))
        return Failed(d, name, openError, fallback);
    // Different names can lead to one file through the hook, so the path is compared too. Case is
    // ignored because the stored path may have taken its spelling from the disk.
    for (auto& loaded : d->fonts.fonts)
        if (Upper(loaded->path) == Upper(path) && KindMatches(*loaded, kindMask))
            return loaded.get();

    path = ResolveCase(path);
    std::unique_ptr<DwgKitHostFile, CloseFile> file(DwgKitHostOpenRead(path.c_str()));
    if (!file) {
        // Told only when the open fails, not for an unusable path or bad contents, and given the
        // name as the caller wrote it.
        if (c && c->missingFontHook)
            c->missingFontHook(name, d->userValue);
        return Failed(d, name, openError, fallback);
    }
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(file.get(), bytes))
        return Failed(d, name, kErrorShapeFileInvalid, fallback);
    file.reset();
    if (!DwgKitReadShxImage(bytes.data(), bytes.size(), kindMask, font.get(), &stepError))
        return Failed(d, name, kErrorShapeFileInvalid, fallback);
    font->path = path;
    font->name = requested;
    // The reader may have changed the number, and growing the list can still run out of memory. In
    // that case the font stays with the caller, whose handler reads its kind.
    stepError = kErrorBuiltinFonts;
    d->fonts.fonts.push_back(std::move(font));
    // The list holds pointers, so this address stays valid when later loads make the list grow.
    return d->fonts.fonts.back().get();
}

} // namespace

DwgKitFont* DwgKitLoadShapeFile(DwgKitDrawing* d, const char* name, int kindMask, DwgKitFont* fallback)
{
    if (!d || !name)
        return fallback;
    std::unique_ptr<DwgKitFont> font;
    // Declared outside the try block, like the font, so that the handler can see how far the load
    // came.
    int stepError = kErrorBuiltinFonts;
    try {
        font = std::make_unique<DwgKitFont>();
        return LoadShapeFile(d, name, kindMask, fallback, font, stepError);
    } catch (const std::bad_alloc&) {
        // Memory ran out while the font was read: big fonts give none, the others the built-in font.
        bool big = kindMask == kDwgKitFontBig || (font && font->kind == kDwgKitFontBig);
        // Releases the partly read font before the fatal callback runs.
        font.reset();
        DwgKitSetError(static_cast<uint32_t>(stepError));
        DwgKitCallFatal(2);
        return big ? nullptr : DwgKitBuiltinSimplex();
    }
}

void DwgKitSeekShapeData(DwgKitFont* font, uint16_t page, uint16_t offset)
{
    if (!font)
        return;
    // Big fonts take the same page and offset as one blob position: page 2, offset 100 is 16484.
    if (font->kind == kDwgKitFontBig) {
        DwgKitBlobSeek(font->cursor.get(), static_cast<uint32_t>(page) * kDwgKitFontPageSize + offset);
        return;
    }
    font->page = page;
    font->pageOffset = offset;
}

DwgKitFont* DwgKitFindShape(DwgKitDrawing* d, DwgKitFont* font, uint16_t code, int convert)
{
    if (!font)
        return nullptr;
    if (font->kind == kDwgKitFontBig) {
        const DwgKitFontIndexEntry* e = FindBigEntry(*font, code);
        // A character the font lacks is shown as a question mark. If that is missing too, the
        // result is null and the read position stays where it was.
        if (!e)
            e = FindBigEntry(*font, kQuestionMark);
        if (!e)
            return nullptr;
        // Index offsets count from the start of the file but the blob begins at dataStart: offset
        // 5000 with dataStart 1200 seeks to 3800.
        DwgKitBlobSeek(font->cursor.get(), e->offset - font->dataStart);
        return font;
    }
    uint16_t unicode = 0;
    // Only unicode fonts are converted, and a code that has no conversion is looked up unchanged.
    if (font->kind == kDwgKitFontUnicode && convert && d && d->header &&
        DwgKitCodePageToUnicode(d->header->DWGCODEPAGE, code, &unicode))
        code = unicode;
    const DwgKitFontIndexEntry* e = FindIndexEntry(*font, code);
    if (!e)
        e = FindIndexEntry(*font, kQuestionMark);
    if (!e)
        return nullptr;
    // Offset 20000 becomes page 2, offset 3616. DwgKitShapeDataPosition puts the two together
    // again.
    font->page = static_cast<uint16_t>(e->offset / kDwgKitFontPageSize);
    font->pageOffset = static_cast<uint16_t>(e->offset % kDwgKitFontPageSize);
    return font;
}

uint32_t DwgKitShapeDataPosition(const DwgKitFont* font)
{
    if (!font)
        return 0;
    if (font->kind == kDwgKitFontBig)
        return DwgKitBlobTell(font->cursor.get());
    return static_cast<uint32_t>(font->page) * kDwgKitFontPageSize + font->pageOffset;
}

uint8_t DwgKitReadShapeByte(DwgKitFont* font)
{
    if (!font)
        return 0;
    if (font->kind == kDwgKitFontBig) {
        uint8_t b = 0;
        return DwgKitBlobReadByte(font->cursor.get(), &b) ? b : 0;
    }
    size_t at = static_cast<size_t>(font->page) * kDwgKitFontPageSize + font->pageOffset;
    // The position does not move at the end, so further reads keep giving 0. Shape data can hold 0
    // as well, so the value alone does not prove the end.
    if (at >= font->data.size())
        return 0;
    // Keeps pageOffset below 8,192: after the byte at offset 8191 the position is offset 0 of the
    // next page.
    if (++font->pageOffset >= kDwgKitFontPageSize) {
        ++font->page;
        font->pageOffset = 0;
    }
    return font->data[at];
}

void DwgKitFreeFonts(DwgKitDrawing* d)
{
    // Pointers to loaded fonts end here. The built-in fonts are not in this list, and the failed
    // names stay remembered.
    if (d)
        d->fonts.fonts.clear();
}
