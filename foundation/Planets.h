#pragma once
// Heliocentric positions of the eight major planets from truncated VSOP87 series
// (ecliptic and equinox of the date).

struct VsopTerm {
    double a;  // amplitude
    double b;  // phase
    double f;  // frequency
};

// Each coordinate has up to six series (powers t^0..t^5) ended by a null entry;
// each series ends with a term of amplitude 0.
struct PlanetRecord {
    char name[32];
    const VsopTerm* longitude[7];
    const VsopTerm* latitude[7];
    const VsopTerm* radius[7];
};

struct PlanetPosition {
    double longitude = 0.0;  // radians
    double latitude = 0.0;   // radians
    double radius = 0.0;     // astronomical units
};

// Planets 0..7 from Mercury to Neptune; an index outside that range gives Mercury.
const PlanetRecord& PlanetRecordAt(int index);
double EvaluateVsopSeries(const VsopTerm* const* series, double t);
PlanetPosition StarPosition(const PlanetRecord& planet, double julianDate);
