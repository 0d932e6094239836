#pragma once
// Reading the hit records selection mode leaves in its buffer, and the choices a click makes
// among them. Kept apart from GL so tests feed buffers directly.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class ITurnoutSwitches;

namespace qvx::view3d {

// Words of the selection buffer a click picks with.
constexpr std::size_t kPickBufferWords = 2000;

struct HitRecord {
    std::uint32_t nameCount = 0;
    std::uint32_t minDepth = 0;
    std::uint32_t maxDepth = 0;
    // The object number, and the part (a turnout's part, a car of a train) when named.
    std::uint32_t first = 0;
    std::uint32_t second = 0;
};

// The whole records among words; hits below 0 (the buffer overflowed) reads as many as fit.
std::vector<HitRecord> ReadHitRecords(const std::uint32_t* buffer, std::size_t words, int hits);

// Calls visit with the start of each whole record (name count, depths, names).
void ForEachHitRecord(const std::uint32_t* buffer, std::size_t words, int hits,
                      const std::function<void(const std::uint32_t* record)>& visit);
// Every name of the whole records, in buffer order.
std::vector<std::uint32_t> NamesOfHits(const std::uint32_t* buffer, std::size_t words, int hits);

// The moving-object pass: the best record so far (first name not 0, smallest minimum depth, the
// first of equals) is offered to found after every record; the index of the first it accepts, or -1.
int FindMovingRecord(const std::vector<HitRecord>& records, const std::function<bool(const HitRecord&)>& found);
// The record with the smallest minimum depth, the first of equals; -1 for none.
int NearestRecord(const std::vector<HitRecord>& records);

// Throws a turnout by the part a click named: crossings (type 6) stay; a three-way (5) throws the
// clicked route and sets the other back; a double slip (8) the switch of the part; others the first.
void SwitchTurnoutByPart(ITurnoutSwitches& turnout, int partNumber);

} // namespace qvx::view3d
