#include "terrain/testsupport/TerrainProgramKinds.h"

#include "terrain/TerrainKinds.h"
#include "track/TrackKinds.h"

namespace qvx::test {

void RegisterTerrainKindsForTests()
{
    RegisterTrackKinds();
    RegisterTerrainKinds();
}

}  // namespace qvx::test
