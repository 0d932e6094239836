// The shapes of the two built-in stroke fonts of the init data, compiled to shape bytes.
#pragma once

#include <cstdint>
#include <vector>

struct BuiltinShape {
    uint16_t number = 0;
    // The shape's data: its zero-terminated name, the vector codes and the closing zero.
    std::vector<uint8_t> bytes;
};

// The plain stroke font: its description, line feed, the printable ASCII characters, degree, plus-minus
// and diameter (100 shapes in ascending order).
std::vector<BuiltinShape> SimplexShapes();
// The same font with the lower-case letters replaced by tolerance symbols and three circled letters
// added (103 shapes in ascending order).
std::vector<BuiltinShape> GdtShapes();
