/*
 * Carries out the statements inside an open section: each line is matched by keyword, its fields
 * are checked as numbers, and the resulting line, arc or polygon joins the section's group. Nested
 * sections work on the group of the section around them, so only the outermost one places a part,
 * through the reader. A bad field marks that outermost section, which the reader then discards at
 * its end line. Colour, layer elevation and length units come from the reader, and the colour
 * lasts beyond a single statement.
 */
#include "partlib/BdfMode.h"

#include "document/CDocInfo.h"
#include "foundation/TextHelpers.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "partlib/BdfReader.h"
#include "partlib/BdfSections.h"
#include "track/circle/WZCircle.h"
#include "track/line/WZLine.h"
#include "track/polygon/WZPolygon.h"
#include "track/turnout/WZTurnout.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <memory>
#include <sstream>

namespace qvx::partlib {

namespace {

constexpr COLORREF kGrey = 0xC0C0C0;

// Statements that are recognised and build nothing; each row warns once per run.
struct UnsupportedStatement {
    // Warnings are counted by this key and not by the spelling found, so "Kreis" after "Circle"
    // adds no second one.
    const char* key;
    std::initializer_list<const char*> names;
};

const UnsupportedStatement kUnsupported[] = {
    {"Circle", {"Circle", "CCircle", "Kreis", "FKreis"}},
    {"Circleline", {"Circleline", "KreisLinie"}},
    {"Steigung", {"Steigung"}},
    {"Way", {"Way", "Weg"}},
    {"SpecialRail", {"SpecialRail", "Spezialgleis"}},
    {"ConnectionType", {"ConnectionType"}},
    {"Rotation", {"Rotation"}},
    {"Definelocal", {"Definelocal"}},
    {"ArtNoPos", {"ArtNoPos", "ArtikelNoPos"}},
    {"Curveline", {"Curveline", "BogenLinie"}},
    {"Hidden", {"Hidden", "Versteckt"}},
    {"Fillpoint", {"Fillpoint"}},
    {"DescriptionPos", {"DescriptionPos", "BezeichnungsPos"}},
};

// The order matters: "Elektro-" must go before "Elektro", or its hyphen would be left behind.
// "Elektro-Bogen" becomes "Electric Bogen" and then "Electric Curved ".
CString ReplacedWords(const char* name)
{
    CString text(name);
    text.Replace("T'out", "Turnout");
    text.Replace("Elektro-", "Electric ");
    text.Replace("Elektro", "Electric ");
    text.Replace("Bogen", "Curved ");
    text.Replace("elec. -", "Electric ");
    text.Replace("\"\"", "\"");
    return text;
}

// Text that does not start with a number gives 0.
int LeadingInt(const char* text)
{
    return static_cast<int>(std::strtol(text, nullptr, 10));
}

} // namespace

// Fields the line lacks become empty texts. A command passes withGroup as false and so keeps a
// null parent and a null group, which makes the base Finish do nothing for it.
CMode::CMode(BdfReader& reader, const TokenLine& line, const std::string& name, bool withGroup)
    : mReader(reader), mName(name), mKeyword(Text(line, 0)), mArticle(Text(line, 1)), mPartName(Text(line, 2)),
      mStartLine(reader.LineNumber())
{
    if (withGroup)
        ParseTypeWords(line);
}

CMode::~CMode()
{
    if (mOwnsGroup)
        delete mGroup;
}

// The reader puts a section on its stack only after constructing it, so Current() here is still
// the enclosing section. If that one has a group it is shared and not owned; otherwise a new group
// takes its number and name from fields 1 and 2.
void CMode::ParseTypeWords(const TokenLine& line)
{
    mParent = mReader.Current();
    if (mParent != nullptr && mParent->Group() != nullptr) {
        mGroup = mParent->Group();
    } else {
        mGroup = new WZGroup(&mReader.Doc());
        mOwnsGroup = true;
        mGroup->SetPartNumber(Text(line, 1));
        mGroup->SetName(ReplacedWords(Text(line, 2)));
    }
    ParseColor(line);
}

// The colour is reset to white first, so a section without RGB does not inherit the colour of the
// one before. The word RGB must be fourth from the end and cannot be the keyword itself, hence at
// least five fields. "RGB 255 128 0" gives 0x0080FF, with red in the lowest byte; a component is
// cut to 8 bits, so 300 becomes 44.
void CMode::ParseColor(const TokenLine& line)
{
    mReader.SetColour(BdfReader::kWhite);
    const int n = line.GetCount();
    if (n < 5 || ::strcasecmp(Text(line, n - 4), "RGB") != 0)
        return;
    const auto part = [&](int i) { return static_cast<COLORREF>(LeadingInt(Text(line, i)) & 0xFF); };
    mReader.SetColour(part(n - 3) | part(n - 2) << 8 | part(n - 1) << 16);
}

// A nested section returns at once, as its members already lie in the parent's group. A group
// without members is freed and leaves no part.
void CMode::Finish()
{
    if (mGroup == nullptr || !IsTopLevel())
        return;
    if (mGroup->Members().IsEmpty()) {
        DropGroup();
        return;
    }
    mGroup->SetSectionalTrack(TRUE);
    std::unique_ptr<WZObject> part(mGroup);
    // Both fields are cleared before the part is handed over; otherwise the destructor would
    // delete a group that the document now holds.
    mGroup = nullptr;
    mOwnsGroup = false;
    mReader.AddPart(std::move(part), mMinSpacing);
}

void CMode::PlaceBuilt(std::unique_ptr<WZObject> built)
{
    mReader.AddPart(std::move(built), mMinSpacing);
    DropGroup();
}

std::unique_ptr<WZTurnout> CMode::NewTurnout() const
{
    CDocInfo& doc = mReader.Doc();
    auto turnout = std::make_unique<WZTurnout>(&doc);
    turnout->SetDocument(&doc, TRUE);
    turnout->SetLayer(doc.GetCurrentLayer(), TRUE);
    turnout->SetCutAndFill(doc.CurrentCutAndFill());
    return turnout;
}

// The record and the hand are set before Rebuild. Name and part number are read from the group
// before PlaceBuilt frees it; without a group both stay empty and the turnout is still placed.
void CMode::PlaceTurnout(std::unique_ptr<WZTurnout> turnout, const WZTurnoutData& record, bool leftHand)
{
    turnout->GetData().CopyFrom(record);
    turnout->SetLeftHand(leftHand);
    turnout->Rebuild();
    turnout->SetCost(mPrice);
    turnout->SetName(mGroup != nullptr ? mGroup->GetNameRef() : CString());
    turnout->SetPartNumber(mGroup != nullptr ? mGroup->GetTitle() : CString());
    PlaceBuilt(std::move(turnout));
}

// For a shared group this only forgets the pointer, and the parent keeps the object. Afterwards
// ParseStatement accepts nothing but macro names, since it needs a group.
void CMode::DropGroup()
{
    if (mOwnsGroup)
        delete mGroup;
    mGroup = nullptr;
    mOwnsGroup = false;
}

void CMode::AddMember(WZObject* object)
{
    // Owned here until the group holds it: running out of memory on the way loses nothing.
    std::unique_ptr<WZObject> owned(object);
    if (mGroup == nullptr)
        return;
    mGroup->AddMember(object);
    owned.release();
}

// The mark goes to the outermost section because the reader tests it only there: one bad line in a
// nested section leaves out the whole part.
void CMode::MarkFaulty()
{
    CMode* top = this;
    while (top->mParent != nullptr)
        top = top->mParent;
    top->mFaulty = true;
}

std::string CMode::Label() const
{
    std::string label = mKeyword;
    if (!mArticle.empty())
        label += " " + mArticle;
    if (!mPartName.empty())
        label += " \"" + mPartName + "\"";
    return label;
}

// The words in names decide how many fields are checked. "x1 y1 x2 y2" from field 1 covers fields
// 1 to 4, and further fields are ignored. A field that is not a number does not stop the loop, so
// several can be reported for one line, but the first missing field ends it because those after it
// are missing too.
bool CMode::CheckNumbers(const TokenLine& line, int first, const char* names)
{
    std::istringstream words(names);
    std::string name;
    bool good = true;
    for (int i = first; words >> name; ++i) {
        if (i >= line.GetCount()) {
            mReader.Messages().Error("Line %d: %s has no %s (it needs %s)", mReader.LineNumber(), Text(line, 0),
                                     name.c_str(), names);
            good = false;
            break;
        }
        if (!mReader.Evaluator().GivesNumber(line.GetField(i))) {
            mReader.Messages().Error("Line %d: the %s of %s is \"%s\", not a number", mReader.LineNumber(),
                                     name.c_str(), Text(line, 0), line.GetField(i));
            good = false;
        }
    }
    if (!good)
        MarkFaulty();
    return good;
}

// Gives an empty text, never null, for a field beyond the end, so callers can compare the result
// directly. The index must not be negative.
const char* CMode::Text(const TokenLine& line, int i)
{
    const char* field = i < line.GetCount() ? line.GetField(i) : nullptr;
    return field != nullptr ? field : "";
}

// The three letters "End" are skipped and only the letters that follow are compared. For a section
// named "Turnout", "EndTurnout", "endturn" and a bare "End" match, while "EndTurnouts" does not.
bool CMode::MatchesEnd(const char* field) const
{
    const std::size_t n = std::strlen(field);
    if (n < 3)
        return false;
    return ::strncasecmp(field + 3, mName.c_str(), n - 3) == 0;
}

// A coordinate missing from the line counts as 0.
void CMode::ParsePosition(const TokenLine& line)
{
    mPosition = WZVector3(mReader.Value(line, 1), mReader.Value(line, 2), mReader.Value(line, 3));
}

// Returning true means the line is used up, even when it was faulty or only warned about.
// Returning false lets the reader go on to macro names, new sections and commands, which is how a
// nested section gets opened.
bool CMode::ParseStatement(const TokenLine& line)
{
    const char* keyword = Text(line, 0);
    const int n = line.GetCount();
    if (mReader.IsMacroNameExactCase(keyword))
        return true;
    if (mGroup == nullptr)
        return false;
    // Only the first five letters are compared, and the line must have exactly two fields. A price
    // of 10 with a currency factor of 0.5 is kept as 5, both on the group and in mPrice for a
    // turnout that may replace the group.
    if (n == 2 && (::strncasecmp(keyword, "Price", 5) == 0 || ::strncasecmp(keyword, "Preis", 5) == 0)) {
        mPrice = mReader.Value(line, 1) * mReader.Header().currencyFactor;
        mGroup->SetCost(static_cast<float>(mPrice));
        return true;
    }
    if (n == 2 && FieldIs(keyword, {"Ppp"}))
        return true;
    // A statement with a field missing or not a number builds nothing and leaves its part out.
    if (FieldIs(keyword, {"Line", "Linie"})) {
        if (CheckNumbers(line, 1, "x1 y1 x2 y2"))
            AddLine(line, false);
        return true;
    }
    if (FieldIs(keyword, {"StraightTrack", "GeradesGleis"})) {
        if (CheckNumbers(line, 1, "x1 y1 x2 y2"))
            AddLine(line, true);
        return true;
    }
    if (FieldIs(keyword, {"Rectangle", "CRectangle", "Rechteck", "FRechteck", "Rechteckk"})) {
        if (CheckNumbers(line, 1, "x1 y1 x2 y2"))
            AddRectangle(line);
        return true;
    }
    // The three spellings build the same arc, but CurvedTrackEndCurve leaves the section's option
    // as it was.
    if (FieldIs(keyword, {"CurvedTrack", "BogenGleis", "CurvedTrackEndCurve"})) {
        if (CheckNumbers(line, 1, "x y radius angle"))
            AddArc(line, ::strcasecmp(keyword, "CurvedTrackEndCurve") != 0);
        return true;
    }
    if (FieldIs(keyword, {"Curve", "Bogen"})) {
        if (CheckNumbers(line, 1, "radius angle"))
            AddCurve(line);
        return true;
    }
    if (FieldIs(keyword, {"Straight", "Gerade"})) {
        if (CheckNumbers(line, 1, "length"))
            AddStraight(line);
        return true;
    }
    if (FieldIs(keyword, {"ConnectingPoint", "ConnectingPointt", "Anschlusspunkt"})) {
        ++mConnectingPoints;
        return true;
    }
    if (FieldIs(keyword, {"Center", "Mitte"})) {
        if (CMode* current = mReader.Current())
            current->ParsePosition(line);
        return true;
    }
    for (const UnsupportedStatement& u : kUnsupported) {
        if (FieldIs(keyword, u.names)) {
            mReader.CannotProcessOnce(u.key, keyword);
            return true;
        }
    }
    // A row that starts with a value is data for the kind of section that is open, so it goes to
    // that section's own BuildFromLine; the base version ignores it.
    if (mReader.IsNumericOrExpression(keyword)) {
        if (CMode* current = mReader.Current())
            current->BuildFromLine(line);
        else
            mReader.CannotProcessOnce("BuildFromLine", keyword);
        return true;
    }
    return false;
}

void CMode::AddLine(const TokenLine& line, bool track)
{
    const double z = mReader.ElevationOfCurrentLayer();
    const WZVector3 start(mReader.Length(line, 1), mReader.Length(line, 2), z);
    const WZVector3 end(mReader.Length(line, 3), mReader.Length(line, 4), z);
    auto* object = new WZLine(start, end, &mReader.Doc());
    object->SetTrack(track, FALSE);
    AddMember(object);
}

// Two opposite corners give five points, the last repeating the first because the polygon is set
// as open. Corners 0 0 and 10 5 give (0,0), (10,0), (10,5), (0,5), (0,0).
void CMode::AddRectangle(const TokenLine& line)
{
    const double z = mReader.ElevationOfCurrentLayer();
    const double x1 = mReader.Length(line, 1), y1 = mReader.Length(line, 2);
    const double x2 = mReader.Length(line, 3), y2 = mReader.Length(line, 4);
    auto* polygon = new WZPolygon(&mReader.Doc());
    polygon->SetOpen(TRUE);
    polygon->SetPlain(TRUE);
    for (const WZVector3& p : {WZVector3(x1, y1, z), WZVector3(x2, y1, z), WZVector3(x2, y2, z), WZVector3(x1, y2, z),
                               WZVector3(x1, y1, z)})
        polygon->AddPoint(p, FALSE);
    // The colour word counts only as the sixth and last field and in this exact case. It changes
    // the reader's colour, so later rectangles keep it until another colour word or a new section.
    if (line.GetCount() == 6) {
        if (std::strcmp(Text(line, 5), "grau") == 0)
            mReader.SetColour(kGrey);
        else if (std::strcmp(Text(line, 5), "black") == 0)
            mReader.SetColour(0);
    }
    polygon->SetColor(mReader.Colour());
    AddMember(polygon);
}

namespace {

// A track arc about the origin moved so that its start point lies at the origin.
WZCircle* ArcFromOrigin(CDocInfo& doc, double radius, double startDegrees, double endDegrees)
{
    WZCircle* arc = NewTrackArc(doc, radius, startDegrees, endDegrees);
    MovePointToOrigin(*arc, arc->GetStartPoint());
    return arc;
}

} // namespace

// Field 5 is the direction at the start and defaults to 0. An arc about the origin heads along +x
// at -90 degrees, so 90 is subtracted: direction 0 and angle 30 run from -90 to -60. The start
// point is moved to the origin first, so that x and y then give the place where the track begins.
void CMode::AddArc(const TokenLine& line, bool setOption)
{
    const int n = line.GetCount();
    const double start = n >= 6 ? mReader.Value(line, 5) - 90.0 : -90.0;
    WZCircle* arc = ArcFromOrigin(mReader.Doc(), mReader.Length(line, 3), start, start + mReader.Value(line, 4));
    arc->Translate(WZVector3(mReader.Length(line, 1), mReader.Length(line, 2), 0.0));
    arc->RefreshPlanBounds();
    if (setOption) {
        // The option is 1 for a direction below 90 or none, and 0 from 90 upwards; REVERS in field
        // 7 forces 0.
        int option = n <= 5 || mReader.Value(line, 5) < 90.0 ? 1 : 0;
        if (n > 7 && ::strncasecmp(Text(line, 7), "REVERS", 6) == 0)
            option = 0;
        SetOption(option);
    }
    AddMember(arc);
}

// The curve starts at the origin along +x: an angle of 45 gives an arc from -90 to -45 degrees.
void CMode::AddCurve(const TokenLine& line)
{
    AddMember(ArcFromOrigin(mReader.Doc(), mReader.Length(line, 1), -90.0, mReader.Value(line, 2) - 90.0));
}

void CMode::AddStraight(const TokenLine& line)
{
    const double z = mReader.ElevationOfCurrentLayer();
    auto* object = new WZLine(WZVector3(0, 0, z), WZVector3(mReader.Length(line, 1), 0, z), &mReader.Doc());
    object->SetTrack(TRUE, FALSE);
    AddMember(object);
}

} // namespace qvx::partlib

namespace qvx::partlib {

bool FieldIs(const char* field, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (::strcasecmp(field, name) == 0)
            return true;
    }
    return false;
}

// Takes the angles in degrees. The new arc belongs to the caller, and its plan bounds are
// refreshed last because they depend on the radius and angles.
WZCircle* NewTrackArc(CDocInfo& doc, double radius, double startDegrees, double endDegrees)
{
    auto* arc = new WZCircle(&doc);
    arc->SetTrack(TRUE, FALSE);
    arc->SetCentre(WZVector3());
    arc->SetRadius(radius);
    arc->SetArcStartAngle(startDegrees * kDegree);
    arc->SetArcEndAngle(endDegrees * kDegree);
    arc->RefreshPlanBounds();
    return arc;
}

// Shifts in plan only; the object's height stays as it is.
void MovePointToOrigin(WZObject& object, const WZVector3& point)
{
    object.Translate(WZVector3(-point.x, -point.y, 0.0));
    object.RefreshPlanBounds();
}

bool IsTrackLine(const WZObject* object)
{
    return object->GetKind() == qvx::kKindLine && object->IsTrack();
}

bool IsTrackArc(const WZObject* object)
{
    return object->GetKind() == qvx::kKindCircle && object->IsTrack();
}

double SweepOf(const WZCircle& arc)
{
    return arc.GetSweepAngle();
}

} // namespace qvx::partlib
