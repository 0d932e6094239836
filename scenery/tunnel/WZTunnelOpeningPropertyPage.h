#pragma once
// The "Tunnel Opening" page: the height, whether terrain covers the opening to form a vertical face,
// the face's colour or the terrain's, and the slope of the top edge. The page's logic is TunnelPage's;
// this is its window, which changes the opening only on OK.

#include "platform/mfc/PropertySheet.h"
#include "scenery/tunnel/TunnelPage.h"

#include <memory>

class IDocumentModel;
class WZTunnelOpening;

class WZTunnelOpeningPropertyPage : public CPropertyPage {
    DECLARE_DYNAMIC(WZTunnelOpeningPropertyPage)
public:
    static constexpr UINT kTemplate = 3403;

    WZTunnelOpeningPropertyPage();
    WZTunnelOpeningPropertyPage(WZTunnelOpening& tunnel, IDocumentModel& doc);
    ~WZTunnelOpeningPropertyPage() override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnSwitch();
    afx_msg void OnFaceColour();
    afx_msg void OnHScroll(UINT code, UINT position, CScrollBar* bar);
    DECLARE_MESSAGE_MAP()

private:
    // The face settings answer to the cover box; the colour to "Use terrain color" as well. The
    // re-cut warning shows while the slope or the cover differ from the opening's.
    void ShowState();

    IDocumentModel* mDoc = nullptr;
    std::unique_ptr<TunnelPage> mLogic;
};

// Registers the page's dialog template with the window system; later calls do nothing.
void LoadTunnelPageResources();
