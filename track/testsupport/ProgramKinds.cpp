/*
 * Makes the track object kinds known to test programs by forwarding one call.
 */
#include "track/testsupport/ProgramKinds.h"

#include "track/TrackKinds.h"

namespace qvx::test {

void RegisterKindsForTests() { RegisterTrackKinds(); }

} // namespace qvx::test
