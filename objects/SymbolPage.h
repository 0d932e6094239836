#pragma once
// What the label page does apart from its window: the label's values as the page shows them, and
// OK, which stores them in the label (and, as asked, in the document's default label and its
// switch for showing labels). Turnouts use it for their two labels, groups for theirs.

#include "objects/WZSymbol.h"

class IDocumentModel;
class IProgramServices;

class SymbolPage {
public:
    enum Position { kCentered = 0, kAbove = 1, kBelow = 2 };

    // defaults is the document's default label (null when it has none).
    SymbolPage(WZSymbol& symbol, IDocumentModel& doc, WZSymbol* defaults);

    void SetUp();
    // A size or distance text changed by the user.
    void EditSize(const CString& text);
    void EditDistance(const CString& text);
    // Whether the distance can be edited (only above or below the object).
    bool DistanceEnabled() const { return position == kAbove || position == kBelow; }
    // Stores the page; asks whether to show labels when a text is entered while they are hidden.
    // False, with a message and nothing stored, when a size or distance is no length.
    bool Ok(IProgramServices& services);

    CString text;
    CString fontName;
    COLORREF colour = 0;
    bool bold = false;
    bool italic = false;
    bool opaque = false;
    bool align = false;
    int position = -1;
    bool showSymbols = false;
    bool favourite = false;
    CString sizeText;
    CString distanceText;

private:
    WZSymbol& mSymbol;
    IDocumentModel& mDoc;
    WZSymbol* mDefaults;
    bool mSizeEdited = false;
    bool mDistanceEdited = false;
};
