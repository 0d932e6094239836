#pragma once
// The "Data" page of a point: where it stands (read only), the name of a reference or view point, a
// view point's radius and height range, and whether the point is drawn as a single-pixel dot.

#include "objects/PointInterfaces.h"
#include "platform/mfc/PropertySheet.h"

class IDocumentModel;
class WZPoint;

// What the page shows, as texts in the document's units (heights and coordinates with the display
// offset), and what OK writes back: only the fields the user changed.
struct PointPageValues {
    CString x, y, z;
    bool named = false;
    CString name;
    bool ranged = false;
    CString radius, minHeight, maxHeight;
    bool radiusEdited = false, minHeightEdited = false, maxHeightEdited = false;
    int dotOnly = 0;

    static PointPageValues Of(const WZPoint& point, const IDocumentModel& doc);
    // The first edited length that does not parse (its control id), or 0.
    int FirstInvalid(const IDocumentModel& doc) const;
    // Writes the name, the edited distances and the dot switch into the point.
    void ApplyTo(WZPoint& point, IDocumentModel& doc) const;
};

class CWZPointPropertyPage : public CPropertyPage {
    DECLARE_DYNAMIC(CWZPointPropertyPage)
public:
    static constexpr UINT kTemplate = 3178;
    enum : int {
        kX = 2659, kY = 2663, kZ = 2667, kName = 3257, kNameLabel = 3259, kRadius = 2676, kRadiusLabel = 2687,
        kMinHeight = 2680, kMinHeightLabel = 2690, kMaxHeight = 2684, kMaxHeightLabel = 2692, kDotOnly = 2885,
    };

    CWZPointPropertyPage();
    CWZPointPropertyPage(WZPoint& point, IDocumentModel& doc);

    const PointPageValues& Values() const { return mValues; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnKillActive() override;
    void OnOK() override;

private:
    WZPoint* mPoint = nullptr;
    IDocumentModel* mDoc = nullptr;
    PointPageValues mValues;
    bool mReady = false;
};

// Registers the page's dialog template with the window system; later calls do nothing.
void LoadPointPageResources();
