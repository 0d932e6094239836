#include "objects/WZMath.h"

#include <cmath>

void WZMath::InitMath()
{
    mKind = qvx::kKindMath;
}

WZMath::WZMath(IDocumentModel* doc) : WZObject(doc)
{
    InitMath();
}

WZMath::WZMath() : WZObject()
{
    InitMath();
}

WZMath::WZMath(const WZMath& source) : WZObject()
{
    InitMath();
    CopyFrom(&source);
}

void WZMath::CopyFrom(const WZObject* source)
{
    WZObject::CopyFrom(source);
    const WZMath* s = dynamic_cast<const WZMath*>(source);
    if (s == nullptr || s == this)
        return;
    mBodyCentre = s->mBodyCentre;
    mAxis = s->mAxis;
    mSize = s->mSize;
    mSecondSize = s->mSecondSize;
    mParameterA = s->mParameterA;
    mParameterB = s->mParameterB;
    mParameterC = s->mParameterC;
    mSegments = s->mSegments;
    mBodyKind = s->mBodyKind;
    mFillStyle = s->mFillStyle;
    mFillPattern = s->mFillPattern;
    mOpacity = s->mOpacity;
    mBodyFillColor = s->mBodyFillColor;
    mTexture = s->mTexture;
    mTextureTransparent = s->mTextureTransparent;
    mName = s->mName;
    mColourTemperature = s->mColourTemperature;
    mFloat1 = s->mFloat1;
    mFloat2 = s->mFloat2;
    mFloat3 = s->mFloat3;
    mFlagsA = s->mFlagsA;
    mFlagsB = s->mFlagsB;
}

// The squared queries answer squares: the size itself would compare wrongly against squared lengths.
double WZMath::LengthSquared3D() const
{
    return mBodyKind == 3 ? WZVector3::DistanceSq(mStart, mEnd) : mSize * mSize;
}

double WZMath::LengthSquared2D() const
{
    return mBodyKind == 3 ? WZVector3::PlanDistanceSq(mStart, mEnd) : mSize * mSize;
}

double WZMath::Length3D() const
{
    return mBodyKind == 3 ? WZVector3::Distance(mStart, mEnd) : mSize;
}

double WZMath::Length2D() const
{
    return mBodyKind == 3 ? std::sqrt(WZVector3::PlanDistanceSq(mStart, mEnd)) : mSize;
}

// A vertical axis has no plan direction; it answers the x axis instead of dividing by zero.
WZVector3 WZMath::PlanAxis() const
{
    const double lengthSq = mAxis.x * mAxis.x + mAxis.y * mAxis.y;
    if (lengthSq < 1e-32)
        return WZVector3(1.0, 0.0, 0.0);
    const double length = std::sqrt(lengthSq);
    return WZVector3(mAxis.x / length, mAxis.y / length, 0.0);
}

void WZMath::WorldStart(WZVector3& out) const
{
    out = mBodyCentre - mAxis * mSize;
    ToWorld(out);
}

void WZMath::WorldEnd(WZVector3& out) const
{
    out = mBodyCentre + mAxis * mSize;
    ToWorld(out);
}

void WZMath::WorldCenterCopy(WZVector3& out) const
{
    out = mBodyCentre;
    ToWorld(out);
}

int WZMath::GetOpacity() const
{
    if (mFillStyle == 4)
        return mOpacity;
    return mTexture != nullptr && mTextureTransparent ? 127 : 255;
}

void WZMath::UpdateLinks()
{
    mFlagsA ^= 0x20;
    SetBit(mFlagsA, 0x40, (mFlagsA & 0x20) != 0);
}

int WZMath::SegmentsForDistance(double distance) const
{
    const double detail = mDoc ? mDoc->mDetailAngle : 1.0;
    const double denominator = detail * qvx::kPi / 180.0;
    if (denominator <= 0.0)
        return mSegments;
    const double r = 36.0 * std::atan2(mSize, distance) / denominator;
    if (r > 1.0)
        return mSegments;
    return static_cast<int>(r * mSegments);
}
