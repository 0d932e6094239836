#pragma once
// What the "Tunnel Opening" page does apart from its window: the height as a length text, the face
// settings and the slope slider (its position is 100 minus the slope), and OK, which stores them.

#include "platform/core/CString.h"
#include "platform/core/Types.h"

class IDocumentModel;
class WZTunnelOpening;

class TunnelPage {
public:
    static constexpr int kSliderMiddle = 100;

    TunnelPage(WZTunnelOpening& tunnel, const IDocumentModel& doc) : mTunnel(tunnel), mDoc(doc) {}
    void SetUp();
    // Whether the warning to re-cut the mesh shows: the slope or the cover differ from the object's.
    bool RecutWarningShown() const;
    // A height that does not parse, or was not edited, is left as it was.
    void Ok();

    CString height;
    bool covered = false;
    bool terrainColour = false;
    COLORREF face = 0;
    int slider = kSliderMiddle;

private:
    WZTunnelOpening& mTunnel;
    const IDocumentModel& mDoc;
    CString mShownHeight;
};
