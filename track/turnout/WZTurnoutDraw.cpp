// The turnout in the plan: its parts in the order and colours that show the route set, its switch
// stands beside the points.

#include "objects/DrawContext.h"
#include "objects/WZLayer.h"
#include "preferences/CWZPreferences.h"
#include "objects/TrackDrawState.h"
#include "track/TrackBody.h"
#include "track/TrackDocument.h"
#include "track/turnout/WZTurnout.h"

#include <GL/gl.h>

#include <initializer_list>

namespace {

// Grey for the parts that do not belong to the route set, used when the plan shows routes.
constexpr COLORREF kOffRoute = RGB(190, 190, 190);

COLORREF PenColour(CPen* pen)
{
    if (pen == nullptr)
        return 0;
    // Zeroed first, so the colour is black, as for a null pen, if the query fills nothing in.
    LOGPEN record{};
    pen->GetLogPen(&record);
    return record.lopnColor;
}

} // namespace

// Returns 0 with nothing drawn when there is no device context or no main line, otherwise 1. Three
// colours carry the route: u for the through route, v for the first diverging route, w for the
// second. Parts drawn later cover earlier ones, so the order below decides which route lies on
// top.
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
    // Stand A is tested first: reversed, it leaves only v in the pen's colour, whatever B says.
    // With both normal u stays, except on a wye, which has no through route and falls to the last
    // case, where w stays. A crossing and the turnout under the pointer keep the pen's colour
    // throughout.
    if (routing && type != WZTurnoutData::Crossing && this != GetHoverObject()) {
        if (mStandReversedA)
            u = w = kOffRoute;
        else if (!mStandReversedB && !wye)
            v = w = kOffRoute;
        else
            u = v = kOffRoute;
    }
    // Empty slots are skipped, so the sequence below can name slots that a type does not have. The
    // colour argument counts only while routes are shown; otherwise the part is drawn with the
    // caller's pen.
    const auto draw = [&](Slot slot, COLORREF colour) {
        WZObject* part = Part(slot);
        if (part == nullptr)
            return;
        if (routing)
            part->DrawFeedback(view, colour, dc);
        else
            part->Draw2D(view, pen, dc);
    };
    // The through route shows the turnout's own mark.
    const auto drawMain = [&] {
        WZObject* main = Part(kMainLine);
        // The main part's own mark is saved, replaced by the turnout's for this one draw and then
        // put back, so drawing does not change the selection.
        const BOOL own = main->IsSecondarySelected();
        main->SetSecondarySelected(IsSecondarySelected(), FALSE, FALSE);
        draw(kMainLine, u);
        main->SetSecondarySelected(own, FALSE, FALSE);
    };
    // A part in the document's marked list keeps its route colour.
    const bool anyMarked = mDoc != nullptr && !mDoc->mSecondaryObjects.IsEmpty();
    const auto marked = [&](Slot slot) {
        return anyMarked && Part(slot) != nullptr && Part(slot)->IsSecondarySelected();
    };
    const bool bothNormal = !mStandReversedA && !mStandReversedB;
    const bool german = mDoc != nullptr && mDoc->mGermanStyleTurnouts && !routing;
    // With routes shown and both stands normal, the main line waits until the end, so that its
    // colour lies over the grey legs instead of under them.
    if (!wye && !(routing && bothNormal))
        drawMain();
    // With both stands thrown, a double slip's route runs along the diverging leg: the second
    // route's parts go first in w, then the leg over them in v.
    if (routing && type == WZTurnoutData::DoubleSlip && mStandReversedA && mStandReversedB) {
        for (Slot slot : {kClosureCurve2, kDivergingLeg2, kLeadLine2, kSlipPiece2})
            draw(slot, w);
        draw(kDivergingLeg, v);
    } else {
        if (german)
            DrawRouteSymbols(view, dc, u);
        // Slips show their curves as symbols then.
        const bool curves = type < WZTurnoutData::SingleSlip || !german;
        // With stand A normal the first diverging route goes under the second; with A reversed the
        // same parts are drawn after it, further down, and end on top.
        if (!mStandReversedA) {
            if (curves)
                draw(kClosureCurve, v);
            draw(kDivergingLeg, type == WZTurnoutData::SingleSlip ? u : v);
            // The lead line belongs to the through route as well, so it takes u here unless the
            // turnout is a wye or the part is marked.
            draw(kLeadLine, wye || marked(kLeadLine) ? v : u);
        }
        if (curves)
            draw(kClosureCurve2, w);
        draw(kDivergingLeg2, w);
        draw(kLeadLine2, mStandReversedB || wye || type == WZTurnoutData::DoubleSlip || marked(kLeadLine2) ? w : u);
        if (mStandReversedB || wye || marked(kSlipPiece2))
            draw(kSlipPiece2, w);
        if (mStandReversedA) {
            draw(kDivergingLeg, type < WZTurnoutData::SingleSlip ? v : u);
            if (type >= WZTurnoutData::SingleSlip)
                draw(kSlipPiece, v);
            if (curves)
                draw(kClosureCurve, v);
            draw(kLeadLine, v);
        }
        // Both lead lines of a wye are drawn once more with the plain pen, over whatever route
        // colour they got above.
        if (wye) {
            Part(kLeadLine)->Draw2D(view, pen, dc);
            if (Part(kLeadLine2) != nullptr)
                Part(kLeadLine2)->Draw2D(view, pen, dc);
        }
        if (!wye && routing && bothNormal)
            drawMain();
    }
    DrawStands(view, dc);
    DrawLabel(view, dc);
    return 1;
}

void WZTurnout::DrawLabel(const CDrawContext& view, CDC* dc) const
{
    const WZSymbol& label = mLeftHand ? *mSymbol : *mSymbol2;
    const bool preview = view.mPreviewA || view.mPreviewB;
    // Not while the turnout is picked up to be joined.
    if (preview || mDoc == nullptr || !mDoc->mSymbolDisplay || label.mHidden || label.mText.IsEmpty() || IsPicked())
        return;
    const WZObject* main = Part(kMainLine);
    const WZObject* leg = Part(kDivergingLeg);
    WZVector3 at;
    main->GetCenter(at);
    // The label sits at the centre of the main line, except for an offset turnout, where it goes
    // to the leg's vertex nearest the start.
    if (mData.type == WZTurnoutData::Offset && leg != nullptr)
        at = leg->NearestVertex(mStart);
    double angle = mRotation;
    // A curved turnout's label follows half its diverging arc.
    if (mData.type == WZTurnoutData::Curved && leg != nullptr && leg->GetRadius() > 1e-9) {
        // Length over radius is the arc's whole angle, so a leg 0.6 long with radius 1.5 turns 0.4
        // rad and the label 0.2. The radius test above keeps a leg without a radius from dividing
        // by zero.
        const double half = leg->Length3D() / (2.0 * leg->GetRadius());
        angle += mLeftHand ? half : -half;
    }
    label.Draw2D(view, dc, at, angle);
}

void WZTurnout::DrawStands(const CDrawContext& view, CDC* dc)
{
    const IDocumentModel* doc = qvx::track::TrackDocumentOf(mDoc);
    const bool preview = view.mPreviewA || view.mPreviewB;
    // The null test comes first because the settings are looked up through doc.
    if (doc == nullptr || !qvx::track::SettingsOf(doc).switchstands || preview || !IsTrack() ||
        mData.type == WZTurnoutData::Crossing)
        return;
    const CWZPreferences* prefs = CWZPreferences::Instance();
    const COLORREF thrown = prefs != nullptr ? prefs->mRoutingColor : RGB(255, 0, 0);
    const COLORREF normal = prefs != nullptr ? prefs->mNonRoutingColor : RGB(60, 240, 4);
    // Points 0 and 1 are the ends of the post; 1, 4, 2, 5 and 1, 6, 2, 7 are the corners of two
    // flags, as in DrawStand3D. Views 2 and 5 show each flag as a single line, the others outline
    // one flag and the post.
    const auto stand = [&](const WZVector3 (&p)[8], bool reversed) {
        CPen pen;
        pen.CreatePen(PS_SOLID, 0, reversed ? thrown : normal);
        CPen* previous = dc->SelectObject(&pen);
        const auto line = [&](int a, int b) { qvx::track::DrawTrackEdges2D(view, this, p[a], p[b], dc); };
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
        // The old pen must be back in the device context before the local pen is destroyed at the
        // end of the lambda, since GDI objects should not be deleted while selected.
        dc->SelectObject(previous);
    };
    stand(mStandPointsA, mStandReversedA);
    // Only these two types have a second stand that is drawn.
    if (mData.type == WZTurnoutData::ThreeWay || mData.type == WZTurnoutData::DoubleSlip)
        stand(mStandPointsB, mStandReversedB);
}

// Lists the parts in drawing order, each with the rail colour to set before it and the colour to
// pass to it. The list draws nothing itself; Draw3D walks it and skips empty slots.
std::vector<WZTurnout::PartIn3D> WZTurnout::PartsIn3D(bool picking, COLORREF colour) const
{
    const int type = mData.type;
    const bool a = mStandReversedA;
    const bool b = mStandReversedB;
    const bool wye = type == WZTurnoutData::Wye;
    // Off the route set the parts go without rails while the 3D window shows routes.
    const COLORREF g = mLayer != nullptr ? mLayer->mColor : colour;
    // When the 3D window does not show routes, f equals g and the choices between them below make
    // no difference.
    const COLORREF f = mDoc != nullptr && mDoc->mTurnoutRouting3D ? qvx::track::kNoRails : g;
    std::vector<PartIn3D> parts;
    // The main line comes first and is off the route as soon as either stand is reversed.
    COLORREF current = a || b ? f : g;
    const auto draw = [&](Slot slot, COLORREF argument) { parts.push_back({slot, current, argument}); };
    // The colour set here stays current afterwards, so a plain draw that follows inherits it.
    // Reordering the calls below can therefore change the rails of a later part.
    const auto drawIn = [&](COLORREF c, std::initializer_list<Slot> slots) {
        current = c;
        for (Slot slot : slots)
            draw(slot, colour);
    };
    // A double slip being picked leaves out the main line and the diverging leg; its lead lines
    // and slip pieces are listed instead.
    if (!wye && !(type == WZTurnoutData::DoubleSlip && picking))
        draw(kMainLine, colour);
    if (type == WZTurnoutData::SingleSlip) {
        if (!a) {
            draw(kDivergingLeg, colour);
            drawIn(f, {kClosureCurve});
        } else {
            drawIn(f, {kDivergingLeg});
            drawIn(g, {kLeadLine, kClosureCurve, kSlipPiece});
        }
    } else if (type == WZTurnoutData::DoubleSlip) {
        if (a && b) {
            if (picking)
                drawIn(f, {kLeadLine, kSlipPiece, kLeadLine2, kSlipPiece2});
            drawIn(f, {kClosureCurve, kClosureCurve2});
            current = g;
            // Both stands thrown set the route along the diverging leg, so it alone gets g.
            if (!picking)
                draw(kDivergingLeg, colour);
        } else if (b) {
            if (!picking)
                drawIn(f, {kDivergingLeg});
            drawIn(f, {kClosureCurve});
            drawIn(g, {kLeadLine2, kClosureCurve2, kSlipPiece2});
            if (picking) {
                draw(kLeadLine, colour);
                draw(kSlipPiece, colour);
            }
        } else if (a) {
            if (!picking)
                drawIn(f, {kDivergingLeg});
            drawIn(f, {kClosureCurve2});
            drawIn(g, {kLeadLine, kClosureCurve, kSlipPiece});
            if (picking) {
                draw(kLeadLine2, colour);
                draw(kSlipPiece2, colour);
            }
        } else {
            if (picking)
                drawIn(g, {kLeadLine, kSlipPiece, kSlipPiece2, kLeadLine2});
            drawIn(f, {kClosureCurve, kClosureCurve2});
            if (!picking)
                draw(kDivergingLeg, colour);
        }
    } else {
        // For a straight turnout with A reversed, the main line gets f, the closure curve,
        // diverging leg and lead line get g, and the second route's parts f again.
        drawIn(a || type == WZTurnoutData::Crossing ? g : f, {kClosureCurve, kDivergingLeg});
        if (wye)
            current = g;
        draw(kLeadLine, wye ? g : colour);
        // On a wye with A normal the second route is the one set, matching the choice of w in
        // Draw2D.
        drawIn(b || (wye && !a) ? g : f, {kClosureCurve2, kDivergingLeg2});
        if (a || (type == WZTurnoutData::ThreeWay && b)) {
            draw(kLeadLine2, colour);
            draw(kSlipPiece2, colour);
        }
    }
    return parts;
}

void WZTurnout::Draw3D(CDrawContext& view, int mode, COLORREF colour)
{
    const IDocumentModel* doc = qvx::track::TrackDocumentOf(mDoc);
    const bool picking = view.mPicking;
    // The name stays on the selection stack while parts and stands are drawn, so hits on them
    // carry the turnout's number. The glPopName at the end must balance it, so no return may come
    // between.
    if (picking)
        glPushName(static_cast<GLuint>(mNumber));
    const int type = mData.type;
    // A crossing has no points to throw.
    if (type == WZTurnoutData::Crossing)
        mStandReversedA = mStandReversedB = false;
    const COLORREF g = mLayer != nullptr ? mLayer->mColor : colour;
    const auto use = [&](COLORREF c) {
        if (doc != nullptr)
            view.TrackState().railDrawColour = c;
    };
    // The stand flags must be final by now, as PartsIn3D reads them to choose the rail colours.
    for (const PartIn3D& p : PartsIn3D(picking, colour)) {
        if (WZObject* part = Part(p.slot)) {
            use(p.rails);
            part->Draw3D(view, mode, p.argument);
        }
    }
    // The last part may have left the setting at no rails, which must not carry over to what is
    // drawn next.
    use(g);
    if (doc != nullptr && qvx::track::SettingsOf(doc).switchstands && IsTrack() && type != WZTurnoutData::Crossing) {
        DrawStand3D(mStandPointsA, mStandReversedA);
        if (type == WZTurnoutData::ThreeWay || type == WZTurnoutData::DoubleSlip)
            DrawStand3D(mStandPointsB, mStandReversedB);
    }
    use(g);
    // DrawStand3D leaves the flag's colour current in OpenGL, so the layer's colour is set again.
    glColor3ub(GetRValue(g), GetGValue(g), GetBValue(g));
    if (picking)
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
    // Each flag needs its own glBegin and glEnd, because GL_POLYGON joins all vertices between
    // them into one polygon. The two share the diagonal from point 1 to point 2.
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
    // Walks the slot storage itself, where types with fewer parts leave null entries.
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
    // The parts are deleted from separately, by way of kVisitOrder; a slot absent from that order
    // would keep its old display list.
    for (Slot slot : kVisitOrder) {
        if (WZObject* part = Part(slot))
            part->DeleteDisplayList();
    }
}
