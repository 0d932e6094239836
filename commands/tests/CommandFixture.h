#pragma once
// A new document with its tools and its command table, a stand-in for the program's windows, and
// command-state items that note what they were given.

#include "commands/CommandHost.h"
#include "commands/DocCommands.h"
#include "document/QvxDoc.h"
#include "document/tests/QvxTestFolder.h"
#include "objects/WZLayer.h"
#include "objects/tests/ToolFakes.h"
#include "platform/mfc/CmdTarget.h"
#include "scenery/text/WZText.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace qvx::test {

// The program's side as a test sees it: a 3D view class only when told, and every call noted.
class StandInHost : public ICommandHost {
public:
    bool has3DView = false;
    bool viewMade = true;
    std::vector<std::string> calls;

    bool Can3DView(const CQvxDoc&) const override { return has3DView; }
    void Leave2DBars(CQvxDoc&) override { calls.push_back("hide 2D bars"); }
    void Restore2DBars(CQvxDoc&) override { calls.push_back("restore 2D bars"); }
    // Makes the view when set (a real 3D view for the tests that need one).
    std::function<bool(CQvxDoc&, bool in3D)> showView;
    bool ShowView(CQvxDoc& doc, bool in3D) override
    {
        calls.push_back(in3D ? "3D view" : "plan view");
        return showView ? showView(doc, in3D) : viewMade;
    }
    void RestartFrameTimer() override { calls.push_back("timer"); }
    void ShowLineStyleBar(CQvxDoc&, int style) override { calls.push_back("line styles " + std::to_string(style)); }
    void HideLineStyleBar() override { calls.push_back("hide line styles"); }
    bool ShowLayerDialog(CQvxDoc&, bool& clearancesChanged) override
    {
        calls.push_back("layer dialog");
        clearancesChanged = layerClearancesChanged;
        return true;
    }
    bool layerClearancesChanged = false;
    bool IsObjectListOpen(const CQvxDoc&) const override { return objectListOpen; }
    bool objectListOpen = false;
    // The colour dialog's answer; Cancel when unset. The colour it was opened on is noted.
    bool colourOk = false;
    COLORREF colour = 0;
    COLORREF shownColour = 0;
    bool ChooseColour(CQvxDoc&, COLORREF& value) override
    {
        shownColour = value;
        if (colourOk)
            value = colour;
        return colourOk;
    }
    // The layer sheet: Cancel unless an answer is set; the answer may change the layer.
    std::function<bool(WZLayer&, bool newLayer)> layerSheet;
    bool EditLayer(CQvxDoc&, WZLayer& layer, bool newLayer) override
    {
        calls.push_back(newLayer ? "new layer sheet" : "modify layer sheet");
        return layerSheet && layerSheet(layer, newLayer);
    }
    // The font sheet: Cancel unless an answer is set; the sample's words as it was shown.
    std::function<bool(WZObject&)> fontSheet;
    CString fontSample;
    bool ChooseFont(CQvxDoc&, WZObject& sample) override
    {
        if (auto* text = dynamic_cast<WZText*>(&sample))
            fontSample = text->GetText();
        return fontSheet && fontSheet(sample);
    }
    // The contour-line range dialog: Cancel unless a range is set (lowest, maximum, spacing, major).
    std::optional<std::tuple<double, double, double, int>> contourRange;
    bool AskContourLines(CQvxDoc&, WZObject*, double& lowest, double& maximum, double& spacing, int& major) override
    {
        if (!contourRange)
            return false;
        std::tie(lowest, maximum, spacing, major) = *contourRange;
        return true;
    }
    // The target distance dialog: Cancel unless a distance is set.
    std::optional<double> targetDistance;
    bool AskTargetDistance(CQvxDoc&, double& metres) override
    {
        if (targetDistance)
            metres = *targetDistance;
        return targetDistance.has_value();
    }
    // The track-sides dialog: Cancel unless distances are set (left, right, left rise, right rise).
    std::optional<std::array<double, 4>> trackSides;
    bool AskTrackSides(CQvxDoc& doc) override
    {
        if (!trackSides)
            return false;
        std::copy(trackSides->begin(), trackSides->end(), doc.mDocInfo.mProfileDims);
        return true;
    }
    // The slice-at-distance dialog: Cancel unless answers are set (spacing, points, station marks).
    std::optional<std::tuple<double, int, bool>> sliceAtDistance;
    bool AskSliceAtDistance(CQvxDoc&, double& spacing, int& count, bool& stations) override
    {
        if (!sliceAtDistance)
            return false;
        std::tie(spacing, count, stations) = *sliceAtDistance;
        return true;
    }
    // The multi-line dialog: Cancel unless answers are set (lines, style index, width).
    std::optional<std::tuple<int, int, double>> multiLine;
    bool AskMultiLine(CQvxDoc&, int& lines, int& style, double& width) override
    {
        if (!multiLine)
            return false;
        std::tie(lines, style, width) = *multiLine;
        return true;
    }
    // The file scale dialog: Cancel unless an answer is set, which may change the document.
    std::function<bool(CQvxDoc&)> fileScale;
    bool EditFileScale(CQvxDoc& doc) override { return fileScale && fileScale(doc); }
    // The random elevation dialog: Cancel unless limits are set (maximum, minimum, between points).
    std::optional<std::array<double, 3>> randomElevations;
    bool AskRandomElevations(CQvxDoc&, double& maximum, double& minimum, double& between) override
    {
        if (!randomElevations)
            return false;
        std::tie(maximum, minimum, between) = std::tie((*randomElevations)[0], (*randomElevations)[1],
                                                       (*randomElevations)[2]);
        return true;
    }
    // The cut-and-fill dialog: Cancel unless answered (the record chosen); the record it started on.
    std::optional<WZCutAndFill*> cutAndFill;
    WZCutAndFill* cutAndFillOffered = nullptr;
    bool ChooseCutAndFill(CQvxDoc&, WZCutAndFill*& record) override
    {
        cutAndFillOffered = record;
        if (!cutAndFill)
            return false;
        record = *cutAndFill;
        return true;
    }
    // The extrusion dialog: Cancel unless answered (thickness, smooth shading).
    std::optional<std::pair<double, bool>> extrusion;
    bool AskExtrusion(CQvxDoc&, double& thickness, bool& smooth) override
    {
        if (!extrusion)
            return false;
        std::tie(thickness, smooth) = *extrusion;
        return true;
    }
    // The text prompt: Cancel unless an answer is set; the caption and the text it was opened on.
    std::optional<CString> textAnswer;
    CString textCaption;
    CString textShown;
    bool AskText(CQvxDoc&, const CString&, const CString& caption, CString& text) override
    {
        textCaption = caption;
        textShown = text;
        if (textAnswer)
            text = *textAnswer;
        return textAnswer.has_value();
    }
    // The cross-section dialog: Cancel unless the tilt answer is set.
    std::optional<bool> crossSectionTilt;
    bool AskCrossSection(CQvxDoc&, bool& tilt) override
    {
        if (crossSectionTilt)
            tilt = *crossSectionTilt;
        return crossSectionTilt.has_value();
    }
    // The file dialog's answer (the turnout library's source too); Cancel when empty.
    CString chosenFile;
    bool AskTurnoutLibrary(CQvxDoc& doc, bool, CString& path) override { return ChooseFile(doc, {}, path); }
    bool ChooseFile(CQvxDoc&, const FileChoice&, CString& path) override
    {
        if (chosenFile.IsEmpty())
            return false;
        path = chosenFile;
        return true;
    }
};

// What a menu item or button was told; -1 (or no text) while untouched.
class NotedItem : public CCmdUI {
public:
    int enabled = -1;
    int checked = -1;
    std::string text;
    void SetText(LPCTSTR value) override { text = value; }
    void Enable(BOOL on) override
    {
        enabled = on ? 1 : 0;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int check) override { checked = check; }
};

class CommandFixture : public QvxTestFolder {
protected:
    void SetUp() override
    {
        QvxTestFolder::SetUp();
        UsePreferences(1, 10);
        mPreferences->mUndoLevels = 50;
        doc = std::make_unique<CQvxDoc>();
        doc->mDocInfo.SetServices(&services);
        ASSERT_TRUE(doc->OnNewDocument());
        doc->SetCommandTarget(std::make_unique<DocCommands>(*doc, &host));
        doc->SelectToolFamily(qvx::kToolSelect, false);
    }
    void TearDown() override
    {
        doc.reset();
        QvxTestFolder::TearDown();
    }

    CDocInfo& Info() { return doc->mDocInfo; }
    DocCommands& Commands() { return *static_cast<DocCommands*>(doc->CommandTarget()); }
    // The command as the frame sends it; whether the document claimed it.
    bool Run(int id) { return doc->OnCmdMsg(static_cast<UINT>(id), CN_COMMAND, nullptr, nullptr) != FALSE; }
    // The item's state as the frame asks for it; claimed tells whether the document answered.
    NotedItem Query(int id, bool* claimed = nullptr)
    {
        NotedItem item;
        item.m_nID = static_cast<UINT>(id);
        const BOOL answered = doc->OnCmdMsg(item.m_nID, CN_UPDATE_COMMAND_UI, &item, nullptr);
        if (claimed != nullptr)
            *claimed = answered != FALSE;
        return item;
    }
    // A point at (x, 0, 0) on the layer (the current one when null), in the document and selected.
    WZObject* AddSelectedPoint(double x, WZLayer* layer = nullptr)
    {
        WZPoint* point = NumberedPoint(Info(), x);
        point->SetLayer(layer != nullptr ? layer : Info().mCurrentLayer, FALSE);
        Info().AddObject(point, TRUE, TRUE);
        Info().SelectObject(point, FALSE, TRUE, FALSE);
        return point;
    }
    WZLayer* AddLayer(const char* name)
    {
        auto* layer = new WZLayer(&Info());
        layer->mName = name;
        Info().AddLayer(nullptr, layer, true);
        return layer;
    }

    ToolServices services;
    StandInHost host;
    std::unique_ptr<CQvxDoc> doc;
};

} // namespace qvx::test
