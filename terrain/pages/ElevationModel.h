#pragma once
// What the "Elevation" page shows and does for one object, without a window. Track and other single
// pieces are in grade mode: the start and end elevations and the grade between them, one of the three
// worked out from the other two. Groups, polygons, math bodies, meshes, sprites and fractal plants are
// in single-elevation mode: one elevation set into, added to or subtracted from all their points.
// Shown elevations carry the document's display offset.

#include "platform/core/Afx.h"

#include <vector>

class CDocInfo;
class WZObject;

class ElevationModel {
public:
    enum Quantity { kStart = 0, kEnd = 1, kGrade = 2 };
    enum Operation { kNoOperation = -1, kSet = 0, kAdd = 1, kSubtract = 2 };
    static constexpr int kChooseAnOperation = 5414;
    static constexpr double kDegreesPerRadian = 57.29577951308232;

    ElevationModel(CDocInfo& doc, WZObject& object, int calculated);
    // The document's picked track path, in grade mode from its first piece's entry to its last one's
    // exit over the path length the connect tool measured.
    ElevationModel(CDocInfo& doc, int calculated);

    bool IsGradeMode() const { return mGradeMode; }
    int Calculated() const { return mCalculated; }
    void SetCalculated(int quantity);
    void SetOperation(int operation) { mOperation = operation; }

    // The edits' texts as the page shows them.
    CString StartText() const;
    CString EndText() const;
    CString GradeText() const;
    CString AngleText() const;
    // Single mode: the elevation, the range "a - b", or "<Multiple>".
    const CString& SingleText() const { return mSingleText; }

    // Typed texts; an unreadable one leaves the value as it was and answers false.
    bool TypeStart(const CString& text);
    bool TypeEnd(const CString& text);
    bool TypeGrade(const CString& text);

    // 0 when the page may close, else the number of the message to show.
    int Check() const;
    // Writes into the object what was typed (grade mode) or the chosen operation (single mode). A
    // path's pieces are replaced by copies at the new grade, one undo step, and become the path.
    void Apply();

    double mStart = 0.0;
    double mEnd = 0.0;
    double mGrade = 0.0;  // rise over plan length
    double mAngle = 0.0;  // degrees
    bool mVertical = false;
    bool mStartChanged = false;
    bool mEndChanged = false;

private:
    void Recalculate();
    CString Length(double stored) const;
    bool ReadLength(const CString& text, double& stored) const;
    void ApplySingle(WZObject& object, double value, bool add) const;
    void ApplyPath();
    void KeepCalculated();

    CDocInfo& mDoc;
    WZObject* mObject = nullptr;  // none for a path
    std::vector<WZObject*> mPath;
    std::vector<bool> mReversed;
    bool mGradeMode = false;
    int mCalculated = kGrade;
    int mOperation = kNoOperation;
    CString mSingleText;
};
