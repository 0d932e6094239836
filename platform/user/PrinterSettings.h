#pragma once
// The one printer's settings as the print dialogs keep them: reading the caller's device mode and
// names (checked against the block sizes) and writing them back.

#include <string>

#include "platform/user/PrintDialog.h"

namespace user {

struct Paper {
    short id;
    const char* name;
    int widthThou; // portrait
    int heightThou;
};

// The papers the printer offers, Letter first.
const Paper* Papers(int* count);

struct PrinterSettings {
    std::string driver = "qvxpdf";
    std::string device = "PDF";
    std::string output; // empty: a new temporary file
    DEVMODE mode{};

    PrinterSettings();
    // Reads what the blocks hold; a block that is missing or malformed leaves the defaults.
    void Read(HGLOBAL devMode, HGLOBAL devNames);
    // Writes into the caller's blocks, allocating or replacing them as needed.
    void Write(HGLOBAL* devMode, HGLOBAL* devNames) const;

    // The paper as oriented, in thousandths of an inch.
    SIZE PaperThou() const;
    int Dpi() const;
    bool Landscape() const { return mode.dmOrientation == DMORIENT_LANDSCAPE; }
};

} // namespace user

namespace user {

// The margins the page set-up dialog edits, in the caller's unit.
struct PageMargins {
    RECT margin{};
    RECT minimum{};
    bool metric = false; // hundredths of a millimetre, else thousandths of an inch
    bool disabled = false;
};

// The paper and orientation dialog; with margins, the page set-up dialog. Flags are PSD_DISABLE*.
// True on OK, with the settings (and margins) changed.
bool RunPageDialog(HWND owner, PrinterSettings& settings, PageMargins* margins, DWORD flags);

} // namespace user
