// A turnout-calculation plug-in for tests: crossings are not supported; a straight turnout gets its
// entry doubled; a curved one a frog angle that is not a number; a wye a changed type; a 3-way a
// refusal.

#include <cmath>
#include <cstdint>

struct Record {
    double values[12];
    std::int32_t type;
    std::uint8_t unused[4];
};
static_assert(sizeof(Record) == 104);

extern "C" __attribute__((visibility("default"))) int querySupport(Record* r)
{
    return r->type == 6 ? 0 : 1;
}

extern "C" __attribute__((visibility("default"))) int calculateTurnout(Record* r)
{
    switch (r->type) {
    case 0: r->values[1] *= 2.0; return 1;
    case 2: r->values[0] = std::nan(""); return 1;
    case 4: r->type = 5; return 1;
    case 5: return 0;
    default: return 1;
    }
}
