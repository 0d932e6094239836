#pragma once
// WZImage: a raster picture (BMP, DIB, GIF, JPEG, PCX or TIFF file) placed in the plan as an
// axis-aligned rectangle (kind 40). The picture is read at its first drawing and stretched into the
// rectangle; with "keep aspect" on the rectangle is fitted to the picture's proportions. Images have
// no 3D presence.

#include "objects/FieldTable.h"
#include "objects/WZObject.h"

#include <memory>
#include <vector>

class SECImage;

class WZImage : public WZObject {
    DECLARE_SERIAL(WZImage)
public:
    enum PictureType : int { kBmp = 0, kDib = 1, kGif = 2, kJpeg = 3, kPcx = 4, kTiff = 5, kNone = 6 };
    // Rectangles narrower or lower than this abandon their creation.
    static constexpr double kSmallest = 0.001;
    // Posted to the main frame after the button is released on a new image: the document in lParam,
    // the image's number in wParam. The file dialog opens then, outside the mouse handler.
    static constexpr UINT kMsgChooseFile = 0x8C40;

    WZImage();
    explicit WZImage(IDocumentModel* doc);
    WZImage(const WZImage& source);
    ~WZImage() override;
    WZImage& operator=(const WZImage&) = delete;

    static const qvx::fields::Table<WZImage>& Fields();

    void Serialize(CArchive& ar) override;
    void CopyFrom(const WZObject* source) override;
    WZObject* CreateSame() const override { return new WZImage(*this); }
    int GetObjectSize() const override { return static_cast<int>(sizeof(WZImage)); }
    int WriteState(ByteBuffer& buffer, int firstMarker, int secondMarker) const override;
    const BYTE* ReadState(const BYTE* pos, const BYTE* end) override;

    const CString& GetFileName() const { return mFileName; }
    // Takes the name and its type from the extension's first letter; false (type unchanged) when
    // the letter names no picture type.
    bool SetFileName(const CString& name);
    bool GetKeepAspect() const { return mKeepAspect; }
    void SetKeepAspect(bool keep) { mKeepAspect = keep; }
    int GetPictureType() const { return mPictureType; }
    // The type the first letter of the name's extension (the whole name without a '.') stands for,
    // or -1.
    static int PictureTypeOfName(const CString& name);
    void ReleasePicture();
    // Reads the picture when none is loaded and the last attempt did not fail; the loaded picture or null.
    const SECImage* LoadPicture();
    // Fits the rectangle to the picture's proportions: the lower edge or the right edge moves.
    // False when it was left as it was.
    bool FitToPicture(int pictureWidth, int pictureHeight);

    void SetUpperLeft(const WZVector3& p);
    void SetUpperRight(const WZVector3& p);
    void SetLowerLeft(const WZVector3& p);
    void SetLowerRight(const WZVector3& p);
    void SetStartPoint(const WZVector3& p) override;
    void SetEndPoint(const WZVector3& p) override;

    void GetMidPoint(WZVector3& out) const override;
    void GetCenter(WZVector3& out) const override { GetMidPoint(out); }
    double Distance2D(const WZVector3& p, BOOL clamp) const override;
    double DistanceSquared2D(const WZVector3& p, BOOL clamp) const override;
    double Distance3D(const WZVector3& p, BOOL clamp) const override { return Distance2D(p, clamp); }
    double DistanceSquared3D(const WZVector3& p, BOOL clamp) const override { return DistanceSquared2D(p, clamp); }
    double LengthSquared2D() const override { return WZVector3::PlanDistanceSq(mStart, mEnd); }
    double LengthSquared3D() const override { return LengthSquared2D(); }
    double Length2D() const override;
    double Length3D() const override { return Length2D(); }
    WZVector3 NearestVertex(const WZVector3& p) const override;
    WZVector3 FarthestVertex(const WZVector3& p) const override;
    void NearestPointOnObject(WZVector3& out, const WZVector3& p) const override;
    BOOL IsPointInside(const WZVector3& p) const override { return TRUE; }
    BOOL Coincides3D(const WZVector3& p) const override { return FALSE; }
    BOOL Coincides2D(const WZVector3& p) const override { return FALSE; }
    BOOL CanBeTrack() const override { return FALSE; }
    double GetTrackLength() const override { return 0.0; }

    void Translate(const WZVector3& v) override;
    void Translate2D(double dx, double dy) override { Translate(WZVector3(dx, dy, 0.0)); }
    void TranslatePixels(const CDrawContext& view, double dx, double dy) override;
    void ScaleAbout(double factor, const WZVector3* center) override;
    void ScaleX(double factor, const WZVector3* center) override;
    void ScaleY(double factor, const WZVector3* center) override;
    void MirrorX(const WZVector3& p) override;
    void MirrorY(const WZVector3& p) override;
    void RotateZ(const WZRotation& rotation) override;
    void TransformByMatrix(const WZMatrix& m) override;

    void GetBounds(const CDrawContext& view) override;
    int Draw2D(const CDrawContext& view, CPen* pen, CDC* dc) override;
    void Draw3D(CDrawContext& view, int mode, COLORREF colour) override {}
    int OnPlanButton(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;
    int OnPlanDrag(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;
    void OnPlanRelease(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;
    // Adds the "Position and font" page to the sheet.
    int ShowProperties(CPropertySheet* sheet) override;
    int FillPropertyGrid(int row, CString& text, CString& value, int& rowKind, BOOL& readOnly) override;
    BOOL IsPropertyEditable(int row, int ignored) const override;
    int ApplyPropertyEdit(int row, const CString& text) override;

    // Upper-left and lower-right corners once created (start.x <= end.x, start.y >= end.y).
    WZVector3 mLowerLeft;
    WZVector3 mUpperRight;
    CString mFileName;
    int mPictureType = kNone;
    bool mKeepAspect = true;

private:
    void InitImage();
    void UpdateCorners();
    void RepairNumbers();
    void DrawFrame(const CDrawContext& view, CDC* dc, bool diagonals) const;
    void SetToolCancel();

    // The picture shrunk to the size it was last drawn at, when smaller than the picture: drawing
    // then converts only the pixels that show.
    struct Shrunk {
        int width = 0;
        int height = 0;
        std::vector<BYTE> header;
        std::vector<BYTE> bits;
    };
    const Shrunk* ShrunkTo(int width, int height);
    void StretchPicture(CDC* dc, const RECT& target);

    std::unique_ptr<SECImage> mPicture;
    Shrunk mShrunk;
    // A file that could not be read is not tried again at every repaint.
    bool mLoadFailed = false;
};
