#pragma once
// WZTurnoutPoint: a labelled point marker that older documents hold. The program makes none of its
// own: they come with a document or as copies of such.

#include "objects/WZPoint.h"

class WZTurnoutPoint : public WZPoint {
    DECLARE_SERIAL(WZTurnoutPoint)
public:
    WZTurnoutPoint();
    WZTurnoutPoint(const WZTurnoutPoint& source);

    void Serialize(CArchive& ar) override;
    WZObject* CreateSame() const override { return new WZTurnoutPoint(*this); }
    void GetBounds(const CDrawContext& view) override;

    // Not stored and not copied.
    const CString& GetLabel() const { return mLabel; }
    void SetLabel(const CString& label) { mLabel = label; }

private:
    CString mLabel;
};

// Registers kind 44 with the state-record factory.
void RegisterTurnoutPointKind();
