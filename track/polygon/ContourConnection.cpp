/*
 * Fills the space between two contours with faces. ProportionalFaces pairs vertices by their ratio
 * and makes a triangle or quad per driving edge. WalkContours instead grows triangles from a start
 * pair in both directions, taking the shorter permitted edge at each step. LookAheadLimit supplies
 * the walk's limit for repeated attempts, and FirstWalkWins compares two results against
 * ExpectedFaceCount. A walk leaves its mark in the step flags of the first polygon.
 */
#include "track/polygon/ContourConnection.h"

#include "track/line/WZLine.h"
#include "track/PlanMath.h"

#include <algorithm>
#include <cmath>

namespace qvx::poly {

namespace {

// A refused edge must stay above kNoChoice, because the tests for a usable edge compare against
// that limit.
constexpr double kRefused = 1e17;
constexpr double kNoChoice = 999999999999999.9;

std::vector<WZVector3> Positions(const WZPolygon& p)
{
    std::vector<WZVector3> out;
    out.reserve(p.mVertices.size());
    for (const WZColorVertex& v : p.mVertices)
        out.push_back(v.pos);
    return out;
}

std::unique_ptr<WZPolygon> NewFace(const WZPolygon& model)
{
    // The copy supplies the concrete type and settings; its vertices are dropped and it is closed
    // so that new corners can be appended.
    std::unique_ptr<WZPolygon> face(static_cast<WZPolygon*>(model.CreateSame()));
    face->ClearVertices();
    face->SetOpen(FALSE);
    return face;
}

using qvx::track::PlanDistance;

int NearestIndex(const std::vector<WZVector3>& list, const WZVector3& p)
{
    // An empty list also gives 0, so Run rules out empty contours before using the index.
    int best = 0;
    double bestDist = 9999999999999.0;
    for (size_t i = 0; i < list.size(); ++i) {
        const double d = WZVector3::PlanDistanceSq(list[i], p);
        if (d < bestDist) {
            bestDist = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// The next index in the direction; wrapping past an end skips an end vertex on the current one.
int Step(const std::vector<WZVector3>& list, int i, int direction, bool& wrapped)
{
    const int n = static_cast<int>(list.size());
    int j = i + direction;
    wrapped = j < 0 || j >= n;
    if (!wrapped)
        return j;
    // A closed outline may repeat its first vertex at the end. With five entries where 4 equals 0,
    // stepping forward from 4 skips 0 and gives 1, and stepping back from 0 gives 3; otherwise the
    // step would have no length.
    j = j < 0 ? n - 1 : 0;
    if (n > 1 && WZVector3::CoincidePlan(list[static_cast<size_t>(j)], list[static_cast<size_t>(i)]))
        j = j + (direction > 0 ? 1 : -1);
    return std::clamp(j, 0, n - 1);
}

// The turn of a face at one corner: +1 counter-clockwise, -1 clockwise, 0 degenerate.
int Turn(const WZVector3& corner, const WZVector3& first, const WZVector3& second)
{
    const double d1 = std::atan2(first.y - corner.y, first.x - corner.x);
    const double d2 = std::atan2(second.y - corner.y, second.x - corner.x);
    // With the corner at the origin, (1,0) to (0,1) is a quarter turn and gives 1; swapped, it is
    // three quarters and gives -1. The remainder keeps the sign of its dividend, so negative
    // values are moved into the range from 0 to a full turn.
    double delta = std::fmod(d2 - d1, 2.0 * qvx::kPi);
    if (delta < 0.0)
        delta += 2.0 * qvx::kPi;
    if (delta > 1e-12 && delta < qvx::kPi - 1e-12)
        return 1;
    if (delta > qvx::kPi + 1e-12 && delta < 2.0 * qvx::kPi - 1e-12)
        return -1;
    return 0;
}

// One growing end of the strip. Its open edge joins vertex a of the first list to vertex b of the
// second, and step is the length of the edge accepted last. The pivot is the vertex that stayed
// put in the last triangle, in list 0 or 1, and the counter limits how long the strip may fan
// around it.
struct Front {
    int a = 0;
    int b = 0;
    int direction = 1;
    double step = 0.0;
    int pivotList = -1;
    int pivotIndex = -1;
    int counter = 0;
};

// Positions are copied once and share their indices with the polygons' vertices, so those must not
// change during the walk. The polygons are held by reference and must outlive it.
class Walk {
public:
    Walk(WZPolygon& self, const WZPolygon& other, int limit, bool opposite, const WZPolygon& model,
         COLORREF faceColour)
        : mSelf(self), mOther(other), mA(Positions(self)), mB(Positions(other)), mLimit(limit), mOpposite(opposite),
          mModel(model), mFaceColour(faceColour)
    {
    }

    // One step of a front; the new face or null.
    std::unique_ptr<WZPolygon> Advance(Front& f, const Front& otherFront, bool reversed, bool forward)
    {
        const int otherDirection = mOpposite ? -f.direction : f.direction;
        bool wrapA = false, wrapB = false;
        const int a1 = Step(mA, f.a, f.direction, wrapA);
        const int b1 = Step(mB, f.b, otherDirection, wrapB);
        const bool bothClosed = mSelf.IsClosedOutline() && mOther.IsClosedOutline();
        // An open outline ends where stepping would wrap. Two closed ones end where the fronts
        // meet, but both fronts begin on the same vertex, so that test counts only after a move on
        // this side.
        const bool thisAtEnd = (wrapA && !mSelf.IsClosedOutline()) || (bothClosed && f.a == otherFront.a && mMovedA);
        const bool otherAtEnd = (wrapB && !mOther.IsClosedOutline()) || (bothClosed && f.b == otherFront.b && mMovedB);
        const WZVector3& pa0 = mA[static_cast<size_t>(f.a)];
        const WZVector3& pa1 = mA[static_cast<size_t>(a1)];
        const WZVector3& pb0 = mB[static_cast<size_t>(f.b)];
        const WZVector3& pb1 = mB[static_cast<size_t>(b1)];
        // Either candidate closes a triangle on the open edge: valueA advances the first list,
        // valueB the second.
        double valueA = EdgeValue(pb0, pa1);
        double valueB = EdgeValue(pa0, pb1);
        // Forward steps in the normal orientation make clockwise faces; the others the mirror.
        const int refusedTurn = forward != reversed ? 1 : -1;
        // Only a turn in the wrong sense is refused; a degenerate one, with turn 0, may pass.
        if (Turn(pb0, pa0, pa1) == refusedTurn)
            valueA = kRefused;
        if (Turn(pa0, pb1, pb0) == refusedTurn)
            valueB = kRefused;
        // Fanning on around the same pivot with an edge longer than the last one uses up the
        // allowance. With a limit of 4, the fifth such step is refused and the other side must
        // advance. The limit does not apply when that other side has no vertex left.
        if (f.pivotList == 0 && f.pivotIndex == f.a && valueB > f.step && !thisAtEnd) {
            if (++f.counter > mLimit)
                valueB = kRefused;
        } else if (f.pivotList == 1 && f.pivotIndex == f.b && valueA > f.step && !otherAtEnd) {
            if (++f.counter > mLimit)
                valueA = kRefused;
        }
        if (valueA > kNoChoice && valueB > kNoChoice)
            return nullptr;
        bool chooseA = true;
        if (otherAtEnd) {
            if (thisAtEnd)
                return nullptr;
        } else if (thisAtEnd) {
            chooseA = false;
        } else {
            // The shorter edge wins, and a tie advances the first list.
            chooseA = !(valueB < valueA);
        }
        const double value = chooseA ? valueA : valueB;
        // The side may have been forced by an exhausted partner, so its edge can still be a
        // refused one.
        if (value > kNoChoice)
            return nullptr;
        auto face = NewFace(mModel);
        face->SetContourPlane(TRUE);
        face->AppendPoint(pa0);
        face->AppendPoint(chooseA ? pa1 : pb1);
        face->AppendPoint(pb0);
        const bool keepColours = (mSelf.mPolygonFlags & qvx::kPolyKeepVertexColors) != 0;
        // The colour comes from the vertex the front is about to leave, so it must be read before
        // the index moves.
        const COLORREF colour = keepColours ? (chooseA ? mSelf.mVertices[static_cast<size_t>(f.a)].colour
                                                       : mOther.mVertices[static_cast<size_t>(f.b)].colour)
                                            : mFaceColour;
        face->SetColor(colour);
        f.step = value;
        const int pivotList = chooseA ? 1 : 0;
        const int pivotIndex = chooseA ? f.b : f.a;
        // A new pivot starts a new allowance; while the fan stays on one vertex, the count is
        // kept.
        if (pivotList != f.pivotList || pivotIndex != f.pivotIndex)
            f.counter = 0;
        f.pivotList = pivotList;
        f.pivotIndex = pivotIndex;
        if (chooseA) {
            f.a = a1;
            mMovedA = true;
            mSelf.mPolygonFlags |= qvx::kPolyStepOwn;
        } else {
            f.b = b1;
            mMovedB = true;
            mSelf.mPolygonFlags |= qvx::kPolyStepOther;
        }
        // The mirrored fronts build counter-clockwise triangles. Reversing them gives the faces of
        // both fronts the same clockwise order, degenerate ones aside.
        if (forward == reversed)
            face->Reverse();
        face->RefreshPlanBounds();
        return face;
    }

    WalkResult Run(bool closing)
    {
        WalkResult result;
        if (mA.empty() || mB.empty())
            return result;
        const int startA = NearestIndex(mA, mSelf.mMid);
        const int startB = NearestIndex(mB, mOther.mMid);
        // The caller's choice of sense is relative: it is flipped when the lists already run
        // against each other at the start.
        if (RunOpposite(startA, startB))
            mOpposite = !mOpposite;
        const int expected = ExpectedFaceCount(mSelf, mOther);
        bool reversed = false;
        Front forward, backward;
        forward.a = backward.a = startA;
        forward.b = backward.b = startB;
        forward.direction = 1;
        backward.direction = -1;
        mSelf.mPolygonFlags &= static_cast<WORD>(~(qvx::kPolyStepOwn | qvx::kPolyStepOther));
        bool firstCycle = true;
        bool leftA = false, leftB = false;
        bool done = static_cast<int>(result.faces.size()) >= expected;
        while (!done) {
            // Cleared for each cycle, so after the walk the flags tell which lists advanced in the
            // last one.
            mSelf.mPolygonFlags &= static_cast<WORD>(~(qvx::kPolyStepOwn | qvx::kPolyStepOther));
            int made = 0;
            // The fronts take turns, so the strip grows evenly away from the start pair.
            for (const bool isForward : {true, false}) {
                Front& f = isForward ? forward : backward;
                auto face = Advance(f, isForward ? backward : forward, reversed, isForward);
                if (face) {
                    ++made;
                    result.smallestStep = std::min(result.smallestStep, f.step);
                    result.faces.push_back(std::move(face));
                }
                // The forward front begins on the start vertices, so being there again means a
                // full round only once it has left them.
                leftA = leftA || forward.a != startA;
                leftB = leftB || forward.b != startB;
                if (static_cast<int>(result.faces.size()) >= expected ||
                    (leftA && forward.a == startA) || (leftB && forward.b == startB)) {
                    done = true;
                    break;
                }
            }
            if (done)
                break;
            if (made == 0) {
                // If the very first cycle makes nothing, the walk is tried once more with the
                // mirrored orientation. A later cycle without a face ends it.
                if (!firstCycle || reversed)
                    break;
                reversed = true;
                continue;
            }
            firstCycle = false;
        }
        // The fronts of closed outlines leave a last gap between their open edges, which one more
        // triangle fills. If both stand on the same vertex of the first list, the two other
        // corners come from the second list.
        if ((mSelf.IsClosedOutline() && mOther.IsClosedOutline()) || closing) {
            auto face = NewFace(mModel);
            face->SetContourPlane(TRUE);
            face->AppendPoint(mA[static_cast<size_t>(forward.a)]);
            if (forward.a == backward.a) {
                face->AppendPoint(mB[static_cast<size_t>(backward.b)]);
                face->AppendPoint(mB[static_cast<size_t>(forward.b)]);
            } else {
                face->AppendPoint(mA[static_cast<size_t>(backward.a)]);
                face->AppendPoint(mB[static_cast<size_t>(backward.b)]);
            }
            const bool keepColours = (mSelf.mPolygonFlags & qvx::kPolyKeepVertexColors) != 0;
            face->SetColor(keepColours ? mOther.mVertices[static_cast<size_t>(forward.a == backward.a ? forward.b
                                                                                                       : backward.b)]
                                             .colour
                                       : mFaceColour);
            if (reversed)
                face->Reverse();
            face->RefreshPlanBounds();
            result.faces.push_back(std::move(face));
        }
        return result;
    }

private:
    // The plan length of a new edge, refused when it crosses either contour.
    double EdgeValue(const WZVector3& from, const WZVector3& to)
    {
        WZLine edge(from, to, nullptr);
        WZVector3 at = from;
        // Intersect returns 0 when it finds a crossing. The point is set back to the edge's start
        // before the second contour is tested.
        if (mSelf.Intersect(at, &edge, TRUE) == 0)
            return kRefused;
        at = from;
        if (const_cast<WZPolygon&>(mOther).Intersect(at, &edge, TRUE) == 0)
            return kRefused;
        return PlanDistance(from, to);
    }

    // Whether the two lists run in opposite senses at their start vertices.
    bool RunOpposite(int a, int b) const
    {
        bool wrapped = false;
        const WZVector3& aNext = mA[static_cast<size_t>(Step(mA, a, 1, wrapped))];
        const WZVector3& aPrev = mA[static_cast<size_t>(Step(mA, a, -1, wrapped))];
        const WZVector3& bNext = mB[static_cast<size_t>(Step(mB, b, 1, wrapped))];
        const WZVector3& bPrev = mB[static_cast<size_t>(Step(mB, b, -1, wrapped))];
        // Both neighbours have to lie nearer crosswise. With next and previous at (1,0) and (-1,0)
        // on one list and (-1,1) and (1,1) on the other, the squares are 5 against 1 twice, so the
        // senses are opposite.
        return WZVector3::PlanDistanceSq(aNext, bNext) > WZVector3::PlanDistanceSq(aNext, bPrev) &&
               WZVector3::PlanDistanceSq(aPrev, bPrev) > WZVector3::PlanDistanceSq(aPrev, bNext);
    }

    WZPolygon& mSelf;
    const WZPolygon& mOther;
    std::vector<WZVector3> mA;
    std::vector<WZVector3> mB;
    int mLimit;
    bool mOpposite;
    const WZPolygon& mModel;
    COLORREF mFaceColour;
    bool mMovedA = false;
    bool mMovedB = false;
};

double FacesPerimeter(const Faces& faces)
{
    double sum = 0.0;
    for (const auto& f : faces)
        sum += f->PlanPerimeter();
    return sum;
}

} // namespace

Faces ProportionalFaces(const WZPolygon& driving, const WZPolygon& other, bool fixedPairing, const WZPolygon& model)
{
    Faces faces;
    const std::vector<WZVector3> a = Positions(driving);
    const std::vector<WZVector3> b = Positions(other);
    const int na = static_cast<int>(a.size()), nb = static_cast<int>(b.size());
    if (na < 2 || nb < 1)
        return faces;
    bool forwards = true;
    // Adds up the distances for both directions of the other contour and takes the smaller sum,
    // forwards on a tie. A fixed pairing skips this and runs forwards.
    if (!fixedPairing) {
        double forwardSum = 0.0, backwardSum = 0.0;
        int f = 0, r = nb - 1;
        for (int i = 0; i + 2 < na; ++i) {
            forwardSum += PlanDistance(a[static_cast<size_t>(i)], b[static_cast<size_t>(f)]) +
                          PlanDistance(a[static_cast<size_t>(i + 1)], b[static_cast<size_t>(f)]);
            backwardSum += PlanDistance(a[static_cast<size_t>(i)], b[static_cast<size_t>(r)]) +
                           PlanDistance(a[static_cast<size_t>(i + 1)], b[static_cast<size_t>(r)]);
            if (f < nb - 1) {
                ++f;
                --r;
            }
        }
        forwards = !(forwardSum > backwardSum);
    }
    const bool closed = !driving.IsOpen() && !other.IsOpen();
    // Four driving vertices and two others give 0.5, so t runs 0.5, 1, 1.5, 2: triangle, quad,
    // triangle, quad. The other contour advances when the whole part of t passes k, at most one
    // vertex per edge, so the driving one needs at least as many vertices for the other to be used
    // up.
    const double ratio = static_cast<double>(nb) / na;
    double t = 0.0;
    int k = 0;
    int bi = forwards ? 0 : nb - 1;
    for (int i = 0; i < na; ++i) {
        if (i == na - 1 && !closed)
            break;
        const WZVector3& next = a[static_cast<size_t>((i + 1) % na)];
        auto face = NewFace(model);
        face->AppendPoint(a[static_cast<size_t>(i)]);
        t += ratio;
        if (k == static_cast<int>(t)) {
            face->AppendPoint(next);
            face->AppendPoint(b[static_cast<size_t>(bi)]);
        } else {
            ++k;
            const int after = forwards ? (bi + 1) % nb : (bi + nb - 1) % nb;
            face->AppendPoint(next);
            face->AppendPoint(b[static_cast<size_t>(after)]);
            face->AppendPoint(b[static_cast<size_t>(bi)]);
            bi = after;
        }
        // The order of the corners decides the normal, so the face is turned before its normal is
        // computed.
        face->Reverse();
        face->CopyStyleFrom(&driving);
        face->mBackColor = driving.mBackColor;
        face->RefreshPlanBounds();
        face->UpdateNormal();
        faces.push_back(std::move(face));
    }
    int level = 0, up = 0;
    for (const auto& f : faces) {
        const float* n = f->GetNormal();
        // Counts faces whose normal is steeper than 45 degrees, and how many of those point up.
        if (n[0] * n[0] + n[1] * n[1] < n[2] * n[2]) {
            ++level;
            up += n[2] > 0.0f;
        }
    }
    // If at least two thirds of them point down, the downward faces are turned over: with 9 level
    // faces, 3 up is enough and 4 up is not. Nearly vertical faces are left alone.
    if (level - up >= 2 * up && level - up > 0) {
        for (const auto& f : faces) {
            const float* n = f->GetNormal();
            if (n[2] * n[2] > 0.01f && n[2] < 0.0f)
                f->Reverse();
        }
    }
    return faces;
}

int ExpectedFaceCount(const WZPolygon& a, const WZPolygon& b)
{
    // A strip between open chains of 5 and 4 vertices has 7 triangles. Two closed outlines expect
    // one less, as Run adds the closing face itself, and each coincidence between the ends of open
    // chains removes one triangle.
    int expected = a.GetVertexCount() + b.GetVertexCount() - 2;
    const bool aClosed = a.IsClosedOutline() != 0, bClosed = b.IsClosedOutline() != 0;
    if (aClosed && bClosed)
        return expected - 1;
    if (!aClosed && !bClosed && !a.mVertices.empty() && !b.mVertices.empty()) {
        const WZVector3 ends[2][2] = {{a.mVertices.front().pos, a.mVertices.back().pos},
                                      {b.mVertices.front().pos, b.mVertices.back().pos}};
        for (const WZVector3& p : ends[0]) {
            for (const WZVector3& q : ends[1])
                expected -= WZVector3::CoincidePlan(p, q) ? 1 : 0;
        }
    }
    return expected;
}

// The limits run 4, then 6, and after that 5 if the first attempt made faces or 7 if it made none.
int LookAheadLimit(int attempt, bool firstAttemptMadeFaces)
{
    if (attempt <= 0)
        return 4;
    if (attempt == 1)
        return 6;
    return firstAttemptMadeFaces ? 5 : 7;
}

WalkResult WalkContours(WZPolygon& self, const WZPolygon& other, int limit, bool oppositeSense, bool closing,
                        const WZPolygon& model, COLORREF faceColour)
{
    Walk walk(self, other, limit, oppositeSense, model, faceColour);
    return walk.Run(closing);
}

// Reaching the expected count alone decides first. Otherwise more faces win, and equal counts go
// to the smaller total perimeter, with a tie for the first walk.
bool FirstWalkWins(const Faces& first, const Faces& second, int expected)
{
    const int f = static_cast<int>(first.size()), s = static_cast<int>(second.size());
    if (s < expected && f == expected)
        return true;
    if (f < expected && s == expected)
        return false;
    if (f == s)
        return !(FacesPerimeter(second) < FacesPerimeter(first));
    return f > s;
}

} // namespace qvx::poly
