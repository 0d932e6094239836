/*
 * Registers track, then terrain, then scenery kinds, by calling each family's own registration
 * function once.
 */
#include "scenery/testsupport/SceneryProgramKinds.h"

#include "scenery/SceneryKinds.h"
#include "terrain/TerrainKinds.h"
#include "track/TrackKinds.h"

namespace qvx::test {

void RegisterSceneryKindsForTests()
{
    RegisterTrackKinds();
    RegisterTerrainKinds();
    RegisterSceneryKinds();
}

}  // namespace qvx::test
