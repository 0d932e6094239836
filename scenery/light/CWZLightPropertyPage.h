#pragma once
// The "Lighting" page of a lamp: dimmer, linear and inverse-square loss, focus from normal to
// spotlight, the three colours and "Light is on". It reads the lamp when shown and writes it on OK.

#include "platform/mfc/PropertySheet.h"

class IDocumentModel;
class WZLight;

// What the page shows: slider positions (the settings' integer parts), colours and the switch.
struct LightPageValues {
    int dimmer = 0;
    int linearLoss = 0;
    int inverseSquare = 0;
    int focus = 0;
    COLORREF ambient = 0;
    COLORREF diffuse = 0;
    COLORREF specular = 0;
    int on = 1;

    static LightPageValues Of(const WZLight& light);
    // Writes the positions back as floats, held to the sliders' ranges.
    void ApplyTo(WZLight& light) const;
};

class CWZLightPropertyPage : public CPropertyPage {
    DECLARE_DYNAMIC(CWZLightPropertyPage)
public:
    static constexpr UINT kTemplate = 3190;

    CWZLightPropertyPage();
    CWZLightPropertyPage(WZLight& light, IDocumentModel& doc);

    const LightPageValues& Values() const { return mValues; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnAmbient();
    afx_msg void OnDiffuse();
    afx_msg void OnSpecular();
    DECLARE_MESSAGE_MAP()

private:
    void ChooseColour(COLORREF& colour);

    WZLight* mLight = nullptr;
    IDocumentModel* mDoc = nullptr;
    LightPageValues mValues;
};

// Registers the page's dialog template with the window system; later calls do nothing.
void LoadLightPageResources();
