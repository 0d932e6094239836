/*
 * Walks the variable-length hit records of a selection buffer, copies them into fixed records or a
 * flat list of names, and picks one by depth. ForEachHitRecord does the walking and the bounds
 * checks for both readers; the two finders work on the copies. SwitchTurnoutByPart stands apart
 * and turns the part number a click named into switch settings.
 */
#include "render3d/PickRecords.h"

#include "objects/tools/DrawingHooks.h"

namespace qvx::view3d {

namespace {

constexpr int kTypeThreeWay = 5;
constexpr int kTypeCrossing = 6;
constexpr int kTypeDoubleSlip = 8;

bool Nearer(const HitRecord& candidate, const HitRecord& best)
{
    return candidate.minDepth < best.minDepth;
}

} // namespace

void ForEachHitRecord(const std::uint32_t* buffer, std::size_t words, int hits,
                      const std::function<void(const std::uint32_t* record)>& visit)
{
    if (buffer == nullptr || hits == 0)
        return;
    std::size_t at = 0;
    int read = 0;
    // Three header words must remain before the count is read, which also keeps words - at - 3
    // from wrapping. With 10 words and at = 4, a count of 3 just fits and the walk ends at 10; a
    // count of 4 stops it.
    while ((hits < 0 || read < hits) && at + 3 <= words) {
        const std::uint32_t count = buffer[at];
        // A record that does not fit whole ends the reading.
        if (count > words - at - 3)
            break;
        visit(buffer + at);
        ++read;
        at += 3 + count;
    }
}

std::vector<HitRecord> ReadHitRecords(const std::uint32_t* buffer, std::size_t words, int hits)
{
    std::vector<HitRecord> records;
    ForEachHitRecord(buffer, words, hits, [&](const std::uint32_t* r) {
        HitRecord record;
        record.nameCount = r[0];
        record.minDepth = r[1];
        record.maxDepth = r[2];
        // Absent names read as 0, and names past the second are dropped here; NamesOfHits keeps
        // them.
        record.first = r[0] > 0 ? r[3] : 0;
        record.second = r[0] > 1 ? r[4] : 0;
        records.push_back(record);
    });
    return records;
}

std::vector<std::uint32_t> NamesOfHits(const std::uint32_t* buffer, std::size_t words, int hits)
{
    std::vector<std::uint32_t> names;
    ForEachHitRecord(buffer, words, hits,
                     [&](const std::uint32_t* r) { names.insert(names.end(), r + 3, r + 3 + r[0]); });
    return names;
}

int FindMovingRecord(const std::vector<HitRecord>& records, const std::function<bool(const HitRecord&)>& found)
{
    int best = -1;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const HitRecord& record = records[i];
        if (record.first != 0 && (best < 0 || Nearer(record, records[static_cast<std::size_t>(best)])))
            best = static_cast<int>(i);
        // The best is offered again even when the new record did not change it: minimum depths 5,
        // 9, 3 offer records 0, 0, 2.
        if (best >= 0 && found(records[static_cast<std::size_t>(best)]))
            return best;
    }
    return -1;
}

int NearestRecord(const std::vector<HitRecord>& records)
{
    int best = -1;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (best < 0 || Nearer(records[i], records[static_cast<std::size_t>(best)]))
            best = static_cast<int>(i);
    }
    return best;
}

void SwitchTurnoutByPart(ITurnoutSwitches& turnout, int partNumber)
{
    const int type = turnout.TurnoutType();
    if (type == kTypeCrossing)
        return;
    const int which = turnout.SwitchOfPart(partNumber);
    if (type == kTypeThreeWay) {
        if (which == 0) {
            turnout.SetThrown(1, false);
            turnout.SetThrown(2, false);
        } else {
            const int other = which == 1 ? 2 : 1;
            turnout.SetThrown(which, !turnout.IsThrown(which));
            // Only a route that has just been thrown resets the other; setting a route back leaves
            // the other as it is.
            if (turnout.IsThrown(which))
                turnout.SetThrown(other, false);
        }
    } else {
        const int toggled = type == kTypeDoubleSlip && which == 2 ? 2 : 1;
        turnout.SetThrown(toggled, !turnout.IsThrown(toggled));
    }
    turnout.SwitchesChanged();
}

} // namespace qvx::view3d
