#pragma once
// What the drawing tool and drawing entries ask of object classes that later issues bring (turnouts,
// splines, polygons, meshes, lines, texts). A class answers by implementing the interface; an object
// without it gets the neutral behaviour (nothing rebuilt, one click finishes, no fixed values).

class CObject;
class CDC;
class CDrawContext;
struct WZVector3;

// A turnout template: rebuilt from its own turnout data, and taking one of the document's
// remembered turnout data records.
class ITurnoutTemplate {
public:
    virtual ~ITurnoutTemplate() = default;
    virtual void BuildFromData() = 0;
    virtual void TakeTurnoutData(const CObject* record) = 0;
};

// A turnout's records that a new document takes from its template: the design record, whose type
// is the index of the document's remembered record, and the labels of the two routes (null when
// the turnout has none).
class ITurnoutRecords {
public:
    virtual ~ITurnoutRecords() = default;
    virtual int TurnoutRecordIndex() const = 0;
    virtual CObject* TurnoutDataRecord() = 0;
    virtual CObject* SymbolRecord(int which) = 0;
};

// A new spline: its type (0 rounded, 1 cubic, 2 moving average, 3 route) and the two route flags
// (without easements, fixed radius).
class ISplineTemplate {
public:
    virtual ~ISplineTemplate() = default;
    virtual void SetSplineType(int type) = 0;
    virtual void SetRouteFlags(bool withoutEasements, bool fixedRadius) = 0;
};

// Objects made with several clicks (polygons, splines, track, meshes): whether the release just
// made asks for another click.
class IMultiClickObject {
public:
    virtual ~IMultiClickObject() = default;
    virtual bool WantsMoreClicks() const = 0;
};

// Classes with fixed-value properties in the data bar (lines, texts, helices, circles): whether any
// is set, which makes a click finish the object at once.
class IFixedValueClass {
public:
    virtual ~IFixedValueClass() = default;
    virtual bool HasFixedValue() const = 0;
};

// The second action during a press (right button or space bar with the left button held).
class IPlanAlternate {
public:
    virtual ~IPlanAlternate() = default;
    virtual void OnPlanAlternate(const CDrawContext& view, int colour, CDC* dc, unsigned flags, int x, int y) = 0;
};

// A turnout the select tool drags: the second action (right button or space) flips it to its other
// hand where it lies, and with Alt over a line it turns onto the line about its end nearest the cursor.
class IDraggedTurnout {
public:
    virtual ~IDraggedTurnout() = default;
    virtual void FlipInPlace() = 0;
    virtual void TurnOntoLine(double heading, const WZVector3& cursor) = 0;
};

// Objects whose route a click chooses (turnouts): the select tool hands over the clicked point while
// the plan shows routes.
class IRouteSwitch {
public:
    virtual ~IRouteSwitch() = default;
    virtual void ToggleRouteAt(const WZVector3& p) = 0;
};

// Turnouts thrown from the 3D view, where a click names the part it hit.
class ITurnoutSwitches {
public:
    virtual ~ITurnoutSwitches() = default;
    virtual int TurnoutType() const = 0;
    // The switch (1 first, 2 second) whose route holds the part so numbered; 0 for neither.
    virtual int SwitchOfPart(int partNumber) const = 0;
    virtual bool IsThrown(int which) const = 0;
    virtual void SetThrown(int which, bool thrown) = 0;
    // After a change: the connections follow the routes and the drawing is rebuilt.
    virtual void SwitchesChanged() = 0;
};
