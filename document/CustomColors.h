#pragma once
// The sixteen custom colours of the colour dialog belong to the document: they are the table of
// sixteen colour values the plan file keeps among its settings, so colours a user defines while
// editing one plan come back in that plan's colour dialogs, also after it is saved and opened again.

#include "platform/core/Types.h"

class CColorDialog;
class IDocumentModel;

// The document's table of sixteen, or null for no document (the dialog then keeps none).
COLORREF* DocumentCustomColors(IDocumentModel* doc);
// Points the dialog at the document's table; without a document it keeps its own.
void UseDocumentCustomColors(CColorDialog& dialog, IDocumentModel* doc);
