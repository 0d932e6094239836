#pragma once
// The "Position and font" page of an image: its corners, the picture file (typed or browsed) and
// "Maintain aspect ratio". It reads the image when shown and writes the file and the switch on OK.

#include "platform/mfc/PropertySheet.h"

class IDocumentModel;
class WZImage;

class CWZImagePropertyPage : public CPropertyPage {
    DECLARE_DYNAMIC(CWZImagePropertyPage)
public:
    static constexpr UINT kTemplate = 3379;

    CWZImagePropertyPage();
    CWZImagePropertyPage(WZImage& image, IDocumentModel& doc);

    CString path;
    int keepAspect = 1;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnBrowse();
    DECLARE_MESSAGE_MAP()

private:
    WZImage* mImage = nullptr;
    IDocumentModel* mDoc = nullptr;
    CString mCorners[4];
};

// Writes the page's choices to the image: a name of no picture type keeps the type it had.
void ApplyImagePage(WZImage& image, const CString& path, bool keepAspect);

// Registers the page's dialog template with the window system; later calls do nothing.
void LoadImagePageResources();
