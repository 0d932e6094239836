#pragma once
// A car set down on track by the user: it stands on the rails of the piece it was dropped on, along
// it, and couples with a car its coupler reaches. A car made from any group (an imported model
// ticked as rolling stock) gets two pivots of its own first, so that it can run.

class CDocInfo;
class WZGroup;
class WZObject;

namespace qvx {

// Gives the car its two pivots when it has none: points at its lowest level on its long plan axis,
// a fifth of its length in from each end, front (pivot 1) at the end of greater x (or y). False
// when the car has no extent to put them in.
bool GiveCarPivots(CDocInfo& doc, WZGroup& car);

// Puts the car on the track nearest its pivots (track first), its pivots at rail top, and couples
// it with any car whose free coupler meets one of its own. False, with the car unmoved, when it
// has no pivots or no track lies under them.
bool PutCarOnTrack(CDocInfo& doc, WZGroup& car, WZObject* track);

} // namespace qvx
