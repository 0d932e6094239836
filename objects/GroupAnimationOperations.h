#pragma once
// The group operations of animation phases and rolling-stock cars, and the camera set on track. They
// live in the animation folder above this one, which registers them at start-up; without it they do
// nothing.

#include "platform/core/Afx.h"

class CDrawContext;
class IDocumentModel;
class WZGroup;
class WZObject;

namespace qvx {

// What a car leaves out of its members in 3D: its trucks while it is far, and always its coupler
// lines, which it draws as plain lines instead while it is near enough (couplerLines).
struct CarDetail {
    const WZObject* hiddenTrucks[2] = {nullptr, nullptr};
    bool couplerLines = false;
};

class IGroupAnimationOperations {
public:
    virtual ~IGroupAnimationOperations() = default;
    virtual void StartPhase(WZGroup& group, const CString& phase, bool quiet) = 0;
    virtual void TogglePhase(WZGroup& group, const CString& phase, bool recurse, bool quiet) = 0;
    virtual bool IsAnimating(const WZGroup& group, bool* stopping) = 0;
    virtual void ResetAnimations(WZGroup& group) = 0;
    // Scale speed in km/h (metric documents) or mph.
    virtual void SetMaximumSpeed(WZGroup& group, double scaleSpeed) = 0;
    virtual void SetThrottle(WZGroup& group, double fraction) = 0;
    virtual void StopMotion(WZGroup& group) = 0;
    virtual void SetDirection(WZGroup& group, bool reversed) = 0;
    // Draws a car's pick boxes; false when the group has no car record or no body.
    virtual bool DrawCarPickBoxes(WZGroup& group) = 0;
    // What a car draws at the view's distance; false for a group that is no car with a record.
    virtual bool CarDetailFor(const WZGroup& group, const CDrawContext& view, CarDetail& detail) = 0;
    virtual void DrawCouplerLines(WZGroup& car, const CDrawContext& view) = 0;
    // A car set down on the track piece: on its rails, along it, coupled to a car it touches; a
    // car without pivots gets them first. False, the car unmoved, when no track lies under it.
    virtual bool PutCarOnTrack(WZGroup& car, WZObject& track) = 0;
    // The document's camera marker (the 3D view's eye) set on the track under it, as the engineer's
    // view stands; false, the camera unmoved, where no track lies near.
    virtual bool PlaceCameraOnTrack(IDocumentModel& doc) = 0;
};

// The registered implementation, or null.
IGroupAnimationOperations* GroupAnimationOperations();
void RegisterGroupAnimationOperations(IGroupAnimationOperations* operations);

} // namespace qvx
