#pragma once
// The rows the data bar shows: an object's property rows, or the summary of a multiple selection,
// and the copy-and-replace path that applies a value typed into a row.

#include <functional>
#include <vector>

#include "platform/core/CString.h"

class CDocInfo;
class WZObject;

struct DataRow {
    int row = -1; // the object's property row; -1 for the heading and summary rows
    CString caption;
    CString value;
    int icon = 0;
    bool readOnly = true;
    // The row's check box, as its state picture: none, clear or ticked. Only a tool's template has
    // them, on the rows whose values it can keep fixed for the next object drawn.
    int check = kNoCheckBox;

    static constexpr int kCheckClear = 1;
    static constexpr int kCheckTicked = 2;
    static constexpr int kNoCheckBox = 3;

    CString Text() const;
    bool operator==(const DataRow&) const = default;
};

// Every property row the object yields, in order; a runaway object is cut off.
std::vector<DataRow> ReadObjectRows(WZObject& object);

// Layer (or `multiple` when the layers differ), extents, minimum and maximum corners.
std::vector<DataRow> SelectionSummaryRows(const CDocInfo& doc, const CString& multiple);

// What is on show and what changed since the last call. Held as a vector, so an object with many
// rows is shown whole.
class DataRowCache {
public:
    static constexpr int kSummaryKind = 72;

    // True when the rows were rebuilt; else `Changed` lists the rows whose text or icon changed.
    bool Show(std::vector<DataRow> rows, int kind, bool force);
    void Clear(int kind);
    const std::vector<DataRow>& Rows() const { return mRows; }
    const std::vector<size_t>& Changed() const { return mChanged; }
    int Kind() const { return mKind; }

private:
    std::vector<DataRow> mRows;
    std::vector<size_t> mChanged;
    int mKind = kSummaryKind;
};

// Applies a typed value to a copy of a document object that then replaces it with an undo record;
// answers the copy, or null when the object refused (it stays selected and unchanged).
WZObject* ApplyDataEdit(CDocInfo& doc, WZObject& object, int row, const CString& text);

// Copies of the selected objects whose layers may be edited get the change and replace them in one
// undo step; the copies are selected when `select`. Answers the copies: none when every layer was locked.
std::vector<WZObject*> ChangeEditableSelection(CDocInfo& doc, const std::function<void(WZObject&)>& change, bool select);
