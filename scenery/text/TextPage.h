#pragma once
// What the text's "Position and font" page does apart from its window: the text's values as the
// page shows them, and OK, which stores them. A size or thickness left untouched is not parsed
// again, a face the list lacks is kept, and a trigger's point is shown and kept.

#include "platform/core/CString.h"

class IDocumentModel;
class IProgramServices;
class WZText;

class TextPage {
public:
    enum Alignment { kLeft = 0, kCentre = 1, kRight = 2 };
    // The "Triggered by:" choices in their order.
    enum Trigger { kTriggerCentre = 0, kTriggerLeadPivot = 1, kTriggerLeadCoupler = 2, kTriggerRearPivot = 3,
                   kTriggerRearCoupler = 4 };

    TextPage(WZText& text, const IDocumentModel& doc);

    void SetUp();
    void EditSize(const CString& value);
    void EditThickness(const CString& value);
    // Whether the 3D choices show (not for script triggers).
    bool Shows3D() const { return !mIsTrigger; }
    bool ShowsTrigger() const { return mIsTrigger; }
    // Stores the page in the text; false, with a message and nothing stored, when a size or
    // thickness is no length.
    bool Ok(IProgramServices& services);

    CString corners[4];  // start x, y, end x, y as the document shows lengths
    CString text;
    CString fontName;
    CString sizeText;
    CString thicknessText;
    int alignment = kLeft;
    int trigger = kTriggerLeadCoupler;
    bool bold = false;
    bool italic = false;
    bool opaque = true;
    bool border = false;
    bool useWindowColor = true;
    bool singleLine = false;
    bool showIn3D = false;

private:
    WZText& mText;
    const IDocumentModel& mDoc;
    bool mIsTrigger = false;
    bool mSizeEdited = false;
    bool mThicknessEdited = false;
};
