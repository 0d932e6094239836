#pragma once
// WZText: lettering (kind 6). A box of text in the plan, given by its top-left corner (the rotation
// pivot), its size and an angle, drawn with plan fonts and, when asked, as flat or extruded 3D
// letters. The same class carries markers that show a value of another object (elevation,
// coordinates, radius, grade), pointer texts and script triggers that run a Lua chunk when a car
// passes their point.

#include "objects/EditInterfaces.h"
#include "objects/FieldTable.h"
#include "objects/SceneryInterfaces.h"
#include "objects/WZObject.h"

#include <string>
#include <vector>

class CFontData;

class WZText : public WZObject, public qvx::ITextObject, public qvx::ISceneryContents {
    DECLARE_SERIAL(WZText)
public:
    static constexpr double kDefaultSize = 0.0254;
    // Letters below this height in device pixels are drawn as a grey box.
    static constexpr double kSmallestFontPixels = 10.0;
    static constexpr DWORD kDefaultFormat = 0x810;
    // The position on the referenced object is a parameter 0..1 times this; -1 is a circle's centre.
    static constexpr int kPositionScale = 100000000;
    static constexpr int kCircleCentre = -1;
    static constexpr const char* kDefaultTrigger = "obj.setSpeed(-1, 50);";
    static constexpr const char* kLost = "Lost!";
    // Tool Kit methods of the text entry.
    enum Method : int { kBoxText = 1, kTrigger = 2, kCoordinateMarker = 3, kRadiusMarker = 7, kGradeMarker = 9,
                        kElevationMarker = 16 };

    WZText();
    explicit WZText(IDocumentModel* doc);
    WZText(const WZText& source);
    ~WZText() override;
    WZText& operator=(const WZText&) = delete;

    static const qvx::fields::Table<WZText>& Fields();

    void Serialize(CArchive& ar) override;
    int GetObjectSize() const override { return static_cast<int>(sizeof(WZText)); }
    void CopyFrom(const WZObject* source) override;
    WZObject* CreateSame() const override { return new WZText(*this); }
    // A marker is named by the value it shows.
    CString& GetDisplayName(CString& out) const override;
    int WriteState(ByteBuffer& buffer, int firstMarker, int secondMarker) const override;
    const BYTE* ReadState(const BYTE* pos, const BYTE* end) override;

    // ITextObject: the words and the point they label.
    void SetTextAt(const CString& text, const WZVector3& at) override;
    void CollectTexts(CObList& list, BOOL recurse) override { list.AddTail(this); }

    const CString& GetText() const { return mText; }
    void SetText(const CString& text) { mText = text; }
    const CString& GetFontName() const { return mFontName; }
    void SetFontName(const CString& face) { mFontName = face; }
    double GetSize() const { return mWidth; }
    void SetSize(double size);
    double GetAngle() const { return mAngle; }
    void SetAngle(double angle);
    DWORD GetFormat() const { return mFormat; }
    void SetFormat(DWORD format) { mFormat = format; }
    // Tenths of a point: the size in inches times 720, truncated.
    int GetSizeDecipoints() const;
    void SetSizeDecipoints(int decipoints);
    // The plan font's height at a zoom (pixels per metre): size x zoom x 0.72, halves away from zero,
    // held to 32000.
    int GetFontHeightPixels(double zoom) const;
    bool IsMarker() const { return mAttached || mPointerMode || mScript || mDifficulty; }
    int ReferencedNumber() const { return mStartLink; }
    int ReferencedPosition() const { return mEndLink; }
    // The object a marker or trigger refers to, searched in the document and inside groups and
    // turnouts; null when it is gone.
    WZObject* FindReferenced() const;
    // Attaches a value marker to an object at a position (parameter x kPositionScale, or
    // kCircleCentre) and fills in its content.
    void AttachTo(WZObject& object, int position, int method);
    // Recomputes the content of a marker from its object; false when nothing changed.
    bool UpdateDynamicText();
    // Runs a trigger's chunk through the document's script engine while car (when given) is the
    // triggering object; 0, or non-zero on an error.
    int RunScript(WZObject* car = nullptr);
    // The chunk a trigger runs: its own text, or the default one when empty.
    CString TriggerChunk() const;
    // The box set from the text measured on a device context in the plan mapping of view.
    void FitBoxToText(const CDrawContext& view, CDC& dc);
    // The box from the letters' count when no device context measures them.
    void EstimateBox();

    void GetMidPoint(WZVector3& out) const override { out = mCenter; }
    void GetCenter(WZVector3& out) const override { out = mCenter; }
    double Distance2D(const WZVector3& p, BOOL clamp) const override;
    double DistanceSquared2D(const WZVector3& p, BOOL clamp) const override;
    double Distance3D(const WZVector3& p, BOOL clamp) const override { return Distance2D(p, clamp); }
    double DistanceSquared3D(const WZVector3& p, BOOL clamp) const override { return DistanceSquared2D(p, clamp); }
    double LengthSquared2D() const override;
    double LengthSquared3D() const override { return LengthSquared2D(); }
    double Length2D() const override;
    double Length3D() const override { return Length2D(); }
    BOOL IsPointInside(const WZVector3& p) const override { return TRUE; }
    BOOL Coincides3D(const WZVector3& p) const override { return FALSE; }
    BOOL Coincides2D(const WZVector3& p) const override { return FALSE; }
    BOOL CanBeTrack() const override { return FALSE; }

    void Translate(const WZVector3& v) override;
    void Translate2D(double dx, double dy) override { Translate(WZVector3(dx, dy, 0.0)); }
    void TranslatePixels(const CDrawContext& view, double dx, double dy) override;
    void ScaleAbout(double factor, const WZVector3* center) override;
    void ScaleX(double factor, const WZVector3* center) override;
    void ScaleY(double factor, const WZVector3* center) override;
    void ScaleZ(double factor, const WZVector3* center) override;
    void MirrorX(const WZVector3& p) override;
    void MirrorY(const WZVector3& p) override;
    void MirrorZ(const WZVector3& p) override;
    void RotateZ(const WZRotation& rotation) override;
    void TransformByMatrix(const WZMatrix& m) override;

    int Draw2D(const CDrawContext& view, CPen* pen, CDC* dc) override;
    void Draw3D(CDrawContext& view, int mode, COLORREF colour) override;
    // One TEXT entity with its baseline one size below the top-left corner.
    int ExportToDwg(void* context, void* record, void* entity, void* common, double scale) override;
    void GetBounds(const CDrawContext& view) override;
    int OnPlanButton(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;
    int OnPlanDrag(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;
    void OnPlanRelease(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;
    int ShowProperties(CPropertySheet* sheet) override;
    int FillPropertyGrid(int row, CString& text, CString& value, int& rowKind, BOOL& readOnly) override;
    BOOL IsPropertyEditable(int row, int ignored) const override;
    int ApplyPropertyEdit(int row, const CString& text) override;
    COLORREF GetBackColor() const override { return mFillColor; }
    void SetBackColor(COLORREF colour) override { mFillColor = colour; }

    // The stored fields (the size is the base width, the background colour the base fill colour,
    // the referenced number and position the base's two links).
    CString mText;
    CString mFontName;
    double mAngle = 0.0;
    double mBoxWidth = 0.0;
    double mBoxHeight = 0.0;
    float mThickness = 0.0f;
    DWORD mFormat = kDefaultFormat;
    WZVector3 mNormal;
    WZVector3 mLeaderEnd;
    WZVector3 mAttachPoint;
    bool mBold = false;
    bool mItalic = false;
    bool mBorder = false;
    bool mAttached = false;
    bool mSingleLine = false;
    bool mCoordinates = false;
    bool mPointerMode = false;
    bool mOpaque = true;
    bool mScript = false;
    bool mDifficulty = false;
    bool mTriggerLeadPivot = false;
    bool mTriggerCenter = false;
    bool mUseWindowColor = true;
    bool mShowIn3D = false;
    bool mTriggerRearPivot = false;
    bool mTriggerRearCoupler = false;
    // The radius marker flag (the base's mRadius is the bounding sphere's).
    bool mRadiusMarker = false;
    bool mGrade = false;
    // Script errors are reported once per text.
    bool mScriptFailed = false;

private:
    void InitText(IDocumentModel* doc);
    void RepairNumbers();
    void BoxFromCorners();
    // A box text's corners in order and its box or size once its words are typed.
    void PlaceBoxText(const CDrawContext& view, CDC* dc);
    void FitSizeToBox(const CDrawContext& view, CDC* dc);
    // The letters' height in device pixels, which decides whether the plan draws them.
    double SizeOnDevice(const CDrawContext& view, CDC& dc) const;
    // Widens and lengthens the box to hold its text, never shrinking it.
    void GrowBoxToText();
    void AfterReading();
    // The content a marker shows now, and where its leader ends; false when the object is gone.
    bool ComputeContent(CString& content, bool& moved);
    // The box's four corners in the plan (single-line texts turned about the start).
    void BoxCorners(WZVector3 corners[4]) const;
    void Draw3DText(const CDrawContext& view, const CFontData& font, COLORREF colour);
    bool DrawLetters(const CDrawContext& view, CDC& dc, COLORREF colour) const;
    std::vector<std::string> PlanLines(CDC& dc, double zoom, double box) const;
    void DrawLeader(const CDrawContext& view, CDC* dc, COLORREF colour);
    int ActiveMethod() const;

    bool mCreating = false;
    int mCreatingMethod = kBoxText;
};

// Windows DrawText flags the text's format word uses.
namespace qvx::text {
constexpr DWORD kAlignMask = 0x3;
constexpr DWORD kAlignCentre = 0x1;
constexpr DWORD kAlignRight = 0x2;
} // namespace qvx::text
