#pragma once
// WZSymbol: the label record of groups, turnouts and the document: a short text drawn beside an
// object in the plan, with its font, size, colour and placement.

#include "objects/FieldTable.h"
#include "objects/WZGroupRecord.h"
#include "platform/core/Afx.h"

class CDC;
class CDrawContext;
struct WZVector3;

namespace qvx {
class TransferContext;
}

class WZSymbol : public CObject, public IGroupRecord {
    DECLARE_SERIAL(WZSymbol)
public:
    static constexpr double kDefaultOffset = 0.04445; // 1.75 inch
    static constexpr double kDefaultHeight = 0.0254;  // 1 inch

    WZSymbol();
    WZSymbol(const WZSymbol& source) : CObject() { CopyFrom(source); }
    WZSymbol& operator=(const WZSymbol& source)
    {
        CopyFrom(source);
        return *this;
    }

    // Every field but the reserved bytes, which become zero.
    void CopyFrom(const WZSymbol& source);
    void Serialize(CArchive& ar) override;
    // The description of the stored fields.
    static const qvx::fields::Table<WZSymbol>& Fields();
    bool WriteState(ByteBuffer& buffer) const;
    // The position after the record, or null when it is cut short (the record is then unchanged).
    const BYTE* ReadState(const BYTE* pos, const BYTE* end);

    // Where a label's top-left reference corner goes, from its anchor on the object (metres).
    // halfHeight and halfWidth may be null; angle is the object's direction in radians.
    void LabelOffset(bool centred, bool besideAnchor, const double* halfHeight, const double* halfWidth, double angle,
                     double& dx, double& dy) const;

    // Draws the label in the plan beside anchor (a model point) on an object heading angle
    // (radians); turned with the object when aligned to it. Nothing for an empty or hidden label.
    void Draw2D(const CDrawContext& view, CDC* dc, const WZVector3& anchor, double angle) const;

    // IGroupRecord
    void CopyRecord(const CObject& source) override;
    int WriteRecordState(ByteBuffer& buffer) const override { return WriteState(buffer) ? 1 : 0; }
    const BYTE* ReadRecordState(const BYTE* pos, const BYTE* end) override { return ReadState(pos, end); }
    bool HasLabelText() const override { return !mText.IsEmpty(); }
    double LabelSideOffset() const override { return mAbove ? mOffset : mBelow ? -mOffset : 0.0; }
    void TakeStyleFrom(const CObject& source) override
    {
        const auto* other = dynamic_cast<const WZSymbol*>(&source);
        if (other == nullptr)
            return;
        mFontName = other->mFontName;
        mBold = other->mBold;
        mItalic = other->mItalic;
        mOpaque = other->mOpaque;
        mColor = other->mColor;
        mHeight = other->mHeight;
        mAbove = other->mAbove;
        mBelow = other->mBelow;
        mAlignToObject = other->mAlignToObject;
    }
    void SetLabelHeight(double height) override { mHeight = height; }
    void SetOlderLabel(const CString& text, bool above, bool below, bool hidden) override
    {
        mText = text;
        mAbove = above;
        mBelow = below;
        mHidden = hidden;
        mAlignToObject = true;
    }

    double mOffset;
    double mHeight;
    CString mText;
    CString mFontName;
    COLORREF mColor;
    bool mAbove;
    bool mBelow;
    bool mHidden;
    bool mBold;
    bool mItalic;
    bool mOpaque;
    bool mAlignToObject;
    BYTE mReserved[3];

private:
    void ReadReserved(CArchive& ar, qvx::TransferContext* transfer, int version);
};
