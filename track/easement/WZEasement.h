#pragma once
// WZEasement: what the clothoid and the spiral share. Both are stretches of a clothoid that end on a
// circle (the end circle, whose centre GetMidPoint gives); both carry a cut-and-fill record, a start
// handle that slides along the curve, a read-only "Data" page and a parallel copy that takes the
// neighbouring straight and arc along.

#include "objects/WZHandle.h"
#include "objects/WZObject.h"

#include <memory>

class IDocumentModel;
class CTrackDataPage;
class WZCircle;
class WZCutAndFill;
class WZLine;

class WZEasement : public WZObject {
public:
    WZEasement() = default;
    explicit WZEasement(IDocumentModel* doc) : WZObject(doc) {}

    // ---------------------------------------------------------------- cut and fill
    BOOL HasCutAndFill() const override { return mCutAndFill != nullptr; }
    WZCutAndFill* GetCutAndFill() const override { return mCutAndFill; }
    void SetCutAndFill(WZCutAndFill* record) override { mCutAndFill = record; }
    void ForgetCutAndFill(WZCutAndFill* record) override;
    // The 16-bit number of the record (the document's first when there is none), sign-extended.
    int CutAndFillNumberOf() const;

    // ---------------------------------------------------------------- the start handle
    void CreateHandles(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;
    // One step of dragging the start handle to p along the curve.
    void DragHandle(const CDrawContext& view, CDC* dc, const WZVector3& p);
    WZHandle* GetHandle() const { return mHandle.get(); }

    // ---------------------------------------------------------------- pages
    // The "Data" page, then the base pages; the sheet's answer.
    int ShowProperties(CPropertySheet* sheet) override;
    virtual std::unique_ptr<CTrackDataPage> MakeDataPage(IDocumentModel* doc) = 0;
    // The heading the "Data" page shows.
    virtual double DataPageHeading() const = 0;
    // The end circle's shift from the straight the easement leaves.
    virtual double EasementShift() const = 0;

    // ---------------------------------------------------------------- fitting
    // The easement leaving the straight and ending on the arc; trims both and grades all three.
    virtual int FitToStraight(WZCircle& arc, WZLine& straight, double length) = 0;
    virtual void SetEndRadiusTo(double r) = 0;
    // Makes this easement (a fresh copy of source) the parallel copy of source at distance d, with
    // copies of its straight and arc neighbours: 0, 5007 (another kind, or a negative radius) or
    // 5032 (the straight cannot be eased onto the arc; the message is shown).
    int MakeParallel(WZObject* source, double d, const WZObject* neighbour, const WZVector3* reference);
    int OffsetFrom(WZObject* other, double distance, int unused, const WZVector3* reference) override
    {
        return MakeParallel(other, distance, nullptr, reference);
    }

    WZCutAndFill* mCutAndFill = nullptr;
    WZObject* mStartNeighbour = nullptr;
    WZObject* mEndNeighbour = nullptr;

protected:
    // The visible piece's start length along the clothoid.
    virtual double StartLengthOf() const = 0;
    virtual void SetStartLengthTo(double s) = 0;
    // The nearest point of the whole clothoid to p in plan, and its length from the origin.
    virtual WZVector3 NearestOnCurve(const WZVector3& p, double& s) const = 0;
    // A start dragged this near the end would leave nothing: it stays where it was.
    virtual bool StartTooNearEnd(double distance) const { return distance < 1e-6; }
    std::unique_ptr<WZHandle> mHandle;

private:
    // A partner of the parallel copy joins the document (numbered, recorded) and this easement.
    void AddPartner(WZObject& partner);
};
