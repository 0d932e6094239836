/*
 * Works out tie offsets for one segment at a time, either evened over that segment or continued
 * from the previous one. The carry links calls: it holds the last tie's offset measured from the
 * next segment's start, so segments must be passed in path order with the same variable.
 */
#include "track/TrackTies.h"

#include <algorithm>
#include <cmath>

namespace qvx {

namespace {

constexpr double kChainStart = -5.0;

TieRun Evened(double length, double spacing, int cap)
{
    TieRun run;
    // Length 10 at spacing 3 rounds to 3 ties, 3.33 apart, the first at 1.67. Under half a spacing
    // there are none.
    const double n = std::round(length / spacing);
    if (!(n >= 1.0))
        return run;
    run.count = static_cast<int>(std::min<double>(n, cap));
    run.spacing = length / n;
    run.first = run.spacing * 0.5;
    return run;
}

bool Usable(double length, double spacing)
{
    return std::isfinite(length) && std::isfinite(spacing) && spacing > 0.0 && length >= 0.0;
}

} // namespace

double EvenTieSpacing(double length, double standardSpacing)
{
    if (!(standardSpacing > 0.0) || !std::isfinite(length))
        return standardSpacing;
    const double n = std::round(length / standardSpacing);
    return n < 2.0 ? standardSpacing : length / n;
}

TieRun PlaceTies3D(double length, double spacing, double* carry, int cap)
{
    if (!Usable(length, spacing))
        return TieRun();
    if (carry == nullptr)
        return Evened(length, spacing, cap);
    TieRun run;
    run.spacing = spacing;
    // A carry below the limit, or NaN, asks for a new chain, which begins half a spacing in.
    const bool starts = !(*carry >= kChainStart);
    if (starts)
        *carry = spacing * 0.5;
    run.firstDrawn = starts;
    // The carried tie lies beyond this segment. A running chain only shortens the carry; a new one
    // still places a tie.
    if (*carry > length) {
        *carry -= length;
        if (!starts)
            return run;
    }
    const double c0 = *carry;
    const double h = spacing * 0.5 + length - c0;
    // A fresh chain with length 10 and spacing 3 has h 10 and 3 more ties: 1.5, 4.5, 7.5 and 10.5,
    // leaving a carry of 0.5.
    const double more = h > 0.0 ? std::floor(h / (0.95 * spacing)) : 0.0;
    run.count = static_cast<int>(std::min<double>(1.0 + more, cap));
    run.first = c0;
    *carry = c0 + (run.count - 1) * spacing - length;
    return run;
}

TieRun PlaceTies2D(double length, double spacing, double* carry, int cap)
{
    if (!Usable(length, spacing))
        return TieRun();
    if (carry == nullptr)
        return Evened(length, spacing, cap);
    TieRun run;
    run.spacing = spacing;
    const bool starts = !(*carry >= kChainStart);
    if (starts)
        *carry = spacing * 0.5;
    run.firstDrawn = starts;
    if (*carry > length) {
        *carry -= length;
        if (!starts)
            return run;
    }
    run.first = *carry;
    const double h = length - *carry + spacing * 0.5;
    if (h > 0.0) {
        // At length 9.4 and spacing 3 a fresh chain gets 3 ties here, where the 3D divisor gives
        // 4.
        const double k = std::min<double>(std::floor(h / (1.05 * spacing)), cap - 1);
        run.count = static_cast<int>(k) + 1;
        *carry = spacing * 0.5 - (h - k * spacing);
    } else {
        run.count = 1;
        *carry = spacing * 0.5 - h;
    }
    return run;
}

} // namespace qvx
