/*
 * Holds the library's single process-wide context and starts it, fills it and tears it down, along
 * with the error, warning and hook functions that work on it. Hooks and init callbacks are first
 * stored in static slots, which DwgKitInit copies into each new context, so they can be set before
 * start-up and survive a restart. DwgKitInit then allocates the work buffers, loads the shape
 * tables and code pages through DwgKitLoadInitFile, starts the built-in fonts and installs the DXF
 * and DWG readers. Plain options live only in the context and must be set after start-up.
 */
#include "dwgkit/core/DwgKitContext.h"

#include "dwgkit/core/DwgKitDrawing.h"
#include "dwgkit/core/DwgKitHost.h"
#include "dwgkit/core/DwgKitUtil.h"

#include <memory>

namespace {

// Null means the library is not started, and most functions here test for that. During start-up a
// unique_ptr in DwgKitInit owns the object; after success this pointer is the owner and DwgKitTerm
// deletes it.
DwgKitContext* gContext = nullptr;

// Process-wide slots that outlive the context and are copied by each start-up.
DwgKitFatalHandler gFatalSlot = nullptr;
// The four init callbacks are used only when the init data is loaded in memory mode. Changing a
// slot does not reach a context that is already running.
DwgKitInitOpenFn gInitOpenSlot = nullptr;
DwgKitInitGetcFn gInitGetcSlot = nullptr;
DwgKitInitReadFn gInitReadSlot = nullptr;
DwgKitInitCloseFn gInitCloseSlot = nullptr;

// Hooks set before start-up are kept here and copied in by it.
DwgKitMissingFontHook gMissingFontSlot = nullptr;
DwgKitFindFileHook gFindFileSlot = nullptr;
DwgKitWarningHook gWarningSlot = nullptr;
DwgKitPercentHook gDxfProgressSlot = nullptr;
DwgKitPercentHook gLoadProgressSlot = nullptr;
DwgKitPercentHook gSaveProgressSlot = nullptr;
DwgKitEntityLoadHook gEntityLoadSlot = nullptr;

// The index is the error number, so entries must keep their places: 181 is "Unable to open init
// file" and 294 is "DK init data must be loaded". Empty strings hold the place of numbers without
// a text. New texts go at the end, together with the array size and the upper limit in
// DwgKitErrorText.
const char* const kErrorTexts[310] = {
    "No error",
    "",
    "General failure",
    "Can't open file",
    "Error reading header",
    "Can't determine file type",
    "Can't init file system",
    "",
    "Unsupported file version",
    "Error in xdata read malloc",
    "Error in xdata write malloc",
    "",
    "",
    "Can't set write buffer",
    "Can't create dxf temp data list",
    "",
    "Character not in font",
    "Font not in table",
    "",
    "Can't open xref temp file",
    "Can't open external reference",
    "Unsupported file write version",
    "Unsupported DXF version",
    "No BMP present in this file",
    "Can't open BMP output file",
    "No WMF present in this file",
    "Can't open WMF output file",
    "Disk full",
    "Not enough memory to draw leader",
    "Not enough memory to draw spline",
    "Unexpected end of file",
    "Error in DXF header",
    "Error in DXF entity",
    "Error in DXF table",
    "Error in DXF block",
    "Error in DXF object",
    "Too many VM page frames",
    "Too many VM pages",
    "Attempt to allocate 0 bytes",
    "Bad vmmalloc magic number",
    "Attempt to free a null VM pointer",
    "Attempt to free a free VM pointer",
    "Attempt to free a non-malloced VM pointer",
    "Not enough memory to start VM",
    "VM file write failed",
    "Error loading linetypes",
    "Error loading layers",
    "Error loading classes",
    "Error loading vports",
    "Error loading ucses",
    "Error loading regapps",
    "Error loading views",
    "Error loading shape files",
    "Error loading dimstyles",
    "Error loading block headers",
    "Error loading entities",
    "Error loading objects",
    "",
    "Error writing header",
    "Can't resolve header layer",
    "Can't resolve header linetype",
    "Can't resolve header dimstyle",
    "Can't resolve header ucs",
    "Can't resolve header pspace ucs",
    "Can't resolve header text style",
    "Can't resolve header dim text style",
    "Can't resolve layer",
    "Can't resolve linetype",
    "Can't resolve text style/shape file",
    "Can't resolve dimension style",
    "Error resolving viewport entities",
    "Can't resolve extended data application index",
    "Can't resolve extended entity layer index",
    "Can't find block for entity read",
    "No entities found for block",
    "Can't resolve block header",
    "No linetypes in list",
    "Linetype not found",
    "No registered apps in list",
    "Regapp not found",
    "No shapefiles in list",
    "Shapefile not found",
    "No dimstyles in list",
    "Dimstyle not found",
    "No views in list",
    "View not found",
    "No viewports in list",
    "Viewport not found",
    "No ucss in list",
    "Ucs not found",
    "No layers in list",
    "Layer not found",
    "No blockheaders in list",
    "Block header not found",
    "Error removing purged items",
    "Dropped shape entity from file",
    "Can't read header block",
    "Error deleting entity xdata",
    "Error deleting entity longdata",
    "Error deleting entity",
    "Error deleting regapp xdata",
    "Error deleting regapp",
    "Error freeing regapp",
    "Error deleting layer xdata",
    "Error deleting layer",
    "Error freeing layer",
    "Error deleting linetype xdata",
    "Error deleting linetype",
    "Error freeing linetype",
    "Error deleting shapefile xdata",
    "Error deleting shapefile",
    "Error freeing shapefile",
    "Error deleting view xdata",
    "Error deleting view",
    "Error freeing view",
    "Error deleting vport xdata",
    "Error deleting vport",
    "Error freeing vport",
    "Error deleting dimstyle xdata",
    "Error deleting dimstyle",
    "Error freeing dimstyle",
    "Error deleting ucs xdata",
    "Error deleting ucs",
    "Error freeing ucs",
    "Error deleting blockheader xdata",
    "Error deleting blockheader",
    "Error freeing blockheader",
    "Can't resolve header mlstyle",
    "Error loading entity list",
    "Error loading block entities",
    "Error resolving header",
    "Can't get current mlstyle",
    "Can't add default objects",
    "Can't malloc for raster file write",
    "Error in raster data",
    "Unable to allocate VM memory",
    "Maximum VM memory blocks exceeded",
    "Attempt to read from non-existent VM block",
    "File has no BMP",
    "File has no WMF",
    "File already has BMP",
    "File already has WMF",
    "Error loading BMP",
    "Error loading WMF",
    "Error on block entity read",
    "Error flushing object to VM",
    "Error on layer read start",
    "Error reading layer",
    "Couldn't find vpentheader handle",
    "Error closing file",
    "Attempt to delete from null list",
    "Entity not found in list",
    "Duplicate handle in file",
    "Incomplete ACIS entry (no image)",
    "Unexpected end of file in DXF",
    "Invalid DXF version",
    "",
    "Error writing dictionary object",
    "Error deleting proxy data",
    "Error deleting proxy obj IDs",
    "Error writing proxy object",
    "Attempt to read from null blob",
    "Attempt to write to null blob",
    "No objects in list",
    "Unknown Xrecord type read",
    "Attempt to write unknown Xrecord type",
    "Cannot process large proxy entity",
    "Did not find object to delete",
    "Error freeing object",
    "Error deleting object",
    "Can't find leader dimstyle",
    "Attempt to add duplicate handle",
    "Btree error",
    "Can't find tolerance dimstyle",
    "Error deleting during replace",
    "No classes in list",
    "Error deleting class xdata",
    "Error deleting class",
    "Error freeing class",
    "Did not find class to delete",
    "Error allocating temporary header",
    "Unable to open init file",
    "Incorrect init file version",
    "Header size invalid",
    "Error in header",
    "Bad DWG info",
    "Entity invalid",
    "Block header invalid",
    "Layer invalid",
    "Shape file invalid",
    "Linetype invalid",
    "View invalid",
    "UCS invalid",
    "Viewport invalid",
    "Registered application invalid",
    "Dimstyle invalid",
    "Viewport entity header invalid",
    "Block entity invalid",
    "Bad entity",
    "Bad second header",
    "Bad object",
    "Bad class definition",
    "Object map write error",
    "No pspace vport (id 1) found",
    "Can't replace objects of different types",
    "Error allocating parent buffer",
    "Error allocating codepage buffer",
    "Error allocating zombie buffer",
    "Error allocating btree buffer",
    "Error allocating blob buffer",
    "Error allocating objhandle buffer",
    "Error allocating bestentry buffer",
    "Error allocating vp pointer",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "Can't find entity to replace",
    "Can't set current node",
    "Error on entity add during replace",
    "Error on vpent list update",
    "Can't create idbuffer class",
    "Attempt to add NULL objhandle",
    "Attempt to insert non-existent block",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "Can't find group dictionary",
    "Can't seek group dictionary",
    "Can't add group",
    "Can't read dicitem blob",
    "Can't replace dictionary object",
    "Can't replace entity",
    "Can't seek entity",
    "",
    "Can't malloc for raster add",
    "R14 beta format files are not supported",
    "Viewport entity with no extended data -- invalid",
    "Can't resolve entity extended data",
    "Can't add entity",
    "Can't add entity handle to index",
    "Can't add viewport entity to list",
    "Duplicate handle",
    "Error allocating shapefile",
    "Can't init shfile system",
    "DK init data must be loaded",
    "Unable to open font",
    "Unable to open bigfont",
    "DXF line too long",
    "DXF line contains non-numbers",
    "Bad object handle in header -- possible beta format file",
    "Probable bad viewport entity header data",
    "Error in viewport entity header",
    "Handle not found in btree",
    "Unable to set current node in list",
    "Unable to get requested item",
    "Entities dropped while loading",
    "Entities the output version cannot hold were left out",
    "Text style not found: the first text style was used",
    "Shape file not found: shape named by its number",
    "Handles too large for a DWG file",
};

// The source of the init data: a host file, or the application's callbacks in memory mode.
struct InitSource {
    // Selects which of the two members below is in use: handle when true, file when false.
    bool memory = false;
    DwgKitHostFile* file = nullptr;
    void* handle = nullptr;
};

// Returns a negative value when no callback is set, which the loader treats as a failed read.
int InitGetc(InitSource& s)
{
    if (s.memory)
        return gContext->initGetc ? gContext->initGetc(s.handle) : -1;
    return DwgKitHostGetc(s.file);
}

// Succeeds only if all n bytes arrive; a partial read counts as failure, though dest may already
// have been changed.
bool InitRead(InitSource& s, void* dest, size_t n)
{
    // An empty read succeeds without calling the source, so it works even when no read callback is
    // set.
    if (n == 0)
        return true;
    if (s.memory) {
        if (!gContext->initRead)
            return false;
        return gContext->initRead(dest, static_cast<int>(n), s.handle) == static_cast<int>(n);
    }
    // The whole block is requested as one item of n bytes, so the result is 1 for a complete read
    // and not a byte count.
    return DwgKitHostRead(dest, n, 1, s.file) == 1;
}

bool InitReadShort(InitSource& s, uint16_t& v)
{
    uint8_t b[2];
    if (!InitRead(s, b, 2))
        return false;
    // The low byte comes first whatever the byte order of the machine: bytes 34 12 (hex) give
    // 0x1234. On a failed read v keeps its old value.
    v = static_cast<uint16_t>(b[0] | (b[1] << 8));
    return true;
}

void InitClose(InitSource& s)
{
    if (s.memory) {
        if (gContext->initClose)
            gContext->initClose(s.handle);
    } else {
        DwgKitHostClose(s.file);
    }
}

// Reads an index of the given number of entries, followed directly by dataSize bytes of data. An
// entry takes 6 bytes in the source but 8 in memory, so 100 entries read 600 bytes and fill 800.
bool ReadShapeTable(InitSource& s, int entries, size_t dataSize, std::vector<uint8_t>& index,
                    std::vector<uint8_t>& data)
{
    index.assign(static_cast<size_t>(entries) * 8, 0);
    for (int i = 0; i < entries; ++i) {
        uint8_t* slot = index.data() + static_cast<size_t>(i) * 8;
        // The first 2 bytes go to offset 0 of the slot and the next 4 to offset 4; bytes 2 and 3
        // keep the zeros from assign. Entry 3 therefore fills bytes 24 to 25 and 28 to 31. The
        // bytes are stored in source order, with no conversion.
        if (!InitRead(s, slot, 2) || !InitRead(s, slot + 4, 4))
            return false;
    }
    data.assign(dataSize, 0);
    return InitRead(s, data.data(), dataSize);
}

// A count of 0 gives an empty list and succeeds. On failure the list keeps the values read so far,
// and the loader then discards them.
bool ReadShorts(InitSource& s, uint16_t count, std::vector<uint16_t>& out)
{
    out.clear();
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t v = 0;
        if (!InitReadShort(s, v))
            return false;
        out.push_back(v);
    }
    return true;
}

void FreeBuffers(DwgKitContext& c)
{
    c.objectBuffer = {};
    c.outputBuffer = {};
    c.xdataReadBuffer = {};
    c.xdataWriteBuffer = {};
}

// Keeps the hook for contexts started later and hands it to the running one.
template <typename Hook>
void SetHook(Hook& slot, Hook DwgKitContext::*field, Hook fn)
{
    // The slot is written even when a context is running, so that the next DwgKitInit picks up the
    // same hook. A null fn clears both.
    slot = fn;
    if (gContext)
        gContext->*field = fn;
}

} // namespace

// The result is null before a successful start and after DwgKitTerm. Do not keep it across a
// restart, because DwgKitInit replaces the object.
DwgKitContext* DwgKitCtx() { return gContext; }

// Returns 1 on success and 0 on failure. The failure number is available only through errorOut:
// the failed context is gone by then, so DwgKitLastError would return 0.
int DwgKitInit(const char* path, int memoryFlag, int16_t* errorOut)
{
    auto fail = [&](int error) {
        if (errorOut)
            *errorOut = static_cast<int16_t>(error);
        return 0;
    };
    // Checked before anything is torn down, so a call with neither a path nor the memory flag
    // leaves a running context as it was.
    if (!path && !memoryFlag)
        return fail(294);
    if (gContext)
        DwgKitTerm();
    auto context = std::make_unique<DwgKitContext>();
    // The pointer is published before loading because DwgKitLoadInitFile and the read helpers
    // reach the context through it. Ownership stays with the unique_ptr, so an early return still
    // deletes the object.
    gContext = context.get();
    DwgKitContext& c = *gContext;
    c.initOpen = gInitOpenSlot;
    c.initGetc = gInitGetcSlot;
    c.initRead = gInitReadSlot;
    c.initClose = gInitCloseSlot;
    c.fatalHandler = gFatalSlot;
    // The find-file hook is the only one with a default, so in a started context it is set even if
    // the application gave none.
    c.findFileHook = gFindFileSlot ? gFindFileSlot : DwgKitDefaultFindFileHook;
    c.missingFontHook = gMissingFontSlot;
    c.warningHook = gWarningSlot;
    c.dxfProgressHook = gDxfProgressSlot;
    c.loadProgressHook = gLoadProgressSlot;
    c.saveProgressHook = gSaveProgressSlot;
    c.entityLoadHook = gEntityLoadSlot;
    // Undoes a failed start. The global pointer is cleared here, and the unique_ptr deletes the
    // context when DwgKitInit returns, so no later call can see the dead object.
    auto abandon = [&](int error) {
        FreeBuffers(c);
        gContext = nullptr;
        return fail(error);
    };
    if (!DwgKitHostInitMemory())
        return abandon(2);
    c.objectBuffer.resize(kDwgKitObjectBufferSize);
    c.outputBuffer.resize(kDwgKitObjectBufferSize);
    c.xdataReadBuffer.resize(kDwgKitXdataBufferSize);
    c.xdataWriteBuffer.resize(kDwgKitXdataBufferSize);
    // On failure the loader has already closed its source and dropped the partial tables. Its
    // error number is passed by value, before the context goes away.
    if (!DwgKitLoadInitFile(path, memoryFlag))
        return abandon(static_cast<int>(c.error));
    c.error = 293;
    if (!DwgKitInitBuiltinFonts()) {
        // Must come before abandon, which clears gContext; without a context DwgKitFreeInitData
        // returns at once.
        DwgKitFreeInitData();
        return abandon(293);
    }
    // Clears the 293 that was set in advance for the font step.
    c.error = 0;
    // These defaults are applied at every start, so values set through the option functions are
    // lost on a restart and have to be set again.
    c.optionA = 0;
    c.optionB = 1;
    c.dxfOutputVariant = 0;
    c.writerHandle = DwgKitHandle::FromValue(1);
    c.newDrawingStartHandle = DwgKitHandle::FromValue(1);
    DwgKitSetText(c.defaultNameA, "dosa");
    DwgKitSetText(c.defaultNameB, "TEXT");
    DwgKitInstallDxfReader();
    DwgKitInstallDwgReader();
    // No step after this can fail. Ownership passes to gContext, which already holds the same
    // pointer, so the returned value is not needed.
    context.release();
    if (errorOut)
        *errorOut = 0;
    return 1;
}

// Can be called without a running context: it then only ends the host memory and returns that
// result. Otherwise the tables, buffers and fonts are released while gContext is still set, since
// DwgKitFreeInitData needs it, and the context is deleted last.
int DwgKitTerm()
{
    if (!gContext)
        return DwgKitHostTermMemory();
    DwgKitFreeInitData();
    FreeBuffers(*gContext);
    DwgKitFreeBuiltinFonts();
    delete gContext;
    gContext = nullptr;
    return DwgKitHostTermMemory();
}

// Needs a context in gContext, which it uses without a test. It reads the source strictly from
// front to back: a zero-terminated text, 8 skipped bytes, two shape tables, the code page count,
// all page headers, then all page contents. Returns 1 on success; on failure it returns 0 with the
// reason in the context's error. The path is not used in memory mode.
int DwgKitLoadInitFile(const char* path, int memoryFlag)
{
    DwgKitContext& c = *gContext;
    // Set in advance so that both ways of failing to open the source can simply return 0. They
    // bypass failWith because there is nothing to close yet.
    c.error = 181;
    InitSource s;
    s.memory = memoryFlag != 0;
    if (s.memory) {
        s.handle = c.initOpen ? c.initOpen() : nullptr;
        if (!s.handle)
            return 0;
    } else {
        s.file = DwgKitHostOpenRead(path);
        if (!s.file)
            return 0;
    }
    // The common exit once the source is open: it records the error, closes the source and drops
    // whatever was loaded, so no half-filled tables remain.
    auto failWith = [&](int error) {
        c.error = static_cast<uint32_t>(error);
        InitClose(s);
        DwgKitFreeInitData();
        return 0;
    };
    // The leading text; its last character must be "G".
    int last = 0;
    // Bounds the search for the terminating zero. Up to 4096 characters are accepted, and one more
    // fails with 182 instead of reading on through a source that is not an init file.
    size_t length = 0;
    while (true) {
        int ch = InitGetc(s);
        if (ch < 0)
            return failWith(182);
        if (ch == 0)
            break;
        last = ch;
        if (++length > 4096)
            return failWith(182);
    }
    // An empty text also fails here, because last is then still 0.
    if (last != 'G')
        return failWith(182);
    c.error = 0;
    // Read and thrown away, since the source offers no way to seek past bytes.
    uint8_t ignored[8];
    if (!InitRead(s, ignored, 8))
        return failWith(181);
    // The order matters because the second table starts right where the first one ends. The entry
    // counts and data sizes are fixed here and not read from the source, so a source with other
    // sizes would shift everything that follows.
    if (!ReadShapeTable(s, 100, 4998, c.shapeIndexA, c.shapeDataA) ||
        !ReadShapeTable(s, 103, 4832, c.shapeIndexB, c.shapeDataB))
        return failWith(181);
    uint16_t count = 0;
    if (!InitReadShort(s, count))
        return failWith(181);
    // Checked before the pages are allocated, so a bad count cannot ask for a huge array. A count
    // equal to the maximum is accepted.
    if (count > kDwgKitCodePageMax)
        return failWith(206);
    c.codePages.assign(count, DwgKitCodePage{});
    // All headers come before any contents, hence two separate loops. A header takes 8 bytes: 4
    // skipped, 2 for the id and 2 for the extra count. With 2 pages, 16 bytes are read before the
    // first table begins.
    for (auto& page : c.codePages) {
        uint8_t skip[4];
        if (!InitRead(s, skip, 4) || !InitReadShort(s, page.id) || !InitReadShort(s, page.extraCount))
            return failWith(181);
    }
    // Each page supplies its fixed table, then all its keys, then all its values. Both lists use
    // the same count, so they have equal length once loading succeeds.
    for (auto& page : c.codePages) {
        for (auto& v : page.table)
            if (!InitReadShort(s, v))
                return failWith(181);
        // The lists grow with what is read: a short file that claims long lists takes no more.
        if (!ReadShorts(s, page.extraCount, page.keys) || !ReadShorts(s, page.extraCount, page.values))
            return failWith(181);
    }
    InitClose(s);
    // Set only after everything has been read, so the flag stands for complete tables.
    // DwgKitFreeInitData clears it again.
    c.initLoaded = true;
    return 1;
}

// Leaves the context itself running and can be called repeatedly. It serves failed loads as well
// as DwgKitTerm.
void DwgKitFreeInitData()
{
    if (!gContext)
        return;
    DwgKitContext& c = *gContext;
    c.shapeIndexA = {};
    c.shapeIndexB = {};
    c.shapeDataA = {};
    c.shapeDataB = {};
    c.codePages = {};
    c.initLoaded = false;
}

// Only the low 16 bits are returned: a stored 0x100B5 gives 181. A result of 0 means either no
// error or no context.
int16_t DwgKitLastError() { return gContext ? static_cast<int16_t>(gContext->error & 0xFFFF) : 0; }

int DwgKitClearError()
{
    if (gContext)
        gContext->error = 0;
    return 1;
}

// Without a context the error is dropped, as there is nowhere to keep it.
void DwgKitSetError(uint32_t error)
{
    if (gContext)
        gContext->error = error;
}

// Always returns 0, the failure result used here, so a caller can record an error and leave in one
// return statement.
int DwgKitFail(uint32_t error)
{
    DwgKitSetError(error);
    return 0;
}

// Without a context the caller's handle is left unchanged, so it should be initialised before the
// call.
void DwgKitLastDuplicateHandle(DwgKitHandle* out)
{
    if (gContext && out)
        *out = gContext->lastDuplicate;
}

// Works without a context. The result points to static text and must not be freed; it may be an
// empty string for a number that has no message.
const char* DwgKitErrorText(int16_t n)
{
    if (n < 0 || n > kDwgKitErrorHandlesTooLarge)
        return "Error number out of range";
    return kErrorTexts[n];
}

// Adds count to the tally for this error but calls the hook just once: a count of 3 raises the
// tally by 3 and gives one call. The tally is updated first, so a hook that asks
// DwgKitWarningCount sees the new total.
void DwgKitWarn(int error, long value, uint32_t count)
{
    if (!gContext)
        return;
    gContext->warnings[error] += count;
    if (gContext->warningHook)
        gContext->warningHook(error, value);
}

uint32_t DwgKitWarningCount(int error)
{
    if (!gContext)
        return 0;
    // Uses find because indexing the map would add an entry for every number asked about.
    auto it = gContext->warnings.find(error);
    return it == gContext->warnings.end() ? 0 : it->second;
}

// Also resets the fatal reason, but not the last error, which has its own DwgKitClearError.
void DwgKitClearWarnings()
{
    if (!gContext)
        return;
    gContext->warnings.clear();
    gContext->fatalReason = 0;
}

int DwgKitFatalReason() { return gContext ? gContext->fatalReason : 0; }

// The reason is stored before the handler runs, so the handler can already read it through
// DwgKitFatalReason. The handler's result is passed back to the caller; without a context or a
// handler the result is -1.
int DwgKitCallFatal(int reason)
{
    if (!gContext)
        return -1;
    gContext->fatalReason = reason;
    return gContext->fatalHandler ? gContext->fatalHandler(reason) : -1;
}

void DwgKitSetMissingFontHook(DwgKitMissingFontHook fn)
{
    SetHook(gMissingFontSlot, &DwgKitContext::missingFontHook, fn);
}

// Does not use SetHook, because a running context must get the default when fn is null. The slot
// keeps the null, and DwgKitInit makes the same substitution at the next start.
void DwgKitSetFindFileHook(DwgKitFindFileHook fn)
{
    gFindFileSlot = fn;
    if (gContext)
        gContext->findFileHook = fn ? fn : DwgKitDefaultFindFileHook;
}

void DwgKitSetWarningHook(DwgKitWarningHook fn)
{
    SetHook(gWarningSlot, &DwgKitContext::warningHook, fn);
}

// Has no slot behind it: a call before start-up has no effect, and each DwgKitInit sets the value
// back to 0.
void DwgKitSetOptionA(uint8_t b)
{
    if (gContext)
        gContext->optionA = b;
}

// Only the slot changes, so a handler set while a context is running takes effect at the next
// DwgKitInit.
void DwgKitSetFatalHandler(DwgKitFatalHandler fn) { gFatalSlot = fn; }

void DwgKitSetDxfProgressHook(DwgKitPercentHook fn)
{
    SetHook(gDxfProgressSlot, &DwgKitContext::dxfProgressHook, fn);
}

void DwgKitSetLoadProgressHook(DwgKitPercentHook fn)
{
    SetHook(gLoadProgressSlot, &DwgKitContext::loadProgressHook, fn);
}

void DwgKitSetProgressHook(DwgKitPercentHook fn)
{
    SetHook(gSaveProgressSlot, &DwgKitContext::saveProgressHook, fn);
}

void DwgKitSetEntityLoadHook(DwgKitEntityLoadHook fn)
{
    SetHook(gEntityLoadSlot, &DwgKitContext::entityLoadHook, fn);
}

// These four also write only their slots. For a memory-mode start they must be set before
// DwgKitInit: without an open callback that returns a non-null handle the load fails with 181, and
// without a getc callback it fails with 182.
void DwgKitSetInitOpen(DwgKitInitOpenFn fn) { gInitOpenSlot = fn; }
void DwgKitSetInitGetc(DwgKitInitGetcFn fn) { gInitGetcSlot = fn; }
void DwgKitSetInitReadBytes(DwgKitInitReadFn fn) { gInitReadSlot = fn; }
void DwgKitSetInitClose(DwgKitInitCloseFn fn) { gInitCloseSlot = fn; }

// Like option A this needs a running context, but its value after start-up is 1.
void DwgKitSetOptionB(uint8_t b)
{
    if (gContext)
        gContext->optionB = b;
}

void DwgKitSetDxfOutputVariant(int16_t v)
{
    if (gContext)
        gContext->dxfOutputVariant = v;
}

// Replaces the start-up names "dosa" and "TEXT" in the running context only; the next DwgKitInit
// restores them.
void DwgKitSetDefaultNames(const char* a, const char* b)
{
    if (!gContext)
        return;
    DwgKitSetText(gContext->defaultNameA, a);
    DwgKitSetText(gContext->defaultNameB, b);
}

// The value is stored in the drawing and not in the context, so this works whether or not the
// library is started.
void DwgKitSetDrawingUserValue(DwgKitDrawing* drawing, long v)
{
    if (drawing)
        drawing->userValue = v;
}

// Only clears a flag in the context and returns at once; nothing is stopped or freed here.
void DwgKitAbortLoad()
{
    if (gContext)
        gContext->continueLoad = false;
}
