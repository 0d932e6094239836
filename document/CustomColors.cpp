/*
 * Gives the colour dialog a pointer into the document's own table, not a copy, so the document
 * must outlive the dialog's use of it.
 */
#include "document/CustomColors.h"

#include "document/CDocInfo.h"
#include "platform/mfc/ColorDialog.h"

COLORREF* DocumentCustomColors(IDocumentModel* doc)
{
    auto* info = dynamic_cast<CDocInfo*>(doc);
    return info != nullptr ? info->mKeptT16 : nullptr;
}

void UseDocumentCustomColors(CColorDialog& dialog, IDocumentModel* doc)
{
    if (COLORREF* colours = DocumentCustomColors(doc))
        dialog.m_cc.lpCustColors = colours;
}
