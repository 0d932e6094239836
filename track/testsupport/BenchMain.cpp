// The main of the benchmarks that reach the track folder: the program's kinds are registered first.

#include "track/testsupport/ProgramKinds.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    qvx::test::RegisterKindsForTests();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
