#pragma once
// The layer manager's columns: titles, cell texts and column flags, shared by the list and its
// comma-separated export.

#include "platform/core/CString.h"
#include "platform/core/Types.h"

#include <string>
#include <vector>

class CDocInfo;
class WZLayer;

namespace qvx::ui {

struct LayerColumn {
    const char* title;
    int align; // LVCFMT_*
    int width;
    WORD flags; // export flags (CsvExport.h) and list sort/alignment flags
};

const std::vector<LayerColumn>& LayerColumns();
// The six cells of a layer's row as the list shows them.
std::vector<CString> LayerRowTexts(const CDocInfo& doc, const WZLayer& layer);
// The header line and one line per layer in list order.
std::vector<std::string> LayerListCsv(const CDocInfo& doc);

} // namespace qvx::ui
