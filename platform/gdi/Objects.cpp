// Handle table, stock objects, creation and deletion of pens, brushes, fonts, palettes and regions.

#include "platform/core/LargeBlock.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/internal/Objects.h"
#include "platform/gdi/internal/Raster.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace gdi {

namespace {

// Gives out and tracks graphics objects whose handles are simply their addresses, held with the
// known DCs in one process-wide table behind a mutex. Each thread keeps its last few answers and
// checks them against a generation counter that moves on with every removal, so repeated lookups
// take no lock. Creators fill in an object and register it; deletion waits until nothing has it
// selected, then parks a pen for reuse by the deleting thread or erases and frees the object.
// Stock objects are built on first use and refuse destruction. The public creation and query calls
// all sit on these lookups.
struct Table {
    // Generation g writes slot g % kRemovals, so a thread up to 64 removals behind can still read
    // each name it missed.
    static constexpr uint64_t kRemovals = 64;
    std::mutex mutex;
    std::unordered_map<const void*, Object*> objects;
    // Only addresses are kept here; erasing an entry frees nothing.
    std::unordered_set<const HDC__*> dcs;
    // Bumped whenever a DC or an object goes away: what a thread found valid stays valid until then,
    // except the handles removed meanwhile, which the last kRemovals generations name.
    std::atomic<uint64_t> generation{0};
    std::atomic<const void*> removed[kRemovals] = {};

    // Under the mutex: h is gone from this generation on.
    void NoteRemoval(const void* h)
    {
        // A relaxed load is enough because only holders of the mutex write the counter. The name
        // is stored before the release of g + 1, so a thread that acquires g + 1 also sees what
        // slot g names.
        const uint64_t g = generation.load(std::memory_order_relaxed);
        removed[g % kRemovals].store(h, std::memory_order_relaxed);
        generation.store(g + 1, std::memory_order_release);
    }
};

// A thread's last answers of the table, good while the generation they were found in lasts. All
// are searched: the few handles a drawing uses at once must not push each other out.
struct Remembered {
    static constexpr size_t kSlots = 8;
    uint64_t generation = 0;
    const HDC__* dc = nullptr;
    // A null handle marks a free slot whose object pointer may be stale, so Find must not be asked
    // for null; lookup turns null away first.
    const void* handles[kSlots] = {};
    Object* objects[kSlots] = {};
    size_t next = 0; // the slot the next new answer takes

    // Forgets what was removed since its generation: the handles the table names, or everything
    // when more went than it remembers.
    void Renew(const Table& t)
    {
        const uint64_t g = t.generation.load(std::memory_order_acquire);
        if (generation == g)
            return;
        bool all = g - generation > Table::kRemovals;
        // A thread at generation 10 that finds the table at 13 reads slots 10, 11 and 12 and drops
        // just those three handles, keeping its other answers.
        for (uint64_t k = generation; !all && k != g; ++k)
            Forget(t.removed[k % Table::kRemovals].load(std::memory_order_relaxed));
        // Names overwritten while they were read may have been missed.
        std::atomic_thread_fence(std::memory_order_acquire);
        all = all || t.generation.load(std::memory_order_acquire) - generation > Table::kRemovals;
        // Takes g, not the value just reread: removals after g have not been applied here and must
        // still be seen by the next Renew.
        generation = g;
        if (all) {
            dc = nullptr;
            std::fill(std::begin(handles), std::end(handles), nullptr);
        }
    }
    Object* Find(const void* h) const
    {
        for (size_t i = 0; i < kSlots; ++i)
            if (handles[i] == h)
                return objects[i];
        return nullptr;
    }
    // Updates an existing entry in place so that a handle holds one slot. Otherwise the slots are
    // taken in turn, the ninth different handle replacing the first, even if a forgotten slot is
    // free elsewhere.
    void Keep(const void* h, Object* o)
    {
        for (size_t i = 0; i < kSlots; ++i) {
            if (handles[i] == h) {
                objects[i] = o;
                return;
            }
        }
        handles[next] = h;
        objects[next] = o;
        next = (next + 1) % kSlots;
    }
    // Tests the DC as well as the objects because the removal ring names both kinds without
    // telling them apart.
    void Forget(const void* h)
    {
        if (dc == h)
            dc = nullptr;
        for (size_t i = 0; i < kSlots; ++i)
            if (handles[i] == h)
                handles[i] = nullptr;
    }
};

Remembered& RememberedHere()
{
    thread_local Remembered remembered;
    return remembered;
}

Table& table()
{
    static Table* t = new Table; // lives for the whole process: stock objects outlive static destructors
    return *t;
}

// Removes an object from the table for good and frees it.
void forget(Object* o)
{
    {
        Table& t = table();
        std::lock_guard lock(t.mutex);
        t.objects.erase(o);
        // Noted under the same lock as the erase and before the delete. The allocator can then
        // reuse the address only after the generation has moved, so a remembered answer for the
        // old object cannot pass for the new one.
        t.NoteRemoval(o);
    }
    delete o;
}

// Pens a thread deleted, kept in the table retired (refused as deleted) for the next pens it
// makes: drawing makes and deletes a pen for every object it draws, and this way that takes no
// allocation and no lock. Plain data, so that it stays usable while the thread's other objects
// go; the pens go for good when the thread ends.
struct SparePens {
    static constexpr size_t kKept = 64;
    // Used as a stack: only the first count entries mean anything, and the pen deleted last is
    // reused first.
    HPEN__* pens[kKept];
    size_t count = 0;
    bool closed = false; // the thread is ending: deleted pens go for good
};

// Runs the cleanup at thread end, apart from SparePens, so that the spare list itself needs no
// destructor and can still be read by destructors that run later.
struct SparePensCloser {
    SparePens& spare;
    ~SparePensCloser()
    {
        // Set before the pens are freed, so a pen deleted later in the thread's shutdown goes
        // straight to forget instead of into a list nobody will empty.
        spare.closed = true;
        for (size_t i = 0; i < spare.count; ++i)
            forget(spare.pens[i]);
        spare.count = 0;
    }
};

SparePens& SparePensHere()
{
    thread_local SparePens spare;
    // Passing this declaration on a thread's first call constructs the closer and so arranges its
    // destructor for the end of the thread.
    thread_local SparePensCloser closer{spare};
    (void)closer;
    return spare;
}

} // namespace

// Makes a zero-filled surface that owns its memory, treating negative sizes as 0 and throwing
// bad_alloc when no block is available.
std::unique_ptr<Surface> Surface::create(int width, int height, int bpp, bool mono, bool bottomUp)
{
    auto s = std::make_unique<Surface>();
    s->width = std::max(width, 0);
    s->height = std::max(height, 0);
    s->bpp = bpp;
    s->mono = mono;
    // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
    // words, so 16 bytes.
    const std::ptrdiff_t rowBytes = ((static_cast<std::ptrdiff_t>(s->width) * bpp + 31) / 32) * 4;
    // A height of 0 still counts as one row.
    const size_t bytes = static_cast<size_t>(rowBytes) * static_cast<size_t>(std::max(s->height, 1));
    // Large surfaces ask for huge pages: lines that walk down a full-screen surface touch a page per row.
    auto* mem = static_cast<BYTE*>(qvx::AllocateLargeBlock(bytes));
    if (mem)
        std::memset(mem, 0, bytes);
    if (!mem)
        throw std::bad_alloc();
    s->storage.reset(mem);
    if (bottomUp && s->height > 0) {
        // bits points at the top row in both layouts. With 3 rows of 16 bytes stored bottom-up, it
        // is mem + 32 and the stride is -16, so the third row lies at mem.
        s->bits = mem + rowBytes * (s->height - 1);
        s->stride = -rowBytes;
    } else {
        s->bits = mem;
        s->stride = rowBytes;
    }
    return s;
}

// create stores what AllocateLargeBlock returned, so that function has to hand out memory
// std::free accepts.
void Surface::FreeBytes::operator()(BYTE* p) const { std::free(p); }

uint32_t Surface::devicePixel(COLORREF c) const
{
    c = plainColor(c);
    if (!mono)
        return toPixel(c);
    // A mono surface takes whichever of black and white is nearer by squared distance, which comes
    // down to red + green + blue being at least 383. Gray 128 (sum 384) gives white, gray 127 (sum
    // 381) gives black.
    const int r = GetRValue(c);
    const int g = GetGValue(c);
    const int b = GetBValue(c);
    const int toBlack = r * r + g * g + b * b;
    const int toWhite = (255 - r) * (255 - r) + (255 - g) * (255 - g) + (255 - b) * (255 - b);
    return toWhite <= toBlack ? 0xFFFFFFu : 0u;
}

void registerRaw(Object* obj)
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    t.objects[obj] = obj;
    // The thread that makes an object mostly selects it next. Nothing is removed while the table
    // is held, so the renewed answers and this one are current.
    Remembered& r = RememberedHere();
    // Renew has to come before Keep: the allocator may have reused an address the removal ring
    // still names, and the other order would drop the new entry at once.
    r.Renew(t);
    r.Keep(obj, obj);
}

// Turns a handle into its object, or null if it is unknown, removed or retired. The result carries
// no hold on the object, so it is good only while nobody deletes it.
Object* lookup(HGDIOBJ h)
{
    if (!h)
        return nullptr;
    Table& t = table();
    Remembered& r = RememberedHere();
    // Read before the table: a removal meanwhile moves the generation on and the answer is not kept.
    r.Renew(t);
    // Parking a pen changes neither the table nor the generation, so the retired flag must be
    // tested on remembered answers too.
    if (Object* o = r.Find(h))
        return o->retired.load(std::memory_order_acquire) ? nullptr : o;
    std::lock_guard lock(t.mutex);
    auto it = t.objects.find(h);
    if (it == t.objects.end() || it->second->retired.load(std::memory_order_acquire))
        return nullptr;
    r.Keep(h, it->second);
    return it->second;
}

// Does not look at the selection count; DeleteObject and release call it only once that count is
// 0.
void destroyObject(Object* o)
{
    if (!o || o->stock)
        return;
    SparePens& spare = SparePensHere();
    // The pen joins the spares of the thread that deletes it, whichever thread made it. Once 64
    // are kept, further pens are freed like other objects.
    if (o->type == OBJ_PEN && !spare.closed && spare.count < SparePens::kKept) {
        // Refused from now on, as if gone, until it comes back as a new pen.
        o->retired.store(true, std::memory_order_release);
        spare.pens[spare.count++] = static_cast<HPEN__*>(o);
        return;
    }
    forget(o);
}

void retain(HGDIOBJ h)
{
    if (Object* o = lookup(h))
        ++o->selected;
}

// Completes a delayed deletion. An object retained twice and then deleted survives the first
// release with a count of 1 and is destroyed by the second.
void release(HGDIOBJ h)
{
    Object* o = lookup(h);
    if (!o)
        return;
    // Keeps an unmatched release from taking the count below zero.
    if (o->selected > 0)
        --o->selected;
    if (o->selected == 0 && o->deletePending)
        destroyObject(o);
}

// Remembers one DC per thread, and only a positive answer.
bool validDC(HDC dc)
{
    if (!dc)
        return false;
    Table& t = table();
    Remembered& r = RememberedHere();
    r.Renew(t);
    if (r.dc == dc)
        return true;
    std::lock_guard lock(t.mutex);
    if (t.dcs.count(dc) == 0)
        return false;
    r.dc = dc;
    return true;
}

void registerDC(HDC dc)
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    // The generation need not move for an addition, because no thread remembers that a DC was
    // absent.
    t.dcs.insert(dc);
}

void unregisterDC(HDC dc)
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    t.dcs.erase(dc);
    // Without this note, a thread that remembers the DC would go on calling it valid after the
    // erase.
    t.NoteRemoval(dc);
}

namespace {

HBRUSH makeBrush(UINT style, COLORREF color, int hatch, bool stock)
{
    auto b = std::make_unique<HBRUSH__>();
    b->style = style;
    b->color = color;
    b->hatch = hatch;
    // Set before registration, while no other thread can reach the brush.
    b->stock = stock;
    return registerObject(std::move(b));
}

// A registered pen with a new pen's fields: a spare one when the thread keeps any.
HPEN__* newPen()
{
    SparePens& spare = SparePensHere();
    if (spare.count == 0)
        return registerObject(std::make_unique<HPEN__>());
    HPEN__* p = spare.pens[--spare.count];
    // The fields are reset before retired is cleared with release order, so a thread that finds
    // the pen live again also sees the reset fields.
    p->Renew();
    p->retired.store(false, std::memory_order_release);
    Remembered& r = RememberedHere();
    r.Renew(table());
    // The pen returns under its old address. It is kept again because its entry may have been
    // pushed out while it was parked.
    r.Keep(p, p);
    return p;
}

HPEN makePen(DWORD style, int width, COLORREF color, bool stock)
{
    // Stock pens bypass the spares and are complete before they are registered. Other pens are
    // filled in after newPen, before their handle has been returned to the caller.
    if (stock) {
        auto p = std::make_unique<HPEN__>();
        p->style = style;
        p->width = std::max(width, 0);
        p->color = color;
        p->stock = true;
        return registerObject(std::move(p));
    }
    HPEN__* p = newPen();
    p->style = style;
    p->width = std::max(width, 0);
    p->color = color;
    return p;
}

HFONT makeFont(int height, int weight, BYTE pitchAndFamily, const char* face)
{
    auto f = std::make_unique<HFONT__>();
    f->lf.lfHeight = height;
    f->lf.lfWeight = weight;
    f->lf.lfCharSet = DEFAULT_CHARSET;
    f->lf.lfPitchAndFamily = pitchAndFamily;
    // Copies at most LF_FACESIZE - 1 characters and leaves the last byte as HFONT__ set it.
    std::strncpy(f->lf.lfFaceName, face, LF_FACESIZE - 1);
    f->stock = true;
    return registerObject(std::move(f));
}

struct Stock {
    // Indexed by the public stock constants; an index without an assignment below stays null.
    HGDIOBJ objects[20] = {};
    // Kept outside the array because no stock index leads to it; defaultBitmap hands it out.
    HBITMAP bitmap = nullptr;
    Stock()
    {
        objects[WHITE_BRUSH] = makeBrush(BS_SOLID, RGB(255, 255, 255), 0, true);
        objects[LTGRAY_BRUSH] = makeBrush(BS_SOLID, RGB(192, 192, 192), 0, true);
        objects[GRAY_BRUSH] = makeBrush(BS_SOLID, RGB(128, 128, 128), 0, true);
        objects[DKGRAY_BRUSH] = makeBrush(BS_SOLID, RGB(64, 64, 64), 0, true);
        objects[BLACK_BRUSH] = makeBrush(BS_SOLID, RGB(0, 0, 0), 0, true);
        objects[NULL_BRUSH] = makeBrush(BS_NULL, 0, 0, true);
        objects[WHITE_PEN] = makePen(PS_SOLID, 0, RGB(255, 255, 255), true);
        objects[BLACK_PEN] = makePen(PS_SOLID, 0, RGB(0, 0, 0), true);
        objects[NULL_PEN] = makePen(PS_NULL, 0, 0, true);
        objects[OEM_FIXED_FONT] = makeFont(12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Courier New");
        objects[ANSI_FIXED_FONT] = makeFont(12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Courier New");
        objects[ANSI_VAR_FONT] = makeFont(12, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
        objects[SYSTEM_FONT] = makeFont(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System");
        objects[DEVICE_DEFAULT_FONT] = makeFont(16, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "System");
        objects[SYSTEM_FIXED_FONT] = makeFont(16, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Courier New");
        // By the LOGFONT convention a negative height is the character height, while the positive
        // heights above are cell heights.
        objects[DEFAULT_GUI_FONT] = makeFont(-11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
        auto pal = std::make_unique<HPALETTE__>();
        pal->stock = true;
        // The order is visible to callers, since positions are palette indices: 7 is the lighter
        // gray (192) and 8 the darker one (128).
        const BYTE vga[16][3] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0}, {0, 0, 128},   {128, 0, 128},
                                 {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0},
                                 {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
        for (const auto& c : vga)
            pal->entries.push_back(PALETTEENTRY{c[0], c[1], c[2], 0});
        objects[DEFAULT_PALETTE] = registerObject(std::move(pal));
        auto dcBrush = std::make_unique<HBRUSH__>();
        dcBrush->dcBrush = true;
        dcBrush->stock = true;
        objects[DC_BRUSH] = registerObject(std::move(dcBrush));
        auto dcPen = std::make_unique<HPEN__>();
        dcPen->stock = true;
        // RGB() leaves the top byte 0, so no color built with it can equal this mark.
        dcPen->color = 0xFF000000u; // marks the DC pen
        objects[DC_PEN] = registerObject(std::move(dcPen));
        auto bmp = std::make_unique<HBITMAP__>();
        // The mono flag is independent of storage depth: this pixel occupies 32 bits, yet
        // GetObject reports a 1-bit bitmap.
        bmp->surface = Surface::create(1, 1, 32, true, false);
        bmp->stock = true;
        bitmap = registerObject(std::move(bmp));
    }
};

Stock& stock()
{
    // Built once on first use and kept for the process. The Stock constructor must not call
    // stockObject or defaultBitmap, which would re-enter this initialization.
    static Stock* s = new Stock;
    return *s;
}

} // namespace

HGDIOBJ stockObject(int index)
{
    if (index < 0 || index >= 20)
        return nullptr;
    return stock().objects[index];
}

HBITMAP defaultBitmap() { return stock().bitmap; }

// Each call registers another brush that DeleteObject accepts but leaves alive, so callers should
// keep the handle rather than ask repeatedly.
HBRUSH makeStockSolidBrush(COLORREF color) { return makeBrush(BS_SOLID, color, 0, true); }

} // namespace gdi

using namespace gdi;

HGDIOBJ GetStockObject(int index) { return stockObject(index); }

DWORD GetObjectType(HGDIOBJ h)
{
    // DCs live in a separate set that lookup does not search, so they are tested first. The cast
    // only passes the address; kind is read after validDC has accepted it.
    if (validDC(static_cast<HDC>(h)))
        return static_cast<HDC>(h)->kind == DCKind::Memory ? OBJ_MEMDC : OBJ_DC;
    Object* o = lookup(h);
    if (!o)
        return 0;
    if (o->type == OBJ_PEN && static_cast<HPEN__*>(o)->extended)
        return OBJ_EXTPEN;
    return o->type;
}

BOOL DeleteObject(HGDIOBJ h)
{
    Object* o = lookup(h);
    if (!o)
        return FALSE;
    // Deleting a stock object reports success and changes nothing.
    if (o->stock)
        return TRUE;
    if (o->selected > 0) {
        // The handle stays valid for lookups until the last release destroys the object, and
        // deleting it again in the meantime also succeeds.
        o->deletePending = true;
        return TRUE;
    }
    destroyObject(o);
    return TRUE;
}

HPEN CreatePen(int style, int width, COLORREF color)
{
    // Bits outside the style mask are dropped. Styles above PS_INSIDEFRAME, such as PS_USERSTYLE,
    // are refused because they need ExtCreatePen.
    const DWORD s = static_cast<DWORD>(style) & PS_STYLE_MASK;
    if (s > PS_INSIDEFRAME)
        return nullptr;
    return makePen(s, width, color, false);
}

HPEN CreatePenIndirect(const LOGPEN* lp)
{
    if (!lp)
        return nullptr;
    return CreatePen(static_cast<int>(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor);
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* lb, DWORD styleCount, const DWORD* styles)
{
    if (!lb)
        return nullptr;
    // All checks come before newPen, so a refused request takes no pen. A cosmetic pen must be
    // asked for with width 1 and is stored with width 0.
    const bool cosmetic = (style & PS_TYPE_MASK) == PS_COSMETIC;
    if (cosmetic && width != 1)
        return nullptr;
    if ((style & PS_STYLE_MASK) == PS_USERSTYLE && (styleCount == 0 || styleCount > 16 || !styles))
        return nullptr;
    HPEN__* p = newPen();
    p->style = style;
    // Clamped while still unsigned: 0xFFFFFFFF becomes 1048576 instead of turning negative in the
    // cast.
    p->width = cosmetic ? 0 : static_cast<int>(std::min<DWORD>(width, 1u << 20));
    p->color = lb->lbStyle == BS_NULL ? 0 : lb->lbColor;
    // A null brush makes a null pen; only the style bits are replaced, so type, cap and join
    // survive.
    if (lb->lbStyle == BS_NULL)
        p->style = (style & ~PS_STYLE_MASK) | PS_NULL;
    p->extended = true;
    // Appending relies on newPen handing out an empty userStyle. Lengths are held to 1..1000, so a
    // 0 becomes 1.
    if ((style & PS_STYLE_MASK) == PS_USERSTYLE)
        for (DWORD i = 0; i < styleCount; ++i)
            p->userStyle.push_back(static_cast<int>(std::clamp<DWORD>(styles[i], 1, 1000)));
    return p;
}

HBRUSH CreateSolidBrush(COLORREF color) { return makeBrush(BS_SOLID, color, 0, false); }

HBRUSH CreateHatchBrush(int hatch, COLORREF color)
{
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS)
        return nullptr;
    return makeBrush(BS_HATCHED, color, hatch, false);
}

// Copies the pixels into the brush, so the bitmap can be changed or deleted afterwards.
HBRUSH CreatePatternBrush(HBITMAP bitmap)
{
    auto* bm = lookupAs<HBITMAP__>(bitmap, OBJ_BITMAP);
    if (!bm || !bm->surface || bm->surface->width <= 0 || bm->surface->height <= 0)
        return nullptr;
    auto b = std::make_unique<HBRUSH__>();
    b->style = BS_PATTERN;
    b->monoPattern = bm->surface->mono;
    // The whole bitmap tiles the area (up to 256 x 256 pixels of it).
    const Surface& s = *bm->surface;
    b->patternWidth = std::min(s.width, 256);
    b->patternHeight = std::min(s.height, 256);
    // Cells are stored row by row, cell (x, y) at y * patternWidth + x, with the top byte cleared.
    // A 300 x 8 bitmap yields 256 x 8 cells.
    for (int y = 0; y < b->patternHeight; ++y)
        for (int x = 0; x < b->patternWidth; ++x)
            b->pattern.push_back(s.get(x, y) & 0xFFFFFFu);
    return registerObject(std::move(b));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb)
{
    if (!lb)
        return nullptr;
    switch (lb->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(lb->lbColor);
    // Returns the shared stock brush rather than a new one; the caller may still delete it without
    // effect.
    case BS_NULL: return static_cast<HBRUSH>(stockObject(NULL_BRUSH));
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(lb->lbHatch), lb->lbColor);
    case BS_PATTERN:
    // For pattern styles lbHatch carries a bitmap handle, which CreatePatternBrush validates.
    case BS_PATTERN8X8: return CreatePatternBrush(reinterpret_cast<HBITMAP>(lb->lbHatch));
    default: return nullptr;
    }
}

HFONT CreateFontIndirect(const LOGFONT* lf)
{
    if (!lf)
        return nullptr;
    auto f = std::make_unique<HFONT__>();
    f->lf = *lf;
    // The caller's name may fill the whole array, so an end is forced.
    f->lf.lfFaceName[LF_FACESIZE - 1] = '\0';
    return registerObject(std::move(f));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, LPCSTR face)
{
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    // Reduced to 0 or 1 before the cast, because a value such as 256 would become 0 as a byte.
    lf.lfItalic = static_cast<BYTE>(italic ? 1 : 0);
    lf.lfUnderline = static_cast<BYTE>(underline ? 1 : 0);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut ? 1 : 0);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    // At most LF_FACESIZE - 1 characters are copied into a zeroed structure, so the name is
    // terminated; a null face leaves it empty.
    if (face)
        std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

HPALETTE CreatePalette(const LOGPALETTE* lp)
{
    if (!lp || lp->palNumEntries == 0)
        return nullptr;
    auto p = std::make_unique<HPALETTE__>();
    // The entries are copied; the caller must supply palNumEntries of them behind the header.
    p->entries.assign(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
    return registerObject(std::move(p));
}

UINT GetPaletteEntries(HPALETTE pal, UINT start, UINT count, PALETTEENTRY* out)
{
    auto* p = lookupAs<HPALETTE__>(pal, OBJ_PAL);
    if (!p)
        return 0;
    // Without a buffer the answer is the total number of entries, whatever start and count say.
    if (!out)
        return static_cast<UINT>(p->entries.size());
    UINT n = 0;
    // Stops at the end of the palette: with 16 entries, start 14 and count 4, two are copied. A
    // start past the end gives 0.
    for (UINT i = start; i < p->entries.size() && n < count; ++i, ++n)
        out[n] = p->entries[i];
    return n;
}

// Picks the entry with the smallest squared RGB distance, the lowest index on a tie. In the
// default palette (200, 200, 200) is 192 away from index 7 and 9075 from white, so 7 wins.
UINT GetNearestPaletteIndex(HPALETTE pal, COLORREF color)
{
    auto* p = lookupAs<HPALETTE__>(pal, OBJ_PAL);
    if (!p || p->entries.empty())
        return CLR_INVALID;
    UINT best = 0;
    // Negative means no candidate yet, so the first entry is taken whatever its distance.
    long bestD = -1;
    for (UINT i = 0; i < p->entries.size(); ++i) {
        const long dr = p->entries[i].peRed - GetRValue(color);
        const long dg = p->entries[i].peGreen - GetGValue(color);
        const long db = p->entries[i].peBlue - GetBValue(color);
        const long d = dr * dr + dg * dg + db * db;
        if (bestD < 0 || d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return best;
}

int GetObject(HGDIOBJ h, int size, LPVOID out)
{
    Object* o = lookup(h);
    if (!o)
        return 0;
    // With a null out this returns the full size, so a caller can ask how much room it needs;
    // otherwise the copy is cut to size.
    auto give = [&](const void* data, int n) {
        if (!out)
            return n;
        if (size < n)
            n = size;
        if (n > 0)
            std::memcpy(out, data, static_cast<size_t>(n));
        return n;
    };
    switch (o->type) {
    case OBJ_PEN: {
        auto* p = static_cast<HPEN__*>(o);
        if (p->extended) {
            EXTLOGPEN e{};
            e.elpPenStyle = p->style;
            e.elpWidth = static_cast<DWORD>(p->width);
            e.elpBrushStyle = BS_SOLID;
            e.elpColor = p->color;
            return give(&e, static_cast<int>(sizeof e));
        }
        LOGPEN lp{p->style, POINT{p->width, 0}, p->color};
        return give(&lp, static_cast<int>(sizeof lp));
    }
    case OBJ_BRUSH: {
        auto* b = static_cast<HBRUSH__*>(o);
        LOGBRUSH lb{b->style, b->color, static_cast<ULONG_PTR>(b->hatch)};
        return give(&lb, static_cast<int>(sizeof lb));
    }
    case OBJ_FONT: return give(&static_cast<HFONT__*>(o)->lf, static_cast<int>(sizeof(LOGFONT)));
    case OBJ_PAL: {
        // A palette reports only its entry count, as a WORD; the colors come from
        // GetPaletteEntries.
        const WORD n = static_cast<WORD>(static_cast<HPALETTE__*>(o)->entries.size());
        return give(&n, static_cast<int>(sizeof n));
    }
    case OBJ_BITMAP: {
        auto* b = static_cast<HBITMAP__*>(o);
        const Surface& s = *b->surface;
        BITMAP bm{};
        bm.bmWidth = s.width;
        bm.bmHeight = s.height;
        bm.bmPlanes = 1;
        if (b->dibSection) {
            bm.bmBitsPixel = static_cast<WORD>(b->dibBpp);
            bm.bmWidthBytes = static_cast<LONG>(s.stride < 0 ? -s.stride : s.stride);
            // Callers get the lowest address of the pixels. In a bottom-up bitmap that is the last
            // row, because bits points at the top one.
            bm.bmBits = b->bottomUp ? s.row(s.height - 1) : s.bits;
        } else {
            bm.bmBitsPixel = static_cast<WORD>(s.mono ? 1 : 32);
            // Mono rows are reported padded to 16 bits: a width of 17 gives (17 + 15) / 16 * 2 = 4
            // bytes. bmBits stays null for bitmaps that are not DIB sections.
            bm.bmWidthBytes = s.mono ? ((s.width + 15) / 16) * 2 : s.width * 4;
        }
        // The longer structure is given only when size has room for it; a smaller size gets the
        // plain BITMAP.
        if (b->dibSection && size >= static_cast<int>(sizeof(DIBSECTION))) {
            DIBSECTION ds{};
            ds.dsBm = bm;
            ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
            ds.dsBmih.biWidth = s.width;
            // The sign carries the row order: positive for bottom-up, negative for top-down.
            ds.dsBmih.biHeight = b->bottomUp ? s.height : -s.height;
            ds.dsBmih.biPlanes = 1;
            ds.dsBmih.biBitCount = static_cast<WORD>(b->dibBpp);
            ds.dsBmih.biCompression = BI_RGB;
            ds.dsBmih.biSizeImage = static_cast<DWORD>(bm.bmWidthBytes * s.height);
            return give(&ds, static_cast<int>(sizeof ds));
        }
        return give(&bm, static_cast<int>(sizeof bm));
    }
    default: return 0;
    }
}
