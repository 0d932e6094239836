/*
 * Turns the document's layers into table text, for the list on screen and for comma-separated
 * lines. LayerColumns gives the titles and flags, LayerRowTexts gives one layer's cells, and
 * LayerListCsv joins the two by position. A column added or moved in one of the first two must be
 * changed in the other as well.
 */
#include "ui/layers/LayerListExport.h"

#include "document/CDocInfo.h"
#include "objects/WZLayer.h"
#include "platform/user/ListView.h"
#include "ui/layers/CsvExport.h"

namespace qvx::ui {

namespace {

constexpr WORD kNumberColumn = 0x12; // shown as is, right-aligned

// The active layer is recognised by address, so a copy of it does not count as active. "Active*"
// stands for active and frozen at once.
CString LayerStatus(const CDocInfo& doc, const WZLayer& layer)
{
    if (&layer == doc.mCurrentLayer)
        return layer.mFrozen ? "Active*" : "Active";
    return layer.mFrozen ? "Frozen" : "";
}

} // namespace

const std::vector<LayerColumn>& LayerColumns()
{
    static const std::vector<LayerColumn> columns = {
        {"Layer name", LVCFMT_CENTER, 150, 1},
        {"Status", LVCFMT_LEFT, 50, 1},
        {"Objects", LVCFMT_RIGHT, 50, kNumberColumn},
        {"Def. Elev.", LVCFMT_RIGHT, 60, kNumberColumn},
        {"Flex track", LVCFMT_RIGHT, 60, kNumberColumn},
        {"Sectional", LVCFMT_RIGHT, 56, kNumberColumn},
    };
    return columns;
}

// The cells must stay in the order of LayerColumns, since they are matched by index alone.
std::vector<CString> LayerRowTexts(const CDocInfo& doc, const WZLayer& layer)
{
    CString count;
    count.Format("%d", layer.mObjectCount);
    return {layer.mName, LayerStatus(doc, layer), count, doc.FormatLength(layer.mDefaultElevation),
        doc.FormatLength(layer.mTotalTrackLength), doc.FormatLength(layer.mTotalPartLength)};
}

std::vector<std::string> LayerListCsv(const CDocInfo& doc)
{
    std::vector<std::string> lines;
    std::vector<std::string> header;
    for (const LayerColumn& column : LayerColumns())
        header.push_back(CsvCell(column.title, kCsvText));
    lines.push_back(CsvRow(header));
    // GetNext returns the element and moves pos on, leaving it null after the last one. A document
    // without layers gives just the header line.
    for (POSITION pos = doc.mLayers.GetHeadPosition(); pos != nullptr;) {
        const auto* layer = static_cast<const WZLayer*>(doc.mLayers.GetNext(pos));
        const std::vector<CString> texts = LayerRowTexts(doc, *layer);
        std::vector<std::string> cells;
        for (size_t i = 0; i < texts.size(); ++i)
            cells.push_back(CsvCell(texts[i], LayerColumns()[i].flags));
        lines.push_back(CsvRow(cells));
    }
    return lines;
}

} // namespace qvx::ui
