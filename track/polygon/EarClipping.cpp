/*
 * Cuts an outline into triangles by sliding a window of four neighbouring vertices around it and
 * clipping an ear at one end of the window. ClipEars checks the input size and builds a Clipper
 * for that one call, which reads the caller's vertices in place. Each step tests two candidate
 * ears, writes the chosen one and clears its tip in mAlive, so later neighbour searches and
 * blocking tests pass over it. The walk ends with the last three vertices, or early when a whole
 * turn finds no ear.
 */
#include "track/polygon/EarClipping.h"

#include <array>
#include <cmath>

namespace qvx::poly {

namespace {

struct F3 {
    float x, y, z;
};

// The difference is taken before narrowing to float, so short edges far from the origin keep their
// length.
F3 Sub(const WZVector3& a, const WZVector3& b)
{
    return {static_cast<float>(a.x - b.x), static_cast<float>(a.y - b.y), static_cast<float>(a.z - b.z)};
}

F3 Cross(const F3& a, const F3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(const F3& a, const F3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

class Clipper {
public:
    Clipper(const WZColorVertex* v, int n, const float normal[3], const ClipRules& rules)
        : mV(v), mN(n), mRules(rules), mNormal{normal[0], normal[1], normal[2]}
    {
        // Negating the normal lets an outline that runs the other way round pass the same
        // convexity test.
        if (rules.reversed)
            mNormal = {-mNormal.x, -mNormal.y, -mNormal.z};
        mAlive.fill(0);
        for (int i = 0; i < n; ++i)
            mAlive[static_cast<size_t>(i)] = 1;
    }

    int Run(std::vector<ClipTriangle>& out)
    {
        int ll = mN - 2, l = mN - 1, r0 = 0, r1 = 1;
        // Vertex 0 is the last value r1 reaches in the first turn, so an outline without any ear
        // stops after n windows.
        int marker = 0;
        constexpr int kNone = -1;
        bool forwardLast = false;
        int count = 0;
        if (mN != 3) {
            while (r1 != ll) {
                const bool forward = EarValid(l, r0, r1);
                const bool backward = EarValid(ll, l, r0);
                bool clipForward = forward;
                if (forward && backward) {
                    // p belongs to the corner left at l once r0 is cut, q to the corner left at r0
                    // once l is cut. The smaller value means the wider corner. In a unit square
                    // both are 1, so the tie rule decides and the first cut goes forward.
                    const float p = Dot(Sub(P(ll), P(l)), Sub(P(r1), P(l)));
                    const float q = Dot(Sub(P(ll), P(r0)), Sub(P(r1), P(r0)));
                    clipForward = std::fabs(p - q) >= mRules.tie ? p < q : !forwardLast;
                }
                if (forward || backward) {
                    if (clipForward) {
                        Write(out, l, r0, r1);
                        mAlive[static_cast<size_t>(r0)] = 0;
                        r0 = r1;
                        r1 = Next(r1);
                        forwardLast = true;
                    } else {
                        Write(out, ll, l, r0);
                        mAlive[static_cast<size_t>(l)] = 0;
                        l = ll;
                        ll = Previous(ll);
                        forwardLast = false;
                    }
                    ++count;
                    marker = kNone;
                    continue;
                }
                // The first failing window after a cut is remembered by its r1. Meeting the same
                // r1 again without a cut in between means every window has failed.
                if (marker == kNone)
                    marker = r1;
                else if (marker == r1)
                    return count;
                ll = l;
                l = r0;
                r0 = r1;
                r1 = Next(r1);
            }
        }
        // Here r1 equals ll, so just l, r0 and r1 are left, and they are written without an ear
        // test.
        Write(out, l, r0, r1);
        return count + 1;
    }

private:
    const WZVector3& P(int i) const { return mV[i].pos; }

    int Next(int i) const
    {
        // The loop ends because the walk keeps at least three vertices alive.
        do
            i = i + 1 < mN ? i + 1 : 0;
        while (!mAlive[static_cast<size_t>(i)]);
        return i;
    }

    int Previous(int i) const
    {
        do
            i = i > 0 ? i - 1 : mN - 1;
        while (!mAlive[static_cast<size_t>(i)]);
        return i;
    }

    // The ear a-b-c with its tip at b: convex, and no other alive vertex inside or on its edges.
    bool EarValid(int a, int b, int c) const
    {
        const F3 k1 = Cross(mNormal, Sub(P(a), P(c)));
        // With normal (0,0,1) and corners (0,0), (1,0), (1,1) the value is 1, so a left turn is
        // convex.
        if (!(Dot(Sub(P(b), P(c)), k1) > mRules.convex))
            return false;
        const F3 k2 = Cross(mNormal, Sub(P(b), P(a)));
        const F3 k3 = Cross(mNormal, Sub(P(c), P(b)));
        const F3 fa = Float(P(a)), fb = Float(P(b)), fc = Float(P(c));
        for (int i = 0; i < mN; ++i) {
            if (!mAlive[static_cast<size_t>(i)] || i == a || i == b || i == c)
                continue;
            const F3 v = Float(P(i));
            // The default limit lies just below zero, so a vertex on an edge blocks the ear too.
            if (Dot(Minus(v, fc), k1) > mRules.block && Dot(Minus(v, fa), k2) > mRules.block &&
                Dot(Minus(v, fb), k3) > mRules.block)
                return false;
        }
        return true;
    }

    static F3 Float(const WZVector3& p)
    {
        return {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
    }

    static F3 Minus(const F3& a, const F3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

    void Write(std::vector<ClipTriangle>& out, int a, int b, int c) const
    {
        out.push_back(mRules.reversed ? ClipTriangle{c, b, a} : ClipTriangle{a, b, c});
    }

    const WZColorVertex* mV;
    int mN;
    ClipRules mRules;
    F3 mNormal;
    std::array<unsigned char, kClipBuffer> mAlive;
};

} // namespace

int ClipEars(const WZColorVertex* vertices, int n, const float normal[3], const ClipRules& rules,
             std::vector<ClipTriangle>& out)
{
    if (vertices == nullptr || n < 3 || n >= kClipBuffer)
        return 0;
    Clipper clipper(vertices, n, normal, rules);
    return clipper.Run(out);
}

} // namespace qvx::poly
