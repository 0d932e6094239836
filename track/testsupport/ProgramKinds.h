#pragma once
// Tests, fuzz targets and benchmarks that reach the track folder register the program's kinds
// through this one call, as the program does at start-up; none registers kinds by hand.

namespace qvx::test {

void RegisterKindsForTests();

} // namespace qvx::test
