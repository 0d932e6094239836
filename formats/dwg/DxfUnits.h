#pragma once
// The drawing units a DWG/DXF drawing may be in, shared by import and export: the index is the
// preference DxfDefaultLayer (0..6, millimetres by default).

namespace qvx {

constexpr int kDxfUnitCount = 7;
constexpr int kDxfDefaultUnit = 3;

// Metres per drawing unit of an index 0..6 (inches, feet, yards, mm, cm, dm, m); an index outside
// gives the default unit's.
double DxfMetresPerUnit(int unit);

} // namespace qvx
