#pragma once
// The one way test programs that reach terrain register the program's kinds.

namespace qvx::test {

// The track kinds and the terrain kinds.
void RegisterTerrainKindsForTests();

}  // namespace qvx::test
