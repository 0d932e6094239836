#pragma once
// WZMath: a mathematically defined 3D body (sphere, ring, disk, cylinder, strips, fans, lathe).
// This is the body's data and its small operations; its drawing and property pages are the
// scenery's.

#include "objects/WZObject.h"

// A pair of plan points.
struct PlanPointPair {
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 1.0;
    double y2 = 0.0;
};

class WZMath : public WZObject {
public:
    explicit WZMath(IDocumentModel* doc);
    WZMath();
    WZMath(const WZMath& source);

    void CopyFrom(const WZObject* source) override;
    WZObject* CreateSame() const override { return new WZMath(*this); }
    int GetObjectSize() const override { return static_cast<int>(sizeof(WZMath)); }
    void GetMidPoint(WZVector3& out) const override { out = mBodyCentre; }
    void GetCenter(WZVector3& out) const override { out = mBodyCentre; }
    double LengthSquared3D() const override;
    double LengthSquared2D() const override;
    double Length3D() const override;
    double Length2D() const override;
    BOOL IsPointInside(const WZVector3& p) const override { return Distance2D(p, FALSE) < 0.001; }
    double GetRadius() const override { return mSize; }
    double GetMinRadius() const override { return mSize; }
    const WZVector3& GetEndPoint() const override { return mEnd; }
    const WZVector3& GetStartPoint() const override { return mStart; }
    void GetUpVector(WZVector3& out) const override { out = mAxis; }
    void GetAxisVector(WZVector3& out) const override { out = mAxis; }
    void GetDirection3D(WZVector3& out) const override { out = PlanAxis(); }
    void GetDirection2D(WZVector3& out) const override { out = PlanAxis(); }
    BOOL IsVertical() const override { return mAxis.x * mAxis.x + mAxis.y * mAxis.y < 1e-16; }
    void WorldStart(WZVector3& out) const override;
    void WorldEnd(WZVector3& out) const override;
    void WorldCenterCopy(WZVector3& out) const override;
    BOOL AcceptsConnection(const WZObject* object) const override { return TRUE; }
    BOOL IsTrackPiece() const override { return TRUE; }
    BOOL HasAnimation() const override { return mSegments > 8; }
    BOOL HasTexture() const override { return TRUE; }
    int GetOpacity() const override;
    BOOL IsTransparent() const override { return GetOpacity() != 255; }
    void SetOpacity(int value) override { mOpacity = static_cast<BYTE>(value); }
    COLORREF GetFillColor() const override { return mBodyFillColor; }
    void SetFillColor(COLORREF colour) override { mBodyFillColor = colour; }
    int GetFillStyle() const override { return mFillStyle; }
    void SetFillStyle(int style) override { mFillStyle = static_cast<BYTE>(style); }
    void SetFillPattern(int index) override { mFillPattern = static_cast<short>(index); }
    int GetFillPattern() const override { return mFillPattern; }
    WZTextureBase* GetGroupTexture() const override { return mTexture; }
    void SetGroupTexture(WZTextureBase* texture) override { mTexture = texture; }
    BOOL HasFill() const override { return TRUE; }
    BOOL HasBackColor() const override { return FALSE; }
    BOOL IsTrack() const override { return FALSE; }
    BOOL GetGroupSwitchB() const override { return (mFlagsB & 0x40) != 0; }
    void SetGroupSwitchB(BOOL on) override { SetBit(mFlagsB, 0x40, on); }
    BOOL GetGroupSwitchD() const override { return (mFlagsA & 0x80) != 0; }
    void SetGroupSwitchD(BOOL on) override { SetBit(mFlagsA, 0x80, on); }
    void UpdateLinks() override;

    void SetCentre(const WZVector3& p) { mBodyCentre = p; }
    int SegmentsForDistance(double distance) const;
    const WZVector3& GetAxis() const { return mAxis; }
    void SetAxis(double x, double y, double z) { mAxis = WZVector3(x, y, z); }
    int GetSegments() const { return mSegments; }
    void SetSegments(int n) { mSegments = n; }
    double GetParameterA() const { return mParameterA; }
    void SetParameterA(double v) { mParameterA = v; }
    void SetSize(double v) { mSize = v; }
    double GetParameterB() const { return mParameterB; }
    void SetParameterB(double v) { mParameterB = v; }
    double GetSecondSize() const { return mSecondSize; }
    void SetSecondSize(double v) { mSecondSize = v; }
    double GetParameterC() const { return mParameterC; }
    void SetParameterC(double v) { mParameterC = v; }
    const CString& GetBodyName() const { return mName; }
    void SetName(const CString& text) { mName = text; }
    int GetBodyKind() const { return mBodyKind; }
    void SetKind(int kind) { mBodyKind = kind; }
    int GetFlagA3() const { return (mFlagsA & 0x08) ? 1 : 0; }
    void SetFlagA3(int on) { SetBit(mFlagsA, 0x08, on != 0); }
    int GetFlagA5() const { return (mFlagsA & 0x20) ? 1 : 0; }
    void SetFlagA5(int on) { SetBit(mFlagsA, 0x20, on != 0); }
    int GetFlagA4() const { return (mFlagsA & 0x10) ? 1 : 0; }
    void SetFlagA4(int on) { SetBit(mFlagsA, 0x10, on != 0); }
    int GetFlagB4() const { return (mFlagsB & 0x10) ? 1 : 0; }
    void SetFlagB4(int on) { SetBit(mFlagsB, 0x10, on != 0); }
    int GetFlagB5() const { return (mFlagsB & 0x20) ? 1 : 0; }
    void SetFlagB5(int on) { SetBit(mFlagsB, 0x20, on != 0); }
    int GetFlagB7() const { return (mFlagsB & 0x80) ? 1 : 0; }
    void SetFlagB7(int on) { SetBit(mFlagsB, 0x80, on != 0); }
    int GetFlagA6() const { return (mFlagsA & 0x40) ? 1 : 0; }
    void SetFlagA6(int on) { SetBit(mFlagsA, 0x40, on != 0); }
    float GetFloatValue1() const { return mFloat1; }
    void SetFloatValue1(float v) { mFloat1 = v; }
    float GetFloatValue2() const { return mFloat2; }
    void SetFloatValue2(float v) { mFloat2 = v; }
    float GetFloatValue3() const { return mFloat3; }
    void SetFloatValue3(float v) { mFloat3 = v; }
    float GetColourTemperature() const { return mColourTemperature; }
    void SetColourTemperature(float v) { mColourTemperature = v; }
    int GetFlagA2() const { return (mFlagsA & 0x04) ? 1 : 0; }
    void SetFlagA2(int on) { SetBit(mFlagsA, 0x04, on != 0); }

    WZVector3 mBodyCentre;
    WZVector3 mAxis{0.0, 0.0, 1.0};
    double mSize = 1.0;
    double mSecondSize = 1.0;
    double mParameterA = 0.0;
    double mParameterB = 0.0;
    double mParameterC = 0.0;
    int mSegments = 24;
    int mBodyKind = 0;
    BYTE mFillStyle = 1;
    short mFillPattern = 0;
    BYTE mOpacity = 0;
    COLORREF mBodyFillColor = 0xFFFFFF;
    WZTextureBase* mTexture = nullptr;
    bool mTextureTransparent = false;
    CString mName;
    float mColourTemperature = 5770.0f;
    float mFloat1 = 1.0f;
    float mFloat2 = 10.0f;
    float mFloat3 = 10.0f;
    BYTE mFlagsA = 0x80;
    BYTE mFlagsB = 0x40;

private:
    WZVector3 PlanAxis() const;
    void InitMath();
};
