#pragma once
// Test programs that read documents holding scenery register the program's kinds through this.

namespace qvx::test {

// The track, terrain and scenery kinds, as the program registers them at start-up.
void RegisterSceneryKindsForTests();

}  // namespace qvx::test
