#pragma once
// What the document's editing services and the group-wide operations ask of object classes that
// come later (track pieces, polygons, splines, lines with lumber). A class answers by deriving from
// the interface; an object that does not gives the neutral answer (no ends to link, no segments, no
// spline, no solid), so the services run on any document.

#include "foundation/WZVector3.h"
#include "platform/core/Afx.h"

class CDC;
class CDrawContext;
class WZObject;

namespace qvx {

// The ends of a piece of track and the pieces they join. Links are pointers valid until the next
// relinking; index 1 is the end point, any other the start point.
class ITrackEnds {
public:
    virtual ~ITrackEnds() = default;
    virtual int CountEnds() const { return 2; }
    virtual WZVector3 GetEndPointAt(int index) const = 0;
    virtual WZObject* GetLinkAt(int index) const = 0;
    virtual void SetLinkAt(int index, WZObject* object) = 0;
    // After every link was cleared.
    virtual void LinksReset() {}
    // Joins other pieces whatever the angle between the ends.
    virtual bool LinksAtAnyAngle() const { return false; }
    // The end-cap mark the 3D track body closes ballast and roadbed at.
    virtual void SetConnectedFlag(bool on) = 0;
};

// The edges of a polygon, in order.
class IPolygonEdges {
public:
    virtual ~IPolygonEdges() = default;
    virtual int SegmentCount() const = 0;
    virtual void GetSegment(int index, WZVector3& start, WZVector3& end) const = 0;
    // A new spline of the polygon's outline (rounded or cubic curves), or null.
    virtual WZObject* MakeSpline(bool cubic) const { return nullptr; }
};

// Vertex edits of polygons; groups pass them on to their members.
class IVertexEdits {
public:
    virtual ~IVertexEdits() = default;
    // Drops the vertices that lie on the line through their neighbours.
    virtual void RemoveCollinearVertices() = 0;
    // Adds vertices so that no segment is longer than distance (> 0); answers how many were added.
    virtual int InterpolateVertices(double distance) = 0;
    // Moves the inner vertices of contour lines up or down by a random amount: at most between from
    // the height each had, within minimum .. maximum of it.
    virtual void RandomizeHeights(double maximum, double minimum, double between) = 0;
};

// The vertex commands of the plan view's edit pop-up and the Delete key on an object held in a
// handle edit: a vertex added at p, or the vertices whose handles are selected removed.
class IVertexCommands {
public:
    static constexpr int kAddVertex = 34889;
    static constexpr int kDeleteVertices = 34890;
    virtual ~IVertexCommands() = default;
    // 0 when the code was carried out, else the code less kDeleteVertices.
    virtual int HandleCommand(const CDrawContext& view, CDC* dc, int code, const WZVector3& p) = 0;
};

// A line drawn as lumber: its solid as a new group, or null when it is no wood line.
class IWoodLine {
public:
    virtual ~IWoodLine() = default;
    virtual WZObject* ConvertWoodLines() = 0;
};

// A flexible-track route: the objects it stands for, appended to the list (new, owned by the caller).
class IRoute {
public:
    virtual ~IRoute() = default;
    virtual void ConvertRouteToCurves(CObList& list) = 0;
    virtual void ConvertRouteToObjects(CObList& list) = 0;
};

// A line drawn as lumber (the select tool aligns one against another): its heading, the stored
// angle of a vertical line, and its body's size.
class ILumberLine {
public:
    virtual ~ILumberLine() = default;
    virtual double GetHeading() const = 0;
    virtual double GetLineFloatA() const = 0;
    virtual void SetLineFloatA(double angle) = 0;
    virtual void RebuildBody() {}
    virtual double GetBodyWidth() const = 0;
    virtual double GetBodyHeight() const = 0;
};

// A closed outline that a slice opens at a point.
class IClosedOutline {
public:
    virtual ~IClosedOutline() = default;
    virtual void OpenAt(const WZVector3& p) = 0;
};

// A turnout's part objects as its part accessors hand them out, in their fixed order: the first two
// always there, the others null when the turnout has none.
class ITurnoutParts {
public:
    static constexpr int kPartCount = 9;
    virtual ~ITurnoutParts() = default;
    virtual WZObject* TurnoutPart(int index) const = 0;
};

// A text object: its words, with the point they label.
class ITextObject {
public:
    virtual ~ITextObject() = default;
    virtual void SetTextAt(const CString& text, const WZVector3& at) = 0;
};

// A mesh that keeps a copy of itself as it was before it was first edited.
class ISavedOriginal {
public:
    virtual ~ISavedOriginal() = default;
    virtual bool HasSavedOriginal() const = 0;
    virtual void RevertToOriginal() = 0;
};

} // namespace qvx
