#pragma once
// A group holding a shooting target: each circle a shot over a bullet hole. Its statistics are measured
// the way shooters measure a target and written into the group as a text, with markers for the centre,
// the point of aim, the extreme spread and the average radius.

#include <string>

class CDocInfo;
class WZGroup;

namespace qvx {

// The header of the comma-separated lines TargetStatistics appends.
inline constexpr const char* kTargetCsvHeader = "Group,Shots,Dist,Spread,ATC,ATA,Width,Height,Std dev\n";

// Measures nested groups first, each a target of its own, then the group itself when it holds 3 to 250
// shots. Every measured target takes groupNumber, which then grows by one, and appends its line to csv
// when given. distance is the real distance to the target in metres. Returns 1 when this group was
// measured, else the or of its nested groups' results.
int TargetStatistics(CDocInfo& doc, WZGroup& group, std::string* csv, int& groupNumber, double distance);

} // namespace qvx
