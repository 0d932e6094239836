// The group operations on polygons: subgroups of connected faces, faces turned outward from the
// centre, lumber solids of profile lines, tessellation and groups filled from loaded models. The
// group reaches them through the interface this file registers.

#include "codecs/LoadedModel.h"
#include "document/CDocInfo.h"
#include "objects/GroupPolygonOperations.h"
#include "objects/WZGroup.h"
#include "preferences/CWZPreferences.h"
#include "track/TrackDocument.h"
#include "track/line/WZLine.h"
#include "track/polygon/GroupPolygonOps.h"
#include "track/polygon/WZPolygon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace {


// A polygon's box in world coordinates, widened by the tolerance of shared vertices.
struct Box {
    // The corners start inverted, so the first vertex sets both. A box without vertices stays
    // inverted and touches nothing.
    WZVector3 low{1e300, 1e300, 1e300};
    WZVector3 high{-1e300, -1e300, -1e300};
    bool Touches(const Box& o) const
    {
        return !(o.low.x > high.x || low.x > o.high.x || o.low.y > high.y || low.y > o.high.y || o.low.z > high.z ||
                 low.z > o.high.z);
    }
    void Grow(const Box& o)
    {
        low = WZVector3(std::min(low.x, o.low.x), std::min(low.y, o.low.y), std::min(low.z, o.low.z));
        high = WZVector3(std::max(high.x, o.high.x), std::max(high.y, o.high.y), std::max(high.z, o.high.z));
    }
};

Box BoxOf(const WZPolygon& p)
{
    Box b;
    for (const WZColorVertex& v : p.mVertices) {
        b.low = WZVector3(std::min(b.low.x, v.pos.x), std::min(b.low.y, v.pos.y), std::min(b.low.z, v.pos.z));
        b.high = WZVector3(std::max(b.high.x, v.pos.x), std::max(b.high.y, v.pos.y), std::max(b.high.z, v.pos.z));
    }
    // Both boxes are widened, so faces up to 0.0002 apart along an axis still count as touching.
    const WZVector3 widen(1e-4, 1e-4, 1e-4);
    b.low -= widen;
    b.high += widen;
    return b;
}

// Shared edges count as intersecting, and so do rectangles without width or height, which the
// Windows IntersectRect treats as empty. A face seen edge-on therefore still takes part.
bool RectsIntersect(const RECT& a, const RECT& b)
{
    return !(a.right < b.left || b.right < a.left || a.bottom < b.top || b.bottom < a.top);
}

RECT Union(const RECT& a, const RECT& b)
{
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// A face without area gets straight up instead of a division by zero.
WZVector3 UnitNormal(const WZPolygon& p)
{
    const WZVector3 n = p.NormalVector();
    const double l = n.Length();
    return l > 0.0 ? n * (1.0 / l) : WZVector3(0.0, 0.0, 1.0);
}

// Whether the other polygon, lying in this one's plane, covers a probe point of it: faces that lie
// over each other. Faces meeting at an angle only touch along an edge and do not overlap.
bool LiesOver(const WZPolygon& a, const WZPolygon& b)
{
    const WZVector3 n = UnitNormal(b);
    if (b.mVertices.empty())
        return false;
    const WZVector3 origin = b.mVertices.front().pos;
    WZVector3 s, e;
    for (int i = 0; i < a.SegmentCount(); ++i) {
        a.GetSegment(i, s, e);
        // The probe is moved off the outline, since a point on a shared edge would make mere
        // neighbours look like overlapping faces. For a segment from (0,0) to (10,0) and an anchor
        // at (5,5), start is (2,0) and the probe is (2.6,1).
        const WZVector3 start = s + (e - s) * 0.2;
        const WZVector3 probe = start + (a.mAnchor - start) * 0.2;
        // One probe that is both in the plane of b and inside its outline is enough. Only probes
        // of a are tried against b, not the reverse.
        if (std::fabs(WZVector3::Dot(probe - origin, n)) < 1e-6 && b.ContainsPoint3D(probe))
            return true;
    }
    return false;
}

// Only unlinks the member; the object lives on, and the caller must hand it to another group or
// delete it.
void RemoveMember(WZGroup& group, WZObject* member)
{
    CObList& members = group.Members();
    if (POSITION at = members.Find(member))
        members.RemoveAt(at);
}

void Report(IDocumentModel* doc, qvx::IProgress* progress, const CString& text)
{
    if (doc != nullptr)
        doc->Services().ShowStatusText(text, -5000);
    if (progress != nullptr)
        progress->SetSubMessage(text);
}

bool Cancelled(const qvx::IProgress* progress)
{
    return progress != nullptr && progress->IsCancelled();
}

// Returns a snapshot of the direct child groups, from the members and from the attached objects.
// Callers can change the member list while they walk the result; deeper levels are reached by
// their own recursion.
std::vector<WZGroup*> NestedGroups(WZGroup& group)
{
    std::vector<WZGroup*> groups;
    for (POSITION pos = group.Members().GetHeadPosition(); pos != nullptr;) {
        if (auto* g = dynamic_cast<WZGroup*>(group.Members().GetNext(pos)))
            groups.push_back(g);
    }
    if (group.mAttachedObjects != nullptr) {
        for (POSITION pos = group.mAttachedObjects->GetHeadPosition(); pos != nullptr;) {
            if (auto* g = dynamic_cast<WZGroup*>(group.mAttachedObjects->GetNext(pos)))
                groups.push_back(g);
        }
    }
    return groups;
}

WZVector3 BoxCentre(const WZGroup& group)
{
    WZVector3 low, high;
    group.GetMinCorner(low);
    group.GetMaxCorner(high);
    return (low + high) * 0.5;
}

// A box corner polygon of the solid's faces, in the group's document and layer.
WZPolygon* NewFace(WZGroup& group, const std::array<WZVector3, 4>& corners)
{
    auto* face = new WZPolygon(group.mDoc);
    face->mLayer = group.mLayer;
    face->mColor = group.mColor;
    face->mBackColor = group.mFillColor;
    for (const WZVector3& c : corners)
        face->AppendPoint(c, group.mColor);
    // The normal depends on the corners, so it is computed after all four are in. The face belongs
    // to the caller until it is added to a group.
    face->UpdateNormal();
    return face;
}

// Three or fewer vertices always share a plane. Larger polygons are measured against the plane
// through their first vertex.
bool IsFlat(const WZPolygon& p)
{
    if (p.mVertices.size() < 4)
        return true;
    const WZVector3 n = p.ComputeNormalOf(p.GetVertexCount());
    const WZVector3& o = p.mVertices.front().pos;
    return std::all_of(p.mVertices.begin(), p.mVertices.end(),
                       [&](const WZColorVertex& v) { return std::fabs(WZVector3::Dot(v.pos - o, n)) < 1e-9; });
}

// Keeps no data of its own: everything lives in the groups passed in, so one instance can serve
// all of them and its methods can call themselves for nested groups.
class PolygonGroupOperations : public qvx::IGroupPolygonOperations {
public:
    // Splits the direct polygons of a group into pieces connected by shared vertices. An angle
    // from zero up, in radians, also limits the bend between neighbours; values between -5 and 0
    // ask for adjacency alone; values below -5 count the pieces without making groups for them.
    // The answer includes the pieces found in nested groups.
    int BuildSubgroups(WZGroup& group, double angle, qvx::IProgress* progress, bool topLevel) override
    {
        // OrientFacesFromCentre later measures its faces from this point, so it is set even when
        // no subgroup results.
        group.SetReferencePoint(BoxCentre(group));
        CString message;
        if (angle >= 0.0)
            message.Format("Building subgroups, limiting angle %.1lf degrees...", angle * 180.0 / qvx::kPi);
        else if (angle >= -5.0)
            message = "Building subgroups from adjacent polygons...";
        else
            message = "Checking for adequate subgrouping...";
        if (topLevel && progress != nullptr) {
            progress->SetMessage(message);
            progress->SetTotal(group.CountPolygons());
            progress->Update(0);
        }
        int count = 0;
        // Existing nested groups are handled before new ones are added, so the subgroups made
        // below are not split again in the same call.
        for (WZGroup* nested : NestedGroups(group)) {
            if (Cancelled(progress))
                break;
            count += nested->BuildSubgroups(angle, 0, progress, FALSE);
            Report(group.mDoc, progress, Counted(count));
        }
        std::vector<WZPolygon*> small, faces;
        // The polygons are collected first and moved later, because removing members during the
        // walk would disturb the list position.
        for (POSITION pos = group.Members().GetHeadPosition(); pos != nullptr && !Cancelled(progress);) {
            auto* p = dynamic_cast<WZPolygon*>(group.Members().GetNext(pos));
            if (p == nullptr || p->GetKind() != qvx::kKindPolygon)
                continue;
            (p->GetVertexCount() < 3 ? small : faces).push_back(p);
        }
        int steps = 0;
        // Polygons with fewer than three vertices have no plane to compare. They move together
        // into one holder group, which is not part of the returned count.
        if (!small.empty()) {
            auto* holder = NewGroup(group);
            for (WZPolygon* p : small) {
                RemoveMember(group, p);
                holder->AddMember(p);
            }
            holder->RefreshPlanBounds();
            group.AddMember(holder);
            steps += static_cast<int>(small.size());
            if (progress != nullptr)
                progress->Update(steps);
        }
        const bool counting = angle < -5.0;
        const bool angleTest = angle >= 0.0 || angle <= -5.0;
        // Comparing cosines avoids an arc cosine for each pair. An angle of 30 degrees gives
        // 0.866: normals 20 degrees apart (0.940) may join, normals 40 degrees apart (0.766) may
        // not.
        const double limit = std::cos(std::fabs(angle));
        // Numbers the pieces of this group alone, while count also carries those of nested groups.
        int own = 0;
        // Faces that share vertices have touching boxes: a cheap test before any vertex test.
        std::unordered_map<const WZPolygon*, Box> boxes;
        for (const WZPolygon* f : faces)
            boxes[f] = BoxOf(*f);
        std::vector<WZPolygon*> remaining = faces;
        // Each turn takes the first remaining face as a seed and grows it as far as it goes; what
        // did not join is left for the next turn. The seed always leaves the list, so the loop
        // ends.
        while (!remaining.empty() && !Cancelled(progress)) {
            std::vector<WZPolygon*> piece{remaining.front()};
            RECT r = remaining.front()->GetScreenRect();
            Box pieceBox = boxes[remaining.front()];
            // The lambda refers to piece, r and pieceBox themselves, so every face that joins
            // widens the test for the next one.
            const auto joins = [&](WZPolygon* f) {
                if (!RectsIntersect(f->GetScreenRect(), r) || !pieceBox.Touches(boxes[f]))
                    return false;
                // The tests run from cheap to costly. A face lying over a member is refused by
                // that member even when they share vertices, but another member can still accept
                // it. The absolute value makes the angle test independent of which way the faces
                // look, as they may not be oriented yet.
                for (WZPolygon* m : piece) {
                    if (RectsIntersect(f->GetScreenRect(), m->GetScreenRect()) && boxes[m].Touches(boxes[f]) &&
                        m->SharesVerticesWith(*f) &&
                        !LiesOver(*m, *f) &&
                        (!angleTest || std::fabs(WZVector3::Dot(UnitNormal(*m), UnitNormal(*f))) > limit))
                        return true;
                }
                return false;
            };
            std::vector<WZPolygon*> aside(remaining.begin() + 1, remaining.end());
            // A face refused early can touch one that joined later, so the passes repeat until
            // nothing is added. With A as seed and the order C, B, where C touches only B, the
            // first pass takes B and the second takes C.
            for (bool grew = true; grew;) {
                grew = false;
                std::vector<WZPolygon*> next;
                for (WZPolygon* f : aside) {
                    if (joins(f)) {
                        piece.push_back(f);
                        r = Union(r, f->GetScreenRect());
                        pieceBox.Grow(boxes[f]);
                        grew = true;
                        if (progress != nullptr)
                            progress->Update(++steps);
                    } else {
                        next.push_back(f);
                    }
                }
                aside = std::move(next);
            }
            remaining = std::move(aside);
            const int m = static_cast<int>(piece.size());
            // A single face stays directly in the group. So does a piece as large as the whole
            // member list, since its subgroup would merely repeat the parent: six connected faces
            // and nothing else stay as they are, but with one more member beside them they become
            // a subgroup.
            if (m == 1 || m >= group.Members().GetCount()) {
                if (progress != nullptr)
                    progress->Update(++steps);
                continue;
            }
            if (!counting) {
                auto* sub = NewGroup(group);
                sub->mColor = group.mColor;
                sub->mFillColor = group.mFillColor;
                CString name;
                // The second piece of a group named Roof is called Roof.002.
                name.Format("%s.%03d", static_cast<const char*>(group.GetNameRef()), own + 1);
                sub->SetName(name);
                // Each face leaves the old list before it enters the new one, so it is never a
                // member of both groups.
                for (WZPolygon* f : piece) {
                    RemoveMember(group, f);
                    sub->AddMember(f);
                }
                sub->RefreshPlanBounds();
                // The piece gets its own centre, from which its faces can be judged inside or
                // outside.
                sub->SetReferencePoint(BoxCentre(*sub));
                group.AddMember(sub);
            }
            ++own;
            ++count;
            Report(group.mDoc, progress, Counted(count));
            if (progress != nullptr)
                progress->Update(++steps);
        }
        if (topLevel)
            group.RefreshPlanBounds();
        return count;
    }

    void HarmonizeFaces(WZGroup& group, qvx::IProgress* progress, int* changed, int* steps, bool flatten,
                        bool copy) override
    {
        // Without a copy, the regrouping done for the orientation stays in the group itself.
        if (!copy) {
            OrientFacesFromCentre(group, group, progress, changed, steps);
            return;
        }
        // The copy can be regrouped freely while the original keeps its structure; only the flips
        // are carried back, through the face numbers. The pointer frees the copy at the end.
        std::unique_ptr<WZGroup> twin(static_cast<WZGroup*>(group.CreateSame()));
        // Subgroups are built just for a group without a parent, so the copy has to be detached
        // first.
        twin->SetParent(nullptr);
        OrientFacesFromCentre(*twin, group, progress, changed, steps);
        if (!flatten)
            return;
        CObList polygons;
        group.CollectPolygons(polygons, TRUE);
        if (progress != nullptr)
            progress->SetMessage(group.GetNameRef());
        // The second pass puts copies of all faces side by side in one group, so connected pieces
        // can form across the borders of the former subgroups. The copies are taken after the
        // first pass and start from its corrections.
        WZGroup flat(group.mDoc);
        for (POSITION pos = polygons.GetHeadPosition(); pos != nullptr;)
            flat.AddMember(static_cast<WZObject*>(polygons.GetNext(pos))->CreateSame());
        flat.RefreshPlanBounds();
        OrientFacesFromCentre(flat, group, progress, changed, steps);
    }

    void OrientFacesFromCentre(WZGroup& group, WZGroup& reference, qvx::IProgress* progress, int* changed,
                               int* steps) override
    {
        // Separate bodies need separate centres, so the top group is first split by adjacency
        // alone. The recursion below meets groups with a parent and does not split them again.
        if (group.GetParent() == nullptr)
            BuildSubgroups(group, -1.0, progress, false);
        double shortest = 0.0;
        bool any = false;
        for (POSITION pos = group.Members().GetHeadPosition(); pos != nullptr;) {
            const auto* f = dynamic_cast<const WZPolygon*>(group.Members().GetNext(pos));
            if (f == nullptr || f->GetVertexCount() < 3 || f->IsLineOnly())
                continue;
            const double l = f->ShortestSegmentLength();
            shortest = any ? std::min(shortest, l) : l;
            any = true;
        }
        // The tolerance follows the size of the faces: a shortest segment of 0.5 gives 0.005.
        // Below it the centre counts as lying in the plane of the face.
        const double e = 0.01 * shortest;
        for (POSITION pos = group.Members().GetHeadPosition(); pos != nullptr;) {
            auto* f = dynamic_cast<WZPolygon*>(group.Members().GetNext(pos));
            if (f == nullptr || f->GetVertexCount() < 3 || f->IsLineOnly())
                continue;
            const WZVector3 u = UnitNormal(*f);
            const double d0 = WZVector3::Dot(u, f->mVertices.front().pos);
            WZVector3 c = *group.GetReferencePointRef();
            // The signed distance from the face's plane to the centre; a positive value means the
            // face looks at the centre. With the centre at height 0, a face at height 2 looking up
            // gives -2 and stays, and looking down gives 2 and is flipped.
            double s = WZVector3::Dot(u, c) - d0;
            // A flat piece has its own centre in its plane, which tells nothing, so the centres of
            // the enclosing groups are tried from the inside out.
            for (WZGroup* parent = group.GetParent(); std::fabs(s) < e && parent != nullptr;
                 parent = parent->GetParent()) {
                c = *parent->GetReferencePointRef();
                s = WZVector3::Dot(u, c) - d0;
            }
            if (std::fabs(s) < e) {
                // When no centre helps, a point one unit away on each axis decides. It lies lower
                // than the centre, so a horizontal face ends up looking upwards.
                const WZVector3 shifted(c.x + (c.x > 0.0 ? 1.0 : -1.0), c.y + (c.y > 0.0 ? -1.0 : 1.0), c.z - 1.0);
                s = WZVector3::Dot(u, shifted) - d0;
            }
            if (s > 0.0) {
                f->FlipFace();
                auto* twin = dynamic_cast<WZPolygon*>(reference.FindByNumber(f->GetNumber()));
                // When group and reference are the same, the lookup can return the face just
                // flipped, and a second flip would undo the first.
                if (twin != nullptr && twin != f)
                    twin->FlipFace();
                if (changed != nullptr)
                    ++*changed;
            }
            if (steps != nullptr) {
                if (*steps % 16 == 0 && changed != nullptr)
                    qvx::poly::ShowChangedFaces(group, *changed);
                ++*steps;
                if (progress != nullptr)
                    progress->Update(*steps);
            }
        }
        // This list is taken only now, so it includes the subgroups built at the top of this call.
        for (WZGroup* nested : NestedGroups(group))
            OrientFacesFromCentre(*nested, reference, progress, changed, steps);
    }

    void OrientFacesByRays(WZGroup& group, WZGroup& reference, qvx::IProgress* progress, int* changed, int* steps,
                           bool alongNormals) override
    {
        qvx::poly::OrientFacesByRays(group, reference, progress, changed, steps, alongNormals);
    }

    // Builds the solid in a local frame, with the line along x from 0 to its length and the
    // section centred on y and z. Place then moves it onto the line. The former contents of the
    // group are discarded, but an object that is not a line, or a document in 3D mode, leaves the
    // group untouched.
    void BuildLumberSolid(WZGroup& group, WZObject& object, bool flange, int sides, double endSize) override
    {
        auto* line = dynamic_cast<WZLine*>(&object);
        if (line == nullptr || (group.mDoc != nullptr && group.mDoc->mIn3DMode))
            return;
        const int style = line->GetStyleIndex();
        group.DeleteContents();
        group.mColor = line->mColor;
        group.mFillColor = line->GetFillColor();
        group.mStyle = static_cast<BYTE>(style);
        group.mLayer = line->mLayer != nullptr ? line->mLayer
                                               : (group.mDoc != nullptr ? group.mDoc->mCurrentLayer : nullptr);
        // w is measured along y and h along z. Styles 17 to 20 replace both when the document
        // supplies a section for them.
        double w = line->GetSolidWidth();
        double h = line->GetSolidDepth();
        const IDocumentModel* doc = qvx::track::TrackDocumentOf(group.mDoc);
        const bool girder = style >= 17 && style <= 20;
        if (const std::optional<WZVector3> section = girder && doc != nullptr ? doc->StyleSection(style, flange)
                                                                             : std::nullopt) {
            w = section->x;
            h = section->y;
        }
        const double length = line->Length3D();
        const bool prism = (style >= 21 && style <= 23) || sides > 4;
        if (prism) {
            // Without a number of sides the round styles get 16 and keep the same radius at both
            // ends. With one, endSize is the radius at the far end, so the solid can taper.
            const int m = sides > 0 ? sides : 16;
            const double r0 = w / 2.0;
            const double r1 = sides > 0 ? endSize : r0;
            std::vector<WZVector3> startCap, endCap;
            const auto at = [&](double x, double r, int k) {
                // The remainder brings the last side back to exactly the first corner. An angle of
                // a full turn would give slightly different coordinates and leave the ring not
                // quite closed. With 16 sides, k = 4 is a quarter turn and gives (x, 0, r).
                const double a = (k % m) * 6.283185307179586 / m;
                return WZVector3(x, r * std::cos(a), r * std::sin(a));
            };
            for (int k = 0; k < m; ++k) {
                startCap.push_back(at(0.0, r0, k));
                endCap.push_back(at(length, r1, k));
                WZPolygon* side = NewFace(group, {at(0.0, r0, k), at(0.0, r0, k + 1), at(length, r1, k + 1),
                                                  at(length, r1, k)});
                side->SetSmoothShaded(TRUE);
                group.AddMember(side);
            }
            auto* first = new WZPolygon(group.mDoc);
            auto* last = new WZPolygon(group.mDoc);
            for (size_t k = 0; k < startCap.size(); ++k) {
                first->AppendPoint(startCap[k], group.mColor);
                last->AppendPoint(endCap[k], group.mColor);
            }
            for (WZPolygon* cap : {first, last}) {
                cap->mLayer = group.mLayer;
                cap->mColor = group.mColor;
                cap->UpdateNormal();
            }
            // Both caps list their corners in the same sense around x, which suits the far end;
            // the cap at the start has to look the opposite way.
            first->FlipFace();
            group.AddMember(first);
            group.AddMember(last);
        } else {
            if (sides >= 1 && sides <= 4) {
                const double width = line->GetSolidWidth(), depth = line->GetSolidDepth();
                w = endSize * 1.4142135623730951;
                h = depth > 0.0 ? endSize * endSize * width / depth : h;
            }
            const double y0 = -w / 2.0, y1 = w / 2.0, z0 = -h / 2.0, z1 = h / 2.0;
            const auto p = [&](double x, double y, double z) { return WZVector3(x, y, z); };
            const double l = length;
            // The corners run so that, by the right-hand rule, every face points away from the
            // middle of the box. Changing the order within one row would turn that face inward.
            const std::array<WZVector3, 4> faces[6] = {
                {{p(0, y0, z0), p(0, y0, z1), p(0, y1, z1), p(0, y1, z0)}},
                {{p(l, y0, z0), p(l, y1, z0), p(l, y1, z1), p(l, y0, z1)}},
                {{p(0, y0, z0), p(l, y0, z0), p(l, y0, z1), p(0, y0, z1)}},
                {{p(0, y1, z0), p(0, y1, z1), p(l, y1, z1), p(l, y1, z0)}},
                {{p(0, y0, z0), p(0, y1, z0), p(l, y1, z0), p(l, y0, z0)}},
                {{p(0, y0, z1), p(l, y0, z1), p(l, y1, z1), p(0, y1, z1)}},
            };
            for (const auto& corners : faces)
                group.AddMember(NewFace(group, corners));
        }
        // A girder gets a second solid on top, built by the same method along a local line of
        // equal length. The call passes flange as true, so it cannot recurse again. It is added
        // before Place, in the frame of the main body.
        if (girder && !flange && doc != nullptr) {
            const WZVector3 extra = doc->StyleSection(style, true).value_or(WZVector3());
            const double wf = extra.x, hf = extra.y;
            WZLine local(WZVector3(), WZVector3(length, 0.0, 0.0), nullptr);
            local.mStyle = static_cast<BYTE>(style);
            // The quarter turn brings the width of the flange upright and its depth across, which
            // is why wf appears in the height below and hf in the sideways shift.
            local.mRotation = 1.5707963705062866f;
            auto* top = new WZGroup(group.mDoc);
            BuildLumberSolid(*top, local, true, 0, 0.0);
            // The lift puts the flange on the upper side of the body: with h = 0.4 and wf = 0.1 it
            // is 0.25, so the flange reaches from 0.2 to 0.3. With girder1 set, the shift makes
            // the lower y edges of both parts line up at -w / 2.
            top->Translate(WZVector3(0.0, qvx::track::SettingsOf(doc).girder1 ? hf / 2.0 - w / 2.0 : 0.0, h / 2.0 + wf / 2.0));
            group.AddMember(top);
        }
        // These styles rest on the line instead of being centred on it. The lift comes before
        // Place, so it follows the roll and slope of the line.
        if (style >= 24 && style <= 31 && sides == 0)
            group.Translate(WZVector3(0.0, 0.0, h / 2.0));
        group.SetContourSheet(TRUE);
        Place(group, *line);
        group.RefreshPlanBounds();
    }

    void Tessellate(WZGroup& group, int flag) override
    {
        // The polygons to cut are gathered first, since the pieces are added to the same list that
        // is being walked.
        std::vector<WZPolygon*> cut;
        for (POSITION pos = group.Members().GetHeadPosition(); pos != nullptr;) {
            WZObject* o = static_cast<WZObject*>(group.Members().GetNext(pos));
            if (auto* nested = dynamic_cast<WZGroup*>(o)) {
                Tessellate(*nested, flag);
                continue;
            }
            auto* p = dynamic_cast<WZPolygon*>(o);
            if (p == nullptr || p->GetKind() != qvx::kKindPolygon || p->GetVertexCount() < 4 || p->IsLineOnly())
                continue;
            // Flag 0 cuts every polygon with four or more vertices. Any other value spares flat
            // quadrilaterals.
            if (flag == 0 || !IsFlat(*p) || p->GetVertexCount() > 4)
                cut.push_back(p);
        }
        for (WZPolygon* p : cut) {
            std::vector<PolygonTriangle> triangles;
            // A polygon that yields no triangles stays in the group unchanged.
            if (p->Triangulate(triangles, nullptr, 3) == 0)
                continue;
            for (const PolygonTriangle& t : triangles) {
                // Each piece starts as a copy of the polygon, so it takes over its attributes, and
                // then receives just its three vertices. The pointer holds the piece until the
                // group takes it.
                std::unique_ptr<WZPolygon> piece(static_cast<WZPolygon*>(p->CreateSame()));
                piece->ClearVertices();
                for (const auto i : t.v)
                    piece->AppendVertex(p->mVertices[i]);
                if (group.mDoc != nullptr)
                    group.mDoc->AssignObjectNumber(piece.get(), FALSE, nullptr);
                piece->UpdateNormal();
                piece->RefreshPlanBounds();
                group.AddMember(piece.release());
            }
            // The polygon is unlinked before it is deleted, otherwise the list would keep a
            // dangling pointer. This comes after the loop, because the pieces copy from it.
            RemoveMember(group, p);
            delete p;
        }
        // Among the attached objects only groups are entered; polygons attached directly stay
        // whole.
        if (group.mAttachedObjects != nullptr) {
            for (POSITION pos = group.mAttachedObjects->GetHeadPosition(); pos != nullptr;) {
                if (auto* nested = dynamic_cast<WZGroup*>(group.mAttachedObjects->GetNext(pos)))
                    Tessellate(*nested, flag);
            }
        }
    }

    void AppendTriangles(WZGroup& group, std::vector<SurfaceTriangleRecord>& out) override
    {
        CObList polygons;
        group.CollectPolygons(polygons, FALSE);
        // The records are appended, so the index starts at the number already in out.
        int index = static_cast<int>(out.size());
        for (POSITION pos = polygons.GetHeadPosition(); pos != nullptr;)
            if (auto* p = dynamic_cast<WZPolygon*>(static_cast<WZObject*>(polygons.GetNext(pos))))
                p->BuildTriangleRecords(out, index, FALSE);
    }

    void FillFromModel(WZGroup& group, const qvx::LoadedModel& model) override
    {
        for (const qvx::LoadedModel::Object& object : model.objects) {
            // Each object of the model becomes its own named subgroup. The pointer frees it again
            // if none of its faces could be used.
            auto holder = std::make_unique<WZGroup>(group.mDoc);
            holder->SetName(CString(object.name.c_str()));
            // One colour can serve the whole object only if it has a single material and that
            // index exists in the model's table.
            const bool coloured = model.hasMaterials && !object.perFaceMaterials && object.material >= 0 &&
                                  static_cast<size_t>(object.material) < model.materials.size();
            const int n = static_cast<int>(object.vertices.size());
            for (const qvx::LoadedModel::Face& face : object.faces) {
                // Faces that name corners the model does not have are damage and are left out.
                if (std::any_of(std::begin(face.corners), std::end(face.corners),
                                [&](int i) { return i < 0 || i >= n; }))
                    continue;
                auto* p = new WZPolygon(group.mDoc);
                p->mLayer = group.mLayer;
                // The change of axes below is a pure rotation and keeps the winding, so it is this
                // reversed order that turns the face round.
                for (const int c : {face.corners[2], face.corners[1], face.corners[0]}) {
                    const WZVector3f& v = object.vertices[static_cast<size_t>(c)];
                    // Turns a model whose y axis points up into one whose z axis does: (1, 2, 3)
                    // becomes (1, -3, 2).
                    p->AppendPoint(WZVector3(v.x, -v.z, v.y));
                }
                if (coloured) {
                    const qvx::LoadedModel::Material& m = model.materials[static_cast<size_t>(object.material)];
                    p->SetColor(RGB(m.red, m.green, m.blue));
                    p->mFillColor = RGB(m.red, m.green, m.blue);
                }
                p->UpdateNormal();
                p->RefreshPlanBounds();
                holder->AddMember(p);
            }
            if (!holder->Members().IsEmpty())
                group.AddMember(holder.release());
        }
        group.SetContourSheet(TRUE);
        group.RefreshPlanBounds();
    }

private:
    static CString Counted(int count)
    {
        CString text;
        text.Format("%d new subgroups", count);
        return text;
    }

    static WZGroup* NewGroup(WZGroup& group)
    {
        auto* made = new WZGroup(group.mDoc);
        made->mLayer = group.mLayer;
        if (group.mDoc != nullptr)
            group.mDoc->AssignObjectNumber(made, FALSE, nullptr);
        return made;
    }

    // Moves the solid from the local frame onto the line: roll, slope, heading, then the start.
    static void Place(WZGroup& group, const WZLine& line)
    {
        const double roll = line.mRotation;
        const double slope = line.GetGradeAngle();
        // A vertical line has no direction in plan. A plan length below 1e-8 counts as vertical,
        // and the heading is then set to zero.
        const bool vertical = (line.mEnd - line.mStart).PlanLengthSq() < 1e-16;
        const double heading = vertical ? 0.0 : line.GetHeading();
        const auto place = [&](WZVector3 p) {
            // The roll turns about x and must come first, while the solid still lies along that
            // axis.
            if (roll != 0.0)
                p = WZVector3(p.x, p.y * std::cos(roll) - p.z * std::sin(roll), p.y * std::sin(roll) + p.z * std::cos(roll));
            // The slope lifts the far end about y: at 90 degrees the point (5, 0, 0) becomes (0,
            // 0, 5).
            p = WZVector3(p.x * std::cos(slope) - p.z * std::sin(slope), p.y, p.x * std::sin(slope) + p.z * std::cos(slope));
            p = WZVector3(p.x * std::cos(heading) - p.y * std::sin(heading), p.x * std::sin(heading) + p.y * std::cos(heading),
                          p.z);
            // The start is added last, because the three rotations all turn about the origin.
            return p + line.mStart;
        };
        CObList polygons;
        group.CollectPolygons(polygons, TRUE);
        for (POSITION pos = polygons.GetHeadPosition(); pos != nullptr;) {
            auto* p = static_cast<WZPolygon*>(polygons.GetNext(pos));
            for (WZColorVertex& v : p->mVertices)
                v.pos = place(v.pos);
            // Only the vertices were moved, so the normal and the bounds have to be derived again
            // for each face.
            p->UpdateNormal();
            p->RefreshPlanBounds();
        }
    }
};

} // namespace

// Zero takes the plural, and a group without a document shows nothing.
void qvx::poly::ShowChangedFaces(const WZGroup& group, int changed)
{
    CString text;
    text.Format(changed == 1 ? "%d face changed" : "%d faces changed", changed);
    if (group.mDoc != nullptr)
        group.mDoc->Services().ShowStatusText(text, -5000);
}

qvx::IGroupPolygonOperations& qvx::poly::GroupOperations()
{
    // Created on the first call and shared by all callers for the rest of the program.
    static PolygonGroupOperations operations;
    return operations;
}
