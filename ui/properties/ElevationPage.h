#pragma once
// The "Elevation" page every object's sheet shows: a piece's start and end elevations and its grade,
// or one elevation for all points of a group, polygon, mesh and the like. The logic is the terrain's
// ElevationModel; the page shows it and passes typed texts and clicks on.

#include "platform/mfc/PropertySheet.h"
#include "terrain/pages/ElevationModel.h"

#include <optional>

class CDocInfo;
class WZObject;

class CElevationPage : public CPropertyPage {
    DECLARE_DYNAMIC(CElevationPage)
public:
    // object: none for the document's picked track path.
    CElevationPage(CDocInfo* doc, WZObject* object);

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnApply() override;

private:
    void ShowGradeMode();
    void ShowSingleMode();
    // The edits other than the one being typed into follow the model.
    void ShowValues(int typing);
    void SetReadOnly();
    void TextChanged(int id);
    void CalculatedChosen(int quantity);

    CDocInfo* mDoc;
    WZObject* mObject;
    std::optional<ElevationModel> mModel;
    bool mReady = false;
    bool mFilling = false;
    int mUnreadable = 0;  // the edit whose text did not read, or 0
};
