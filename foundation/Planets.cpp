#include "foundation/Planets.h"

#include "foundation/WZVector3.h"

#include <cmath>

namespace {
#include "foundation/Vsop87Table.inc"

double SumSeries(const VsopTerm* terms, double t)
{
    double sum = 0.0;
    for (const VsopTerm* term = terms; term->a > 0.0; ++term)
        sum += term->a * std::cos(term->b + term->f * t);
    return sum;
}

}  // namespace

const PlanetRecord& PlanetRecordAt(int index)
{
    return (index >= 0 && index < 8) ? kPlanets[index] : kPlanets[0];
}

double EvaluateVsopSeries(const VsopTerm* const* series, double t)
{
    double s[6] = {};
    for (int k = 0; k < 6 && series[k]; ++k)
        s[k] = SumSeries(series[k], t);
    return s[0] + t * (s[1] + t * (s[2] + t * (s[3] + t * (s[4] + t * s[5]))));
}

PlanetPosition StarPosition(const PlanetRecord& planet, double julianDate)
{
    const double t = (julianDate - 2451545.0) / 365250.0;
    PlanetPosition pos;
    // Only a negative longitude is brought up by whole turns; a larger one is kept as the series
    // gives it. One step instead of a loop of turns, which a far date would make endless.
    pos.longitude = EvaluateVsopSeries(planet.longitude, t);
    if (pos.longitude < 0.0)
        pos.longitude -= qvx::kTwoPi * std::floor(pos.longitude / qvx::kTwoPi);
    pos.latitude = EvaluateVsopSeries(planet.latitude, t);
    pos.radius = EvaluateVsopSeries(planet.radius, t);
    return pos;
}
