/*
 * Turns the caller's movable device mode and names blocks into one settings record, writes that
 * record back, and opens a PDF printer DC from it. The record starts from built-in defaults; Read
 * overlays what the blocks validly hold, and Write sends the result back, so a caller's handles
 * may change. CreatePrinterDC runs that path and picks a temporary file when no output is named.
 * Paper sizes are kept in thousandths of an inch, portrait, until PaperThou orients them.
 */
#include "platform/user/PrinterSettings.h"

#include <cstdlib>
#include <iterator>
#include <utility>
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Surface.h"

namespace user {

namespace {

constexpr Paper kPapers[] = {
    {DMPAPER_LETTER, "Letter", 8500, 11000}, {DMPAPER_LEGAL, "Legal", 8500, 14000},
    {DMPAPER_TABLOID, "Tabloid", 11000, 17000}, {DMPAPER_A3, "A3", 11693, 16535},
    {DMPAPER_A4, "A4", 8268, 11693},         {DMPAPER_A5, "A5", 5827, 8268},
};

constexpr int kDefaultDpi = 300;

// A tenth of a millimetre is 1000/254 thousandths of an inch; adding 127, half the divisor, rounds
// to nearest. A width of 2100 gives 2100127 / 254 = 8268, the A4 entry above.
int TenthsMmToThou(int tenths) { return static_cast<int>((static_cast<long long>(tenths) * 1000 + 127) / 254); }

// A zero-ended name at an offset of the block; false when it runs past the end.
bool NameAt(const BYTE* block, size_t size, WORD offset, std::string& out)
{
    // An offset inside the header is no name, and one at or past the end would make size - offset
    // below wrap round.
    if (offset < sizeof(DEVNAMES) || offset >= size)
        return false;
    const void* end = std::memchr(block + offset, '\0', size - offset);
    if (!end)
        return false;
    out.assign(reinterpret_cast<const char*>(block + offset), static_cast<const BYTE*>(end) - (block + offset));
    return true;
}

HGLOBAL CopyToBlock(const void* data, size_t size)
{
    HGLOBAL h = GlobalAlloc(GHND, size);
    if (void* p = GlobalLock(h)) {
        std::memcpy(p, data, size);
        GlobalUnlock(h);
    }
    return h;
}

} // namespace

const Paper* Papers(int* count)
{
    *count = static_cast<int>(std::size(kPapers));
    return kPapers;
}

PrinterSettings::PrinterSettings()
{
    // The copy stops one byte short, and mode starts zeroed, so the name stays zero-ended.
    std::strncpy(reinterpret_cast<char*>(mode.dmDeviceName), device.c_str(), CCHDEVICENAME - 1);
    mode.dmSpecVersion = DM_SPECVERSION;
    mode.dmSize = sizeof(DEVMODE);
    // The width and length flags are left out, so by default the paper size comes from the table
    // by its id.
    mode.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_PRINTQUALITY | DM_YRESOLUTION | DM_COLOR | DM_COLLATE;
    mode.dmOrientation = DMORIENT_PORTRAIT;
    mode.dmPaperSize = DMPAPER_LETTER;
    mode.dmScale = 100;
    mode.dmCopies = 1;
    mode.dmPrintQuality = kDefaultDpi;
    mode.dmYResolution = kDefaultDpi;
    mode.dmColor = DMCOLOR_COLOR;
}

void PrinterSettings::Read(HGLOBAL devMode, HGLOBAL devNames)
{
    const size_t modeSize = GlobalSize(devMode);
    if (const auto* p = static_cast<const DEVMODE*>(GlobalLock(devMode)); p && modeSize >= sizeof(DEVMODE)) {
        // Only the fixed part is copied; driver data that may follow it in the block is dropped,
        // hence the zero dmDriverExtra.
        mode = *p;
        mode.dmSize = sizeof(DEVMODE);
        mode.dmDriverExtra = 0;
        // The caller's names may fill their arrays without a zero, so the last byte is forced.
        mode.dmDeviceName[CCHDEVICENAME - 1] = 0;
        mode.dmFormName[CCHFORMNAME - 1] = 0;
        if (mode.dmOrientation != DMORIENT_LANDSCAPE)
            mode.dmOrientation = DMORIENT_PORTRAIT;
        if (mode.dmCopies < 1)
            mode.dmCopies = 1;
        GlobalUnlock(devMode);
    }
    std::string driverName, deviceName, outputName;
    if (ReadDevNames(devNames, driverName, deviceName, outputName))
        output = outputName; // the one printer keeps its own driver and device names
}

void PrinterSettings::Write(HGLOBAL* devMode, HGLOBAL* devNames) const
{
    // A block that is large enough is overwritten in place and keeps its handle; otherwise it is
    // freed and the caller's handle replaced.
    if (GlobalSize(*devMode) >= sizeof(DEVMODE)) {
        std::memcpy(GlobalLock(*devMode), &mode, sizeof mode);
        GlobalUnlock(*devMode);
    } else {
        GlobalFree(*devMode);
        *devMode = CopyToBlock(&mode, sizeof mode);
    }
    // Room for the header comes first, so each offset is simply the block's length before its name
    // is added. With an 8-byte header, "qvxpdf" starts at 8, "PDF" at 15 and the output name at
    // 19.
    std::string block(sizeof(DEVNAMES), '\0');
    DEVNAMES dn{};
    dn.wDriverOffset = static_cast<WORD>(block.size());
    block.append(driver).push_back('\0');
    dn.wDeviceOffset = static_cast<WORD>(block.size());
    block.append(device).push_back('\0');
    dn.wOutputOffset = static_cast<WORD>(block.size());
    block.append(output.substr(0, 0x7FFF)).push_back('\0');
    dn.wDefault = DN_DEFAULTPRN;
    // The header goes in last, once the offsets are known and the string no longer grows.
    std::memcpy(block.data(), &dn, sizeof dn);
    GlobalFree(*devNames);
    *devNames = CopyToBlock(block.data(), block.size());
}

SIZE PrinterSettings::PaperThou() const
{
    // An id that is not in the table leaves Letter.
    SIZE size{kPapers[0].widthThou, kPapers[0].heightThou};
    for (const Paper& p : kPapers)
        if (p.id == mode.dmPaperSize)
            size = {p.widthThou, p.heightThou};
    // An explicit width or length overrides the table, each on its own, and counts as portrait:
    // the swap for landscape comes after.
    if ((mode.dmFields & DM_PAPERWIDTH) && mode.dmPaperWidth > 0)
        size.cx = TenthsMmToThou(mode.dmPaperWidth);
    if ((mode.dmFields & DM_PAPERLENGTH) && mode.dmPaperLength > 0)
        size.cy = TenthsMmToThou(mode.dmPaperLength);
    if (Landscape())
        std::swap(size.cx, size.cy);
    return size;
}

int PrinterSettings::Dpi() const
{
    const int dpi = mode.dmPrintQuality;
    // Zero, negative and extreme qualities fall back to 300; 1200 is kept, 4000 is not.
    return dpi >= 72 && dpi <= 2400 ? dpi : kDefaultDpi;
}

bool ReadDevNames(HGLOBAL devNames, std::string& driver, std::string& device, std::string& output)
{
    const size_t size = GlobalSize(devNames);
    const auto* p = static_cast<const BYTE*>(GlobalLock(devNames));
    if (!p || size < sizeof(DEVNAMES))
        return false;
    DEVNAMES dn;
    std::memcpy(&dn, p, sizeof dn);
    // The names are filled in turn, so after a failure the earlier ones may already be set; use
    // them only when the answer is true.
    const bool ok = NameAt(p, size, dn.wDriverOffset, driver) && NameAt(p, size, dn.wDeviceOffset, device) &&
                    NameAt(p, size, dn.wOutputOffset, output);
    GlobalUnlock(devNames);
    return ok;
}

HDC CreatePrinterDC(HGLOBAL* devNames, HGLOBAL devMode)
{
    PrinterSettings settings;
    settings.Read(devMode, devNames ? *devNames : nullptr);
    if (settings.output.empty()) {
        std::error_code error;
        std::filesystem::path folder = std::filesystem::temp_directory_path(error);
        std::string pattern = ((error ? std::filesystem::path("/tmp") : folder) / "qvx-print-XXXXXX.pdf").string();
        // The 4 is the length of ".pdf", which follows the X's. The call creates the file, which
        // reserves the name; only the path is needed afterwards.
        const int fd = ::mkstemps(pattern.data(), 4);
        if (fd < 0)
            return nullptr;
        ::close(fd);
        settings.output = pattern;
        if (devNames) {
            // Write also produces a device mode, so a scratch one is taken and freed; the caller's
            // own stays as it was.
            HGLOBAL mode = nullptr;
            settings.Write(&mode, devNames);
            GlobalFree(mode);
        }
    }
    const SIZE paper = settings.PaperThou();
    return GdiCreatePdfPrinterDC(settings.output.c_str(), static_cast<int>(paper.cx), static_cast<int>(paper.cy),
                                 settings.Dpi());
}

} // namespace user
