#pragma once
// The print, print set-up and page set-up dialogs. There is one printer: a PDF file. Its device
// mode (paper, orientation, copies, resolution) and names (driver, device, output file) travel in
// movable memory blocks as callers expect; an empty output name means a new temporary file, whose
// name the answer's names then carry.

#include <string>

#include "platform/gdi/GdiTypes.h"
#include "platform/user/Clipboard.h"
#include "platform/user/System.h"
#include "platform/user/WinUser.h"

constexpr int CCHFORMNAME = 32;

// dmFields
constexpr DWORD DM_ORIENTATION = 0x00000001;
constexpr DWORD DM_PAPERSIZE = 0x00000002;
constexpr DWORD DM_PAPERLENGTH = 0x00000004;
constexpr DWORD DM_PAPERWIDTH = 0x00000008;
constexpr DWORD DM_COPIES = 0x00000100;
constexpr DWORD DM_PRINTQUALITY = 0x00000400;
constexpr DWORD DM_COLOR = 0x00000800;
constexpr DWORD DM_YRESOLUTION = 0x00002000;
constexpr DWORD DM_COLLATE = 0x00008000;

constexpr short DMORIENT_PORTRAIT = 1;
constexpr short DMORIENT_LANDSCAPE = 2;
constexpr short DMPAPER_LETTER = 1;
constexpr short DMPAPER_TABLOID = 3;
constexpr short DMPAPER_LEGAL = 5;
constexpr short DMPAPER_A3 = 8;
constexpr short DMPAPER_A4 = 9;
constexpr short DMPAPER_A5 = 11;
constexpr short DMCOLOR_MONOCHROME = 1;
constexpr short DMCOLOR_COLOR = 2;
constexpr WORD DM_SPECVERSION = 0x0401;

struct DEVMODE {
    BYTE dmDeviceName[CCHDEVICENAME];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    short dmOrientation;
    short dmPaperSize;
    short dmPaperLength; // tenths of a millimetre, with DM_PAPERLENGTH
    short dmPaperWidth;
    short dmScale;
    short dmCopies;
    short dmDefaultSource;
    short dmPrintQuality; // dots per inch when positive
    short dmColor;
    short dmDuplex;
    short dmYResolution;
    short dmTTOption;
    short dmCollate;
    BYTE dmFormName[CCHFORMNAME];
    WORD dmLogPixels;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFlags;
    DWORD dmDisplayFrequency;
};
using LPDEVMODE = DEVMODE*;
using DEVMODEA = DEVMODE;

constexpr WORD DN_DEFAULTPRN = 0x0001;

// Followed by the three zero-ended names; offsets count bytes from the record's start.
struct DEVNAMES {
    WORD wDriverOffset;
    WORD wDeviceOffset;
    WORD wOutputOffset;
    WORD wDefault;
};
using LPDEVNAMES = DEVNAMES*;

constexpr DWORD PD_ALLPAGES = 0x00000000;
constexpr DWORD PD_SELECTION = 0x00000001;
constexpr DWORD PD_PAGENUMS = 0x00000002;
constexpr DWORD PD_NOSELECTION = 0x00000004;
constexpr DWORD PD_NOPAGENUMS = 0x00000008;
constexpr DWORD PD_COLLATE = 0x00000010;
constexpr DWORD PD_PRINTTOFILE = 0x00000020;
constexpr DWORD PD_PRINTSETUP = 0x00000040;
constexpr DWORD PD_NOWARNING = 0x00000080;
constexpr DWORD PD_RETURNDC = 0x00000100;
constexpr DWORD PD_RETURNIC = 0x00000200;
constexpr DWORD PD_RETURNDEFAULT = 0x00000400;
constexpr DWORD PD_SHOWHELP = 0x00000800;
constexpr DWORD PD_ENABLEPRINTHOOK = 0x00001000;
constexpr DWORD PD_ENABLESETUPHOOK = 0x00002000;
constexpr DWORD PD_USEDEVMODECOPIES = 0x00040000;
constexpr DWORD PD_USEDEVMODECOPIESANDCOLLATE = 0x00040000;
constexpr DWORD PD_DISABLEPRINTTOFILE = 0x00080000;
constexpr DWORD PD_HIDEPRINTTOFILE = 0x00100000;
constexpr DWORD PD_NONETWORKBUTTON = 0x00200000;

using LPPRINTHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using LPSETUPHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct PRINTDLG {
    DWORD lStructSize;
    HWND hwndOwner;
    HGLOBAL hDevMode;  // DEVMODE; null: the default printer's, allocated for the caller
    HGLOBAL hDevNames; // DEVNAMES; likewise
    HDC hDC;           // out with PD_RETURNDC or PD_RETURNIC; the caller deletes it
    DWORD Flags;
    WORD nFromPage;
    WORD nToPage;
    WORD nMinPage;
    WORD nMaxPage;
    WORD nCopies;
    HINSTANCE hInstance;
    LPARAM lCustData;
    LPPRINTHOOKPROC lpfnPrintHook;
    LPSETUPHOOKPROC lpfnSetupHook;
    LPCSTR lpPrintTemplateName;
    LPCSTR lpSetupTemplateName;
    HGLOBAL hPrintTemplate;
    HGLOBAL hSetupTemplate;
};
using LPPRINTDLG = PRINTDLG*;
using PRINTDLGA = PRINTDLG;

constexpr DWORD PSD_DEFAULTMINMARGINS = 0x00000000;
constexpr DWORD PSD_INWININIINTLMEASURE = 0x00000000;
constexpr DWORD PSD_MINMARGINS = 0x00000001;
constexpr DWORD PSD_MARGINS = 0x00000002;
constexpr DWORD PSD_INTHOUSANDTHSOFINCHES = 0x00000004;
constexpr DWORD PSD_INHUNDREDTHSOFMILLIMETERS = 0x00000008;
constexpr DWORD PSD_DISABLEMARGINS = 0x00000010;
constexpr DWORD PSD_DISABLEPRINTER = 0x00000020;
constexpr DWORD PSD_NOWARNING = 0x00000080;
constexpr DWORD PSD_DISABLEORIENTATION = 0x00000100;
constexpr DWORD PSD_DISABLEPAPER = 0x00000200;
constexpr DWORD PSD_RETURNDEFAULT = 0x00000400;
constexpr DWORD PSD_SHOWHELP = 0x00000800;
constexpr DWORD PSD_ENABLEPAGESETUPHOOK = 0x00002000;
constexpr DWORD PSD_ENABLEPAGESETUPTEMPLATE = 0x00008000;
constexpr DWORD PSD_ENABLEPAGEPAINTHOOK = 0x00040000;
constexpr DWORD PSD_DISABLEPAGEPAINTING = 0x00080000;
constexpr DWORD PSD_NONETWORKBUTTON = 0x00200000;

using LPPAGESETUPHOOK = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using LPPAGEPAINTHOOK = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct PAGESETUPDLG {
    DWORD lStructSize;
    HWND hwndOwner;
    HGLOBAL hDevMode;
    HGLOBAL hDevNames;
    DWORD Flags;        // the answer names its unit: PSD_INTHOUSANDTHSOFINCHES or PSD_INHUNDREDTHSOFMILLIMETERS
    POINT ptPaperSize;  // out, as oriented
    RECT rtMinMargin;   // in with PSD_MINMARGINS
    RECT rtMargin;      // in with PSD_MARGINS; out
    HINSTANCE hInstance;
    LPARAM lCustData;
    LPPAGESETUPHOOK lpfnPageSetupHook;
    LPPAGEPAINTHOOK lpfnPagePaintHook;
    LPCSTR lpPageSetupTemplateName;
    HGLOBAL hPageSetupTemplate;
};
using LPPAGESETUPDLG = PAGESETUPDLG*;
using PAGESETUPDLGA = PAGESETUPDLG;

// Control ids of the print dialog.
constexpr int PRINT_DEVICE = 0x446;    // the printer's name
constexpr int PRINT_TOFILE = 0x410;    // check box
constexpr int PRINT_COLLATE = 0x411;   // check box
constexpr int PRINT_ALL = 0x420;       // radio buttons: the range
constexpr int PRINT_SELECTION = 0x421;
constexpr int PRINT_PAGES = 0x422;
constexpr int PRINT_FROM = 0x480;      // edits
constexpr int PRINT_TO = 0x481;
constexpr int PRINT_COPIES = 0x482;
constexpr int PRINT_FILE = 0x488;      // the file printed to

// Control ids of the page set-up and print set-up dialogs.
constexpr int PAGE_PAPER = 0x471;      // combo box
constexpr int PAGE_PORTRAIT = 0x420;   // radio buttons
constexpr int PAGE_LANDSCAPE = 0x421;
constexpr int PAGE_LEFT = 0x483;       // margin edits, in the dialog's unit (inches or millimetres)
constexpr int PAGE_TOP = 0x484;
constexpr int PAGE_RIGHT = 0x485;
constexpr int PAGE_BOTTOM = 0x486;

// TRUE on OK (or with PD_RETURNDEFAULT, the defaults); FALSE on Cancel or a bad record.
BOOL PrintDlg(LPPRINTDLG pd);
// TRUE on OK (or with PSD_RETURNDEFAULT, the current paper and margins without a dialog).
BOOL PageSetupDlg(LPPAGESETUPDLG psd);

namespace user {

// A printer DC for the device mode and names (null: defaults). An empty output name becomes a new
// temporary file; then *devNames is replaced by names that carry it. Null when the file cannot be made.
HDC CreatePrinterDC(HGLOBAL* devNames, HGLOBAL devMode);
// The three names of a DEVNAMES block; false when the block is missing or its offsets or names run
// past its end.
bool ReadDevNames(HGLOBAL devNames, std::string& driver, std::string& device, std::string& output);

} // namespace user
