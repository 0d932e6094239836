/*
 * Works out a start elevation, an end elevation and a grade from one another, for one object or
 * for the document's path, and writes the elevations back. The quantity named by mCalculated
 * follows from the other two and cannot be typed; the Type methods store an input, set a changed
 * flag and, in grade mode, call Recalculate. Elevations are held as stored, with the display
 * offset added for text. The plan length is read from mDoc.mPathLength, shared with the document.
 * Groups, meshes and similar kinds take one value and an operation instead, which Check asks for
 * before Apply.
 */
#include "terrain/pages/ElevationModel.h"

#include "document/CDocInfo.h"
#include "objects/ObjectKinds.h"
#include "objects/PathDirections.h"
#include "objects/WZGroup.h"
#include "terrain/mesh/WZMesh.h"
#include "track/polygon/WZPolygon.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr double kShortestPlan = 0.0001;
constexpr double kSteepest = 1000000.0;
constexpr double kSameElevation = 1e-9;
constexpr double kMoved = 1e-13;
constexpr double kShortestPath = 0.00001;

// Kinds listed here have no slope to edit, so the model leaves grade mode and applies one value to
// the whole object. Other kinds get a start, an end and a grade.
bool HasSingleElevation(int kind)
{
    switch (kind) {
    case qvx::kKindGroup:
    case qvx::kKindPolygon:
    case qvx::kKindMath:
    case qvx::kKindMesh:
    case qvx::kKindSprite:
    case qvx::kKindFractalPlant: return true;
    default: return false;
    }
}

} // namespace

ElevationModel::ElevationModel(CDocInfo& doc, WZObject& object, int calculated) : mDoc(doc), mObject(&object)
{
    mGradeMode = !HasSingleElevation(object.GetKind());
    // An unknown quantity falls back to the grade. The range test relies on kStart being the
    // lowest value and kGrade the highest.
    mCalculated = calculated >= kStart && calculated <= kGrade ? calculated : kGrade;
    object.RefreshPlanBounds();
    mStart = object.GetStartPoint().z;
    mEnd = object.GetEndPoint().z;
    if (mGradeMode) {
        // Recalculate reads the length from the document, so it has to be set before
        // KeepCalculated runs.
        mDoc.mPathLength = object.Length2D();
        KeepCalculated();
        return;
    }
    // Ends less than 1e-9 apart count as level and show one elevation; otherwise the text is a
    // range from start to end.
    mSingleText = std::fabs(mEnd - mStart) < kSameElevation ? Length(mStart) : Length(mStart) + " - " + Length(mEnd);
}

ElevationModel::ElevationModel(CDocInfo& doc, int calculated) : mDoc(doc)
{
    mGradeMode = true;
    mCalculated = calculated >= kStart && calculated <= kGrade ? calculated : kGrade;
    for (POSITION pos = doc.mPath.GetHeadPosition(); pos != nullptr;)
        mPath.push_back(static_cast<WZObject*>(doc.mPath.GetNext(pos)));
    // Must come before the front and back calls below, which are undefined on an empty vector.
    if (mPath.empty())
        return;
    mReversed = PathDirections(mPath);
    const WZObject& first = *mPath.front();
    const WZObject& last = *mPath.back();
    // A reversed piece is travelled from its end point to its start point, so the path begins at
    // the first piece's end if that piece is reversed, and likewise stops at the last one's start.
    mStart = mReversed.front() ? first.GetEndPoint().z : first.GetStartPoint().z;
    mEnd = mReversed.back() ? last.GetStartPoint().z : last.GetEndPoint().z;
    // A length that is not finite would spread into the grade and elevations; as 0 it is treated
    // as vertical instead.
    if (!std::isfinite(mDoc.mPathLength))
        mDoc.mPathLength = 0.0;
    KeepCalculated();
}

// The grade there is now is what the other two are worked out from.
void ElevationModel::KeepCalculated()
{
    const int kept = mCalculated;
    // Switching to the grade for one call makes Recalculate take its default branch, which leaves
    // both elevations and the changed flags alone.
    mCalculated = kGrade;
    Recalculate();
    mCalculated = kept;
}

CString ElevationModel::Length(double stored) const
{
    return mDoc.FormatLength(stored + mDoc.mDisplayOffset.z);
}

bool ElevationModel::ReadLength(const CString& text, double& stored) const
{
    double shown = 0.0;
    // The output is written on success alone, so a caller can pass its member directly and keep
    // the old value when the text is refused.
    if (!mDoc.ParseLength(text, shown) || !std::isfinite(shown))
        return false;
    stored = shown - mDoc.mDisplayOffset.z;
    return true;
}

CString ElevationModel::StartText() const
{
    return Length(mStart);
}

CString ElevationModel::EndText() const
{
    return Length(mEnd);
}

CString ElevationModel::GradeText() const
{
    if (!mGradeMode)
        return "0.0 %";
    // A vertical line has its grade held as 0, so the flag is tested before the number; otherwise
    // it would read as level. A grade of 0.025 with a precision of 2 gives "2.50 %".
    if (mVertical || std::fabs(mGrade) > kSteepest)
        return "Vertical";
    CString text;
    text.Format("%.*lf %%", static_cast<int>(mDoc.mPrecision), mGrade * 100.0);
    return text;
}

CString ElevationModel::AngleText() const
{
    const double angle = mVertical || std::fabs(mGrade) > kSteepest ? 90.0 : mAngle;
    CString text;
    text.Format("%.*lf degrees", static_cast<int>(mDoc.mPrecision), angle);
    return text;
}

void ElevationModel::SetCalculated(int quantity)
{
    if (quantity >= kStart && quantity <= kGrade)
        mCalculated = quantity;
}

void ElevationModel::Recalculate()
{
    // With an end of 5, a length of 300 and a grade of 0.01, the start comes out as 5 - 3 = 2;
    // from those two ends the grade comes out as 3 / 300 = 0.01 again.
    const double length = mDoc.mPathLength;
    switch (mCalculated) {
    case kStart: {
        const double start = mEnd - length * mGrade;
        // Once set, the flag stays set, even if a later value returns to the original. Differences
        // up to 1e-13 are taken as rounding and do not mark the elevation as changed.
        mStartChanged = mStartChanged || std::fabs(start - mStart) > kMoved;
        mStart = start;
        break;
    }
    case kEnd: {
        const double end = mStart + length * mGrade;
        mEndChanged = mEndChanged || std::fabs(end - mEnd) > kMoved;
        mEnd = end;
        break;
    }
    default:
        // Below this length the division further down would give a huge or infinite grade, so the
        // angle is fixed at 90 degrees.
        mVertical = length < kShortestPlan;
        if (mVertical) {
            mAngle = 90.0;
            mGrade = 0.0;
            break;
        }
        mAngle = std::atan2(mEnd - mStart, length) * kDegreesPerRadian;
        mGrade = (mEnd - mStart) / length;
        break;
    }
}

bool ElevationModel::TypeStart(const CString& text)
{
    // A typed start would be overwritten at once by Recalculate when the start is the derived
    // quantity. Without grade mode mCalculated does not matter, and the value is the operand for
    // Apply.
    if (mGradeMode && mCalculated == kStart)
        return false;
    if (!ReadLength(text, mStart))
        return false;
    mStartChanged = true;
    if (mGradeMode)
        Recalculate();
    return true;
}

bool ElevationModel::TypeEnd(const CString& text)
{
    // ReadLength stands last so that mEnd is not touched when one of the other tests refuses the
    // input.
    if (!mGradeMode || mCalculated == kEnd || !ReadLength(text, mEnd))
        return false;
    mEndChanged = true;
    Recalculate();
    return true;
}

bool ElevationModel::TypeGrade(const CString& text)
{
    if (!mGradeMode || mCalculated == kGrade)
        return false;
    char* end = nullptr;
    // Reading stops at the first character that is not part of the number, so "2.5 %" gives a
    // grade of 0.025, while text with no leading number, such as "Vertical", is refused.
    const double percent = std::strtod(text.GetString(), &end);
    if (end == text.GetString() || !std::isfinite(percent))
        return false;
    mGrade = percent / 100.0;
    (mCalculated == kEnd ? mEndChanged : mStartChanged) = true;
    Recalculate();
    // Recalculate has just moved an elevation, and its start and end branches leave the angle as
    // it was, so it is brought up to date here.
    mAngle = std::atan2(mEnd - mStart, mDoc.mPathLength) * kDegreesPerRadian;
    return true;
}

int ElevationModel::Check() const
{
    if (!mPath.empty() && std::fabs(mDoc.mPathLength) > kShortestPath)
        return 0;
    // Outside grade mode a typed value means nothing until the user says whether to set, add or
    // subtract it. A single object in grade mode needs no operation.
    if ((mGradeMode && mPath.empty()) || mOperation != kNoOperation || !(mStartChanged || mEndChanged))
        return 0;
    return kChooseAnOperation;
}

void ElevationModel::Apply()
{
    if (!mPath.empty()) {
        ApplyPath();
        return;
    }
    if (mObject == nullptr)
        return;
    if (mGradeMode) {
        if (!mStartChanged && !mEndChanged)
            return;
        WZVector3 start = mObject->GetStartPoint();
        WZVector3 end = mObject->GetEndPoint();
        // An end that did not change keeps the object's own value and is not rewritten from the
        // model.
        if (mStartChanged)
            start.z = mStart;
        if (mEndChanged)
            end.z = mEnd;
        mObject->SetStartPoint(start);
        mObject->SetEndPoint(end);
        mObject->RefreshPlanBounds();
        return;
    }
    if (mOperation == kNoOperation)
        return;
    // Set without a typed value takes the elevation shown; a range or "<Multiple>" sets nothing.
    if (mOperation == kSet && !mStartChanged && std::fabs(mEnd - mStart) >= kSameElevation)
        return;
    const bool add = mOperation != kSet;
    // Subtracting is adding the negated value, so ApplySingle needs to know just two cases.
    ApplySingle(*mObject, mOperation == kSubtract ? -mStart : mStart, add);
    mObject->RefreshPlanBounds();
}

// Each piece rises evenly along the path: its entry at the elevation reached so far, its exit after
// its own plan length. A piece inside a group or turnout is changed in a copy of that container.
void ElevationModel::ApplyPath()
{
    const double length = mDoc.mPathLength;
    // Written as a negated comparison so that a length that is not a number returns here too,
    // before the division.
    if (!(std::fabs(length) > kShortestPath))
        return;
    // With a start of 2, an end of 5 and a length of 300 the grade is 0.01: a first piece 100 long
    // runs from 2 to 3, and a second 200 long from 3 to 5.
    const double grade = (mEnd - mStart) / length;
    double along = 0.0;
    CObList copies;
    for (std::size_t i = 0; i < mPath.size(); ++i) {
        WZObject* top = nullptr;
        WZObject* copy = mDoc.ReplaceWithCopy(mPath[i], &top, true, i + 1 < mPath.size());
        if (copy == nullptr)
            continue;
        // Entry and exit follow the direction of travel; the setters below swap them back for a
        // reversed piece, so its own start and end points keep their roles.
        WZVector3 entry = mReversed[i] ? copy->GetEndPoint() : copy->GetStartPoint();
        WZVector3 exit = mReversed[i] ? copy->GetStartPoint() : copy->GetEndPoint();
        entry.z = mStart + grade * along;
        along += copy->Length2D();
        exit.z = mStart + grade * along;
        copy->SetStartPoint(mReversed[i] ? exit : entry);
        copy->SetEndPoint(mReversed[i] ? entry : exit);
        copy->RefreshPlanBounds();
        if (top != nullptr)
            top->RefreshPlanBounds();
        copies.AddTail(copy);
    }
    // The document's path held the pieces that the copies replace, so it is refilled with the
    // copies, which are then selected.
    mDoc.mPath.RemoveAll();
    mDoc.mPath.AddTail(&copies);
    mDoc.SelectObjectList(copies);
}

void ElevationModel::ApplySingle(WZObject& object, double value, bool add) const
{
    const auto setOrRaise = [&](WZVector3 p) {
        p.z = add ? p.z + value : value;
        return p;
    };
    switch (object.GetKind()) {
    case qvx::kKindGroup:
        if (auto* group = dynamic_cast<WZGroup*>(&object)) {
            // Members are handled by their own kind, so nested groups are followed down. The
            // group's bounds are refreshed after its members have moved.
            for (POSITION pos = group->Members().GetHeadPosition(); pos != nullptr;)
                ApplySingle(*static_cast<WZObject*>(group->Members().GetNext(pos)), value, add);
            group->RefreshPlanBounds();
        }
        return;
    case qvx::kKindPolygon:
        if (auto* polygon = dynamic_cast<WZPolygon*>(&object))
            polygon->SetAllElevations(value, add ? TRUE : FALSE);
        return;
    case qvx::kKindMesh:
        if (auto* mesh = dynamic_cast<WZMesh*>(&object)) {
            if (add)
                mesh->RaiseBy(value);
            else
                mesh->SetAllElevations(value);
        }
        return;
    case qvx::kKindFractalPlant:
    case qvx::kKindMath:
    // These kinds are moved as a whole, so setting an elevation becomes a raise by the difference:
    // from a start of 4, setting 10 raises by 6.
    case qvx::kKindSprite: object.RaiseBy(add ? value : value - object.GetStartPoint().z); return;
    default:
        // When setting, both ends take the same value and the object becomes level; when adding,
        // both move equally and its slope is kept.
        object.SetStartPoint(setOrRaise(object.GetStartPoint()));
        object.SetEndPoint(setOrRaise(object.GetEndPoint()));
        return;
    }
}
