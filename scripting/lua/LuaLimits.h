#pragma once
// What one entry into a document's Lua state may use. Scripts come with documents from anyone, so
// every chunk, resumption and hook call runs bounded; tests lower the limits.

#include <cstddef>

struct LuaLimits {
    // Wall time of one entry; checked by a count hook every kHookInstructions instructions.
    double entrySeconds = 5.0;
    int hookInstructions = 10000;
    // Memory of the document's whole state.
    std::size_t stateBytes = std::size_t{128} << 20;
    // Drawing objects scripts may make in the document's life.
    int objectsMade = 250000;
    // Lines the document's scripts may write to the program log.
    int logLines = 1000;
    // Steps of one pattern match and the longest pattern accepted.
    long patternSteps = 2000000;
    std::size_t patternBytes = 4096;
};
