/*
 * Calls the registration function of each track kind in a fixed sequence. The functions sit in
 * different namespaces, some of them under track or curve, so a new kind needs its header, its
 * call and the right qualifier here.
 */
#include "track/TrackKinds.h"

#include "track/circle/WZCircle.h"
#include "track/clothoid/WZClothoid.h"
#include "track/connect/WZConnectTool.h"
#include "track/curve/WZCurve.h"
#include "track/line/WZLine.h"
#include "track/polygon/WZPolygon.h"
#include "track/route/WZTrack.h"
#include "track/spiral/WZSpiral.h"
#include "track/spline/WZSpline.h"
#include "track/turnout/WZTurnout.h"
#include "track/turnout/WZTurnoutPoint.h"

namespace qvx {

void RegisterTrackKinds()
{
    RegisterLineKind();
    track::RegisterCircleKinds();
    track::RegisterClothoidKind();
    track::RegisterSpiralKind();
    RegisterPolygonKind();
    RegisterTurnoutKind();
    RegisterTurnoutPointKind();
    track::RegisterTrackKind();
    curve::RegisterCurveKind();
    track::RegisterSplineKind();
    RegisterConnectTool();
}

} // namespace qvx
