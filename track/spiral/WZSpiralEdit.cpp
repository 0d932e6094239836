// The data bar's rows of a spiral, their edits and the start handle that slides along the clothoid.

#include "foundation/Angles.h"
#include "objects/WZLayer.h"
#include "preferences/CWZPreferences.h"
#include "track/TrackDocument.h"
#include "track/easement/EasementText.h"
#include "track/spiral/CWZSpiralPropertyPage.h"
#include "track/spiral/WZSpiral.h"
#include "track/TrackCodes.h"
#include "track/TrackPreferences.h"

#include <cmath>

using qvx::track::AngleText;
using qvx::track::LengthText;
using qvx::track::ParsePlain;
using qvx::track::RotationSense;

namespace {

using qvx::track::kInvalidValueMessage;
using qvx::track::Prefs;

} // namespace

int WZSpiral::FillPropertyGrid(int row, CString& text, CString& value, int& rowKind, BOOL& readOnly)
{
    readOnly = !IsPropertyEditable(row, 0);
    // A template shows the layer that is current in the document, not the one stored in it.
    WZLayer* layer = IsTemplate() && mDoc != nullptr ? mDoc->mCurrentLayer : mLayer;
    const WZVector3 offset = mDoc != nullptr ? mDoc->mGridOrigin + mDoc->mDisplayOffset : WZVector3();
    switch (row) {
    case 0: text = "Name", GetDisplayName(value), rowKind = 0; break;
    case 1: text = "Layer", value = layer != nullptr ? layer->mName : CString(), rowKind = 24; break;
    case 2: text = "Length", value = LengthText(mDoc, Length3D()), rowKind = 1; break;
    case 3:
        // A shift of 0 stands for not yet computed, so it is worked out when the row is first
        // shown and then kept.
        if (mShift == 0.0)
            mShift = GetShift();
        text = "Shift", value = LengthText(mDoc, mShift), rowKind = 25;
        break;
    case 4:
        text = "Heading", value = AngleText(mDoc, AngleToHeading(mHeading, RotationSense())), rowKind = 6;
        break;
    case 5: text = "Radius", value = LengthText(mDoc, mArcRadius), rowKind = 27; break;
    case 6:
        text = "Start radius", rowKind = 26;
        // A start radius of 0 means no curvature at the start, as at the clothoid's origin, so a
        // word is shown instead of a length.
        value = mStartRadius == 0.0 ? CString("Tangent") : LengthText(mDoc, mStartRadius);
        break;
    case 7: text = "Grade", FormatGrade(value), rowKind = 7; break;
    case 8:
    case 9:
    case 10:
        // Filling the grid can change the object: a template takes its layer's default elevation
        // here, before the start point is derived from mStart, so the row shows the new height.
        if (row == 10 && IsTemplate() && layer != nullptr)
            mStart.z = layer->mDefaultElevation;
        mSpiralStart = mStart + mStartOffset;
        text = row == 8 ? "Start X" : row == 9 ? "Start Y" : "Start elevation";
        value = LengthText(mDoc, row == 8 ? mSpiralStart.x + offset.x : row == 9 ? mSpiralStart.y + offset.y
                                                                                 : mSpiralStart.z + offset.z);
        rowKind = row;
        break;
    case 11: text = "End X", value = LengthText(mDoc, mEnd.x + offset.x), rowKind = 11; break;
    case 12: text = "End Y", value = LengthText(mDoc, mEnd.y + offset.y), rowKind = 12; break;
    case 13:
        if (IsTemplate() && layer != nullptr)
            mEnd.z = layer->mDefaultElevation;
        text = "End elevation", value = LengthText(mDoc, mEnd.z + offset.z), rowKind = 13;
        break;
    case 14: {
        const bool track = IsTrack() || (IsTemplate() && layer != nullptr && layer->mNewObjectsAsTrack);
        text = "Cut and fill", rowKind = track ? 29 : 37;
        // A spiral without a cut-and-fill record adopts the document's first one and keeps it,
        // even if the row then shows a blank because the object is not track.
        if (mCutAndFill == nullptr && mDoc != nullptr)
            mCutAndFill = mDoc->FirstCutAndFill();
        const CString name = mCutAndFill != nullptr ? qvx::track::CutAndFillName(mCutAndFill) : CString();
        value = track && !name.IsEmpty() ? name : CString(" ");
        break;
    }
    default: return qvx::kErrNotFound;
    }
    return 0;
}

int WZSpiral::ApplyPropertyEdit(int row, const CString& text)
{
    // The result is 1 once an edit has gone through to the refresh at the end and 0 when it was
    // turned away, so a refusal has to return before any field is changed.
    if (!IsPropertyEditable(row, 0))
        return 0;
    double v = 0.0;
    // Only the heading is read as a plain number; the other rows must parse as a finite length, so
    // without a document nothing but the heading can be edited.
    const bool read = row == 4 ? ParsePlain(text, v) : mDoc != nullptr && mDoc->ParseLength(text, v) && std::isfinite(v);
    if (!read) {
        (mDoc != nullptr ? mDoc->Services() : NullServices()).MessageBoxOf(kInvalidValueMessage, MB_OK);
        return 0;
    }
    const WZVector3 offset = mDoc != nullptr ? mDoc->mGridOrigin : WZVector3();
    // A falling spiral has the same length bound as a rising one.
    const double rise = std::fabs(mEnd.z - mStart.z);
    switch (row) {
    case 2:
        // The entered length is measured along the slope and must exceed the rise, or the root
        // below would have no real value.
        if (std::fabs(v + mStartLength) < rise + 1e-6 || std::fabs(mArcRadius) < 1e-6)
            break;
        // The plan length is the remaining side of a right triangle: with start length 0, an entry
        // of 5 and a rise of 3 give 4.
        mLength = std::sqrt((v + mStartLength) * (v + mStartLength) - rise * rise);
        SetStartRadius(mStartRadius);
        break;
    case 3:
        if (v > 1e-8) {
            // The length for the wanted shift is solved on a temporary clothoid at the present
            // radius, so a failed solve leaves the spiral's length alone.
            CClothoid clothoid(mLength, mArcRadius, 0.0, 0.0);
            int status = 0;
            const double length = clothoid.SolveLength(v, &status);
            if (status == 0)
                mLength = length;
        }
        break;
    case 4: mHeading = HeadingToAngle(v, RotationSense()); break;
    case 5:
        // A radius of zero or below makes no curve: refused, the spiral stays as it was.
        if (!(v > 0.0))
            return 0;
        mArcRadius = v;
        break;
    case 6: SetStartRadius(v); break;
    case 7: {
        double grade = 0.0;
        ParsePlain(text, grade);
        // A grade of 2 percent over a plan length of 150 is a rise of 3. The end takes it when the
        // start is fixed or there are no preferences; otherwise the start moves the opposite way.
        const double dz = grade / 100.0 * Length2D();
        if (Prefs() == nullptr || Prefs()->mFixedStart)
            mEnd.z = mSpiralStart.z + dz;
        else
            SetStartPoint(WZVector3(mSpiralStart.x, mSpiralStart.y, mEnd.z - dz));
        qvx::track::OfferEndHeights(*this);
        break;
    }
    // A new X or Y at either end moves the whole spiral by the difference and so keeps its shape;
    // elevations are set on one end alone.
    case 8: Translate2D(v - offset.x - (mStartOffset.x + mStart.x), 0.0); break;
    case 9: Translate2D(0.0, v - offset.y - (mStartOffset.y + mStart.y)); break;
    case 10:
        SetStartPoint(WZVector3(mSpiralStart.x, mSpiralStart.y, v - offset.z));
        qvx::track::OfferEndHeights(*this);
        break;
    case 11: Translate2D(v - offset.x - mEnd.x, 0.0); break;
    case 12: Translate2D(0.0, v - offset.y - mEnd.y); break;
    case 13: mEnd.z = v - offset.z; break;
    default: return 0;
    }
    // Most cases change only inputs, so the start and the other derived points are brought up to
    // date here for all of them.
    RefreshStart();
    RefreshPlanBounds();
    return 1;
}

std::unique_ptr<CTrackDataPage> WZSpiral::MakeDataPage(IDocumentModel* doc)
{
    return std::make_unique<CWZSpiralPropertyPage>(this, doc);
}
