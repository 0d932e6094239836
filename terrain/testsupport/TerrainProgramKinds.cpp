/*
 * Registers the track, terrain and view point kinds together, so one call prepares a test program.
 */
#include "terrain/testsupport/TerrainProgramKinds.h"

#include "render3d/WZViewPoint.h"
#include "terrain/TerrainKinds.h"
#include "track/TrackKinds.h"

namespace qvx::test {

void RegisterTerrainKindsForTests()
{
    RegisterTrackKinds();
    RegisterTerrainKinds();
    RegisterViewPointKind();
}

}  // namespace qvx::test
