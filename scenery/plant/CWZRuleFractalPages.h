#pragma once
// The windows of a plant's "Plant", "Leaves" and "Flowers" pages and of its growth controls. What they show and store is the
// pages' logic (PlantPages.h); the windows exchange it with their controls and apply it on OK. Colour
// buttons open the colour chooser on the value they stand for.

#include "platform/mfc/Dialog.h"
#include "platform/mfc/PropertySheet.h"
#include "scenery/plant/PlantPages.h"

#include <utility>
#include <vector>

class IDocumentModel;
class WZRuleFractal;

// What the three pages share: the colour buttons and what OK does to the plant and its document.
class PlantPageWindow : public CPropertyPage {
    DECLARE_DYNAMIC(PlantPageWindow)
public:
    PlantPageWindow(UINT templateId, WZRuleFractal& plant, IDocumentModel& doc);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The button with that id picks the colour the pointer names.
    void BindColour(int id, COLORREF* colour) { mColours.emplace_back(id, colour); }
    // The plant was changed: its 3D list is stale and the document modified.
    void Changed();

    WZRuleFractal* mPlant = nullptr;
    IDocumentModel* mDoc = nullptr;

private:
    std::vector<std::pair<int, COLORREF*>> mColours;
};

class WZRuleFractalPropertyPage : public PlantPageWindow {
    DECLARE_DYNAMIC(WZRuleFractalPropertyPage)
public:
    static constexpr UINT kTemplate = 3368;

    WZRuleFractalPropertyPage(WZRuleFractal& plant, IDocumentModel& doc);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    PlantPage mLogic;
};

class CWZRuleFractalLeafPage : public PlantPageWindow {
    DECLARE_DYNAMIC(CWZRuleFractalLeafPage)
public:
    static constexpr UINT kTemplate = 3369;

    CWZRuleFractalLeafPage(WZRuleFractal& plant, IDocumentModel& doc);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    PlantLeafPage mLogic;
};

class CWZRuleFractalFlowerPage : public PlantPageWindow {
    DECLARE_DYNAMIC(CWZRuleFractalFlowerPage)
public:
    static constexpr UINT kTemplate = 3374;

    CWZRuleFractalFlowerPage(WZRuleFractal& plant, IDocumentModel& doc);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    PlantFlowerPage mLogic;
};

// Registers the pages' dialog templates with the window system; later calls do nothing.
void LoadPlantPageResources();

// "Fractal Plant controls", from the Plant page's "Advanced...": the growth rule and the ranges the
// branches grow in. OK regrows the plant it was given; unequal brackets keep the dialog open.
class CWZRuleFractalParametersDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 3371;

    CWZRuleFractalParametersDlg(WZRuleFractal& plant, IDocumentModel& doc, CWnd* parent);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    PlantParameters mLogic;
    IDocumentModel* mDoc;
};

