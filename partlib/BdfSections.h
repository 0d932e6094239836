#pragma once
// The keyword tables of the part-library reader: each family of sections has a maker that answers
// the sections of its keywords, and the one-line commands run at once. Also the geometry helpers the
// section families share.

#include "foundation/WZVector3.h"

#include <initializer_list>
#include <memory>

class CDocInfo;
class TokenLine;
class WZCircle;
class WZObject;

namespace qvx::partlib {

class BdfReader;
class CMode;

constexpr double kDegree = 0.017453292519943295;
constexpr double kRadian = 57.29577951308232;

// Case-insensitive comparison of a field with any of the names.
bool FieldIs(const char* field, std::initializer_list<const char*> names);

// Each maker gives the section of a keyword line, or null when the keyword is none of its family.
std::unique_ptr<CMode> MakeTrackSection(BdfReader& reader, const TokenLine& line);
std::unique_ptr<CMode> MakeTurnoutSection(BdfReader& reader, const TokenLine& line);
std::unique_ptr<CMode> Make3DSection(BdfReader& reader, const TokenLine& line);
std::unique_ptr<CMode> MakeBlockSection(BdfReader& reader, const TokenLine& line);
// Runs a one-line command; false when the keyword is no command.
bool RunCommand(BdfReader& reader, const TokenLine& line);

// A track arc about the origin between two angles in degrees, its bounds and ends computed.
WZCircle* NewTrackArc(CDocInfo& doc, double radius, double startDegrees, double endDegrees);
// Moves an object in plan so that a point of it lies at the origin (heights unchanged).
void MovePointToOrigin(WZObject& object, const WZVector3& point);
// Whether a member is a straight track line (kind 1) or a track arc (kind 2).
bool IsTrackLine(const WZObject* object);
bool IsTrackArc(const WZObject* object);
// The plan sweep of an arc in radians, (0, 2 pi].
double SweepOf(const WZCircle& arc);

} // namespace qvx::partlib
