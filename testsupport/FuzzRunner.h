#pragma once

// A folder's fuzz runner: one test program holding every fuzz target of the folder, each run over its
// kept inputs by name.

#include <cstddef>
#include <cstdint>
#include <span>

struct FuzzTarget {
    const char* name;
    int (*run)(const uint8_t* data, size_t size);
    // Null for a target that needs no setting up.
    int (*init)(int* argc, char*** argv);
};

// The runner's targets, from the table its build writes (FuzzTargetTable.inc).
std::span<const FuzzTarget> FuzzTargets();
