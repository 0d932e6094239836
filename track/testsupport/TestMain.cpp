// The main of the test programs of the folders at or above track: the program's kinds are in their
// tables before the first test runs.

#include "track/testsupport/ProgramKinds.h"

#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    qvx::test::RegisterKindsForTests();
    return RUN_ALL_TESTS();
}
