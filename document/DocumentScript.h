#pragma once
// Replacing a document's script text, as the script editor and the diagnostics dialog do.

#include "platform/core/CString.h"

class CDocInfo;

// The document's script becomes text; the compiled one goes, so the next run compiles the new text.
void ReplaceDocumentScript(CDocInfo& doc, const CString& text);
