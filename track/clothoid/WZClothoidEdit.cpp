// The data bar's rows of a clothoid, their edits and the start handle that slides along the curve.

#include "foundation/Angles.h"
#include "objects/WZLayer.h"
#include "preferences/CWZPreferences.h"
#include "track/TrackDocument.h"
#include "track/clothoid/CWZClothoidPropertyPage.h"
#include "track/clothoid/WZClothoid.h"
#include "track/easement/EasementText.h"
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

// The row numbers are shared with IsPropertyEditable and ApplyPropertyEdit, so a row added or
// moved here must change in all three. An unknown row returns kErrNotFound, with readOnly already
// set.
int WZClothoid::FillPropertyGrid(int row, CString& text, CString& value, int& rowKind, BOOL& readOnly)
{
    readOnly = !IsPropertyEditable(row, 0);
    // A template shows the document's current layer in place of its own, and rows 10 and 13 take
    // their default heights from that same layer.
    WZLayer* layer = IsTemplate() && mDoc != nullptr ? mDoc->mCurrentLayer : mLayer;
    const WZVector3 first = mDoc != nullptr ? mDoc->mGridOrigin : WZVector3();
    const WZVector3 second = mDoc != nullptr ? mDoc->mDisplayOffset : WZVector3();
    switch (row) {
    case 0: text = "Name", GetDisplayName(value), rowKind = 0; break;
    case 1: text = "Layer", value = layer != nullptr ? layer->mName : CString(), rowKind = 24; break;
    case 2: text = "Length", value = LengthText(mDoc, Length3D()), rowKind = 1; break;
    case 3: text = "Shift", value = LengthText(mDoc, GetShift()), rowKind = 25; break;
    case 4:
        text = "Heading", value = AngleText(mDoc, AngleToHeading(mHeading, RotationSense())), rowKind = 6;
        break;
    case 5: text = "Radius", value = LengthText(mDoc, mEndRadius), rowKind = 27; break;
    case 6:
        text = "Start radius", rowKind = 26;
        // A start radius of exactly 0 marks a start at the inflection point, where the curve is
        // still straight, so a word is shown and not a length.
        value = mStartRadius == 0.0 ? CString("Tangent") : LengthText(mDoc, mStartRadius);
        break;
    case 7: text = "Grade", FormatGrade(value), rowKind = 7; break;
    case 8: text = "Start X", value = LengthText(mDoc, mStartPoint.x + first.x), rowKind = 8; break;
    case 9: text = "Start Y", value = LengthText(mDoc, mStartPoint.y + first.y), rowKind = 9; break;
    case 10:
        // Filling this row changes a template: the layer's default elevation goes into the height
        // of O, and RefreshStart must then carry it to mStartPoint, which is the value shown.
        if (IsTemplate() && layer != nullptr) {
            mStart.z = layer->mDefaultElevation;
            RefreshStart();
        }
        text = "Start elevation", value = LengthText(mDoc, mStartPoint.z + first.z), rowKind = 10;
        break;
    case 11: text = "End X", value = LengthText(mDoc, mEnd.x + first.x + second.x), rowKind = 11; break;
    case 12: text = "End Y", value = LengthText(mDoc, mEnd.y + first.y + second.y), rowKind = 12; break;
    case 13:
        if (IsTemplate() && layer != nullptr)
            mEnd.z = layer->mDefaultElevation;
        text = "End elevation", value = LengthText(mDoc, mEnd.z + first.z + second.z), rowKind = 13;
        break;
    case 14: {
        const bool track = IsTrack() || (IsTemplate() && layer != nullptr && layer->mNewObjectsAsTrack);
        text = "Cut and fill", rowKind = track ? 29 : 37;
        // Showing the row also assigns the document's first cut and fill to an object that has
        // none, and the object keeps it afterwards.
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

int WZClothoid::ApplyPropertyEdit(int row, const CString& text)
{
    if (!IsPropertyEditable(row, 0))
        return 0;
    double v = 0.0;
    // Heading and grade are plain numbers. The other rows go through the document's length parser,
    // so without a document they are refused with the message.
    const bool plain = row == 4 || row == 7;
    const bool read = plain ? ParsePlain(text, v) : mDoc != nullptr && mDoc->ParseLength(text, v) && std::isfinite(v);
    if (!read) {
        (mDoc != nullptr ? mDoc->Services() : NullServices()).MessageBoxOf(kInvalidValueMessage, MB_OK);
        return 0;
    }
    const WZVector3 offset = mDoc != nullptr ? mDoc->mGridOrigin : WZVector3();
    const double rise = mEnd.z - mStart.z;
    switch (row) {
    case 2:
        // The typed length is measured along the slope, while mTotalLength is the plan length.
        // With a rise of 5, typing 13 gives sqrt(169 - 25) = 12. A value shorter than the rise
        // would put a negative number under the root and is ignored.
        if (std::fabs(v) >= std::fabs(rise) + 1e-6 && std::fabs(mEndRadius) >= 1e-6)
            mTotalLength = std::sqrt(v * v - rise * rise);
        break;
    case 3:
        if (v > 1e-8) {
            // SolveLength works on the embedded equation, so that is first brought up to date with
            // the current inputs. The length is taken over only when the solver reports status 0.
            Rebuild();
            int status = 0;
            const double length = mEquation.SolveLength(v, &status);
            if (status == 0)
                mTotalLength = length;
        }
        break;
    // The exact reverse of the conversion used to show row 4, with the same rotation sense.
    case 4: SetHeading(HeadingToAngle(v, RotationSense())); break;
    case 5:
        // A radius of zero makes no curve: refused without a message.
        if (v == 0.0)
            return 0;
        SetEndRadius(v);
        break;
    case 7: {
        // A grade of 3 over a plan length of 200 gives a height difference of 6. The end takes it
        // when the start is fixed or there are no preferences; otherwise the start moves and the
        // end stays.
        const double dz = v / 100.0 * Length2D();
        if (Prefs() == nullptr || Prefs()->mFixedStart)
            mEnd.z = mStartPoint.z + dz;
        else
            SetStartPoint(WZVector3(mStartPoint.x, mStartPoint.y, mEnd.z - dz));
        qvx::track::OfferEndHeights(*this);
        break;
    }
    // The coordinate rows move the whole clothoid, so its shape and heading stay. With a grid
    // origin of 100 and a start at 10, typing 115 shifts everything by 5.
    case 8: Translate2D(v - offset.x - mStartPoint.x, 0.0); break;
    case 9: Translate2D(0.0, v - offset.y - mStartPoint.y); break;
    case 10:
        SetStartPoint(WZVector3(mStartPoint.x, mStartPoint.y, v - offset.z));
        qvx::track::OfferEndHeights(*this);
        break;
    case 11: Translate2D(v - offset.x - mEnd.x, 0.0); break;
    case 12: Translate2D(0.0, v - offset.y - mEnd.y); break;
    case 13: mEnd.z = v - offset.z; break;
    default: return 0;
    }
    // The cases above change inputs such as the length or the end height, so the visible start has
    // to be derived again before the bounds are taken from it.
    RefreshStart();
    RefreshPlanBounds();
    return 1;
}

int WZClothoid::OnPlanButton(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y)
{
    // Shift is recorded at the moment of the press because FitPass reads it later, when the key
    // may be up again, to choose whether it refines the two lengths.
    mShiftAtPress = mDoc != nullptr && mDoc->Services().IsShiftHeld() ? 1 : 0;
    return 0;
}

std::unique_ptr<CTrackDataPage> WZClothoid::MakeDataPage(IDocumentModel* doc)
{
    return std::make_unique<CWZClothoidPropertyPage>(this, doc);
}
