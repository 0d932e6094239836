// The turnout in the plan: its parts in the order and colours that show the route set, its switch
// stands beside the points.

#include "document/CDocInfo.h"
#include "objects/DrawContext.h"
#include "preferences/CWZPreferences.h"
#include "track/turnout/WZTurnout.h"

#include <GL/gl.h>

namespace {

constexpr COLORREF kOffRoute = RGB(190, 190, 190);

COLORREF PenColour(CPen* pen)
{
    if (pen == nullptr)
        return 0;
    LOGPEN record{};
    pen->GetLogPen(&record);
    return record.lopnColor;
}

} // namespace

int WZTurnout::Draw2D(const CDrawContext& view, CPen* pen, CDC* dc)
{
    if (dc == nullptr || Part(kMainLine) == nullptr)
        return 0;
    const int type = mData.type;
    const bool wye = type == WZTurnoutData::Wye;
    const bool routing = mDoc != nullptr && mDoc->mTurnoutRouting2D;
    COLORREF u = PenColour(pen);
    COLORREF v = u;
    COLORREF w = u;
    if (routing && type != WZTurnoutData::Crossing && this != GetHoverObject()) {
        if (mStandReversedA)
            u = w = kOffRoute;
        else if (!mStandReversedB && !wye)
            v = w = kOffRoute;
        else
            u = v = kOffRoute;
    }
    const auto draw = [&](Slot slot, COLORREF colour) {
        WZObject* part = Part(slot);
        if (part == nullptr)
            return;
        if (routing)
            part->DrawFeedback(view, colour, dc);
        else
            part->Draw2D(view, pen, dc);
    };
    const bool bothNormal = !mStandReversedA && !mStandReversedB;
    const bool german = mDoc != nullptr && mDoc->mGermanStyleTurnouts && !routing;
    if (!wye && !(routing && bothNormal))
        draw(kMainLine, u);
    if (routing && type == WZTurnoutData::DoubleSlip && mStandReversedA && mStandReversedB) {
        for (Slot slot : {kClosureCurve2, kDivergingLeg2, kLeadLine2, kSlipPiece2})
            draw(slot, w);
        draw(kDivergingLeg, v);
    } else {
        if (german)
            DrawRouteSymbols(view, dc, u);
        // Slips show their curves as symbols then.
        const bool curves = type < WZTurnoutData::SingleSlip || !german;
        if (!mStandReversedA) {
            if (curves)
                draw(kClosureCurve, v);
            draw(kDivergingLeg, type == WZTurnoutData::SingleSlip ? u : v);
            draw(kLeadLine, wye ? v : u);
        }
        if (curves)
            draw(kClosureCurve2, w);
        draw(kDivergingLeg2, w);
        draw(kLeadLine2, mStandReversedB || wye || type == WZTurnoutData::DoubleSlip ? w : u);
        if (mStandReversedB || wye)
            draw(kSlipPiece2, w);
        if (mStandReversedA) {
            draw(kDivergingLeg, type < WZTurnoutData::SingleSlip ? v : u);
            if (type >= WZTurnoutData::SingleSlip)
                draw(kSlipPiece, v);
            if (curves)
                draw(kClosureCurve, v);
            draw(kLeadLine, v);
        }
        if (wye) {
            Part(kLeadLine)->Draw2D(view, pen, dc);
            if (Part(kLeadLine2) != nullptr)
                Part(kLeadLine2)->Draw2D(view, pen, dc);
        }
        if (!wye && routing && bothNormal)
            draw(kMainLine, u);
    }
    DrawStands(view, dc);
    return 1;
}

void WZTurnout::DrawStands(const CDrawContext& view, CDC* dc)
{
    const auto* doc = dynamic_cast<const CDocInfo*>(mDoc);
    const bool preview = view.mPreviewA || view.mPreviewB;
    if (doc == nullptr || !doc->mSwitchstands || preview || !IsTrack() || mData.type == WZTurnoutData::Crossing)
        return;
    const CWZPreferences* prefs = CWZPreferences::Instance();
    const COLORREF thrown = prefs != nullptr ? prefs->mRoutingColor : RGB(255, 0, 0);
    const COLORREF normal = prefs != nullptr ? prefs->mNonRoutingColor : RGB(60, 240, 4);
    const auto stand = [&](const WZVector3 (&p)[8], bool reversed) {
        CPen pen;
        pen.CreatePen(PS_SOLID, 0, reversed ? thrown : normal);
        CPen* previous = dc->SelectObject(&pen);
        const auto line = [&](int a, int b) { doc->DrawTrackEdges2D(view, this, p[a], p[b], dc); };
        switch (view.mViewDirection) {
        case 2:
        case 5:
            line(4, 5);
            line(6, 7);
            break;
        case 1:
        case 4:
            line(1, 6), line(6, 2), line(2, 7), line(7, 1), line(0, 1);
            break;
        default:
            line(1, 4), line(4, 2), line(2, 5), line(5, 1), line(0, 1);
            break;
        }
        dc->SelectObject(previous);
    };
    stand(mStandPointsA, mStandReversedA);
    if (mData.type == WZTurnoutData::ThreeWay || mData.type == WZTurnoutData::DoubleSlip)
        stand(mStandPointsB, mStandReversedB);
}

void WZTurnout::Draw3D(CDrawContext& view, int mode, COLORREF colour)
{
    if (view.mPicking)
        glPushName(static_cast<GLuint>(mNumber));
    if (mData.type == WZTurnoutData::Crossing)
        mStandReversedA = mStandReversedB = false;
    const bool wye = mData.type == WZTurnoutData::Wye;
    for (Slot slot : kVisitOrder) {
        WZObject* part = Part(slot);
        if (part == nullptr || (slot == kMainLine && wye))
            continue;
        part->Draw3D(view, mode, colour);
    }
    const auto* doc = dynamic_cast<const CDocInfo*>(mDoc);
    if (doc != nullptr && doc->mSwitchstands && IsTrack() && mData.type != WZTurnoutData::Crossing) {
        DrawStand3D(mStandPointsA, mStandReversedA);
        if (mData.type == WZTurnoutData::ThreeWay || mData.type == WZTurnoutData::DoubleSlip)
            DrawStand3D(mStandPointsB, mStandReversedB);
    }
    if (view.mPicking)
        glPopName();
}

void WZTurnout::DrawStand3D(const WZVector3 (&p)[8], bool reversed) const
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    const COLORREF flag = reversed ? (prefs != nullptr ? prefs->mRoutingColor : RGB(255, 0, 0))
                                   : (prefs != nullptr ? prefs->mNonRoutingColor : RGB(60, 240, 4));
    glColor3ub(0, 0, 0);
    glBegin(GL_LINES);
    glVertex3d(p[0].x, p[0].y, p[0].z);
    glVertex3d(p[1].x, p[1].y, p[1].z);
    glEnd();
    glColor3ub(GetRValue(flag), GetGValue(flag), GetBValue(flag));
    static constexpr int kFlags[2][4] = {{1, 4, 2, 5}, {1, 6, 2, 7}};
    for (const auto& quad : kFlags) {
        glBegin(GL_POLYGON);
        for (int i : quad)
            glVertex3d(p[i].x, p[i].y, p[i].z);
        glEnd();
    }
}

void WZTurnout::PrepareFor3D()
{
    WZObject::PrepareFor3D();
    for (const auto& part : mParts) {
        if (part != nullptr)
            part->PrepareFor3D();
    }
}

void WZTurnout::LeaveFor3D()
{
    WZObject::LeaveFor3D();
    for (const auto& part : mParts) {
        if (part != nullptr)
            part->LeaveFor3D();
    }
}

void WZTurnout::DeleteDisplayList()
{
    WZObject::DeleteDisplayList();
    for (Slot slot : kVisitOrder) {
        if (WZObject* part = Part(slot))
            part->DeleteDisplayList();
    }
}
