#pragma once
// What a DWG/DXF import or export asks the user. The program answers with its dialogs; tests and
// fuzz targets answer directly.

#include <optional>

class CDocInfo;

namespace qvx {

class IDxfChoices {
public:
    virtual ~IDxfChoices() = default;
    // The drawing unit 0..6 (DxfUnits.h) of the file read or written; nothing when the user cancels.
    virtual std::optional<int> ChooseUnit(bool import) = 0;
    // Lets the user mark track layers among the document's; the import goes on whatever the answer.
    virtual void ChooseTrackLayers(CDocInfo& doc) = 0;
};

// Fixed answers: a unit, and the track layers left as they are.
class FixedDxfChoices : public IDxfChoices {
public:
    explicit FixedDxfChoices(std::optional<int> unit) : mUnit(unit) {}
    std::optional<int> ChooseUnit(bool) override { return mUnit; }
    void ChooseTrackLayers(CDocInfo&) override {}

private:
    std::optional<int> mUnit;
};

} // namespace qvx
