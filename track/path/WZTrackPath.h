#pragma once
// WZTrackPath: the ordered chain of track pieces along which positions, grades and trains are
// measured. A plain record held by value in routes and splines and made locally by editing commands.
// It reaches its pieces only through their virtual operations; it owns them only when told so.

#include "foundation/WZVector3.h"
#include "objects/WZObject.h"

#include <memory>

class CObList;

class WZTrackPath {
public:
    // Consecutive members of a list given to Build do not share an end.
    static constexpr int kErrPiecesApart = 5024;
    static constexpr double kNoRadius = 999999999.9;
    // Fractions are clamped below 1 so that the end of the chain still lies on its last piece.
    static constexpr double kLastFraction = 0.999999999999;

    WZTrackPath() = default;
    ~WZTrackPath();
    WZTrackPath(const WZTrackPath&) = delete;
    WZTrackPath& operator=(const WZTrackPath&) = delete;

    // ---------------------------------------------------------------- lifetime and building
    WZTrackPath& InitFromList(const CObList& list);
    // Deletes owned pieces last first; totals 0; arrays, ends, radius and status stay.
    void Clear();
    void Reset(bool deletePieces);
    int Reserve(int n);
    int BuildFromList(const CObList& list);
    // Checks that consecutive members share ends, marks their exit ends, fills the chain, sets its
    // ends and spreads an even grade. An unmatched junction leaves 5024 and an empty chain.
    int Build(const CObList& list);
    void UpdateEnds();
    void SetElevations(double startZ, double endZ);
    void SetEvenGrade() { SetElevations(mStartPoint.z, mEndPoint.z); }
    // Clamped into the chain; null for an empty path.
    WZObject* GetSegment(int index) const;

    // ---------------------------------------------------------------- queries by fraction
    WZVector3 PointAtFraction(double f) const;
    int SegmentAtFraction(double f, WZVector3& point, WZVector3& tangent) const;
    // direction: in, the previous step's direction (a reference); out, the unit tangent agreeing with it.
    WZObject* PointAndFrameAtFraction(double f, WZVector3& point, WZVector3* direction = nullptr,
                                      double* curvature = nullptr, WZVector3* normal = nullptr) const;
    int PieceAtDistance(double d, WZObject** piece = nullptr) const;
    void CumulativeFractions(double* out, int capacity) const;

    // ---------------------------------------------------------------- queries by point
    int NearestPieceInPlan(const WZVector3& p, WZVector3& nearest, double& lengthBefore,
                           WZObject** piece = nullptr) const;
    int NearestPieceIn3D(const WZVector3& p, WZVector3& nearest, double& lengthBefore,
                         WZObject** piece = nullptr) const;
    WZObject* FindNearestSegmentInView(const WZVector3& p, WZVector3& nearest) const;
    WZObject* FindNearest(const WZVector3& p, WZVector3& nearest) const;
    double FractionAtPoint(const WZVector3& p, WZObject** piece = nullptr) const;
    double FractionAtPointNoSegment(const WZVector3& p) const;
    WZVector3 NearestPoint(const WZVector3& p, WZVector3* tangent, double* curvature) const;
    WZVector3 SnapToPathInPlan(const WZVector3& p, double* fraction = nullptr) const;
    WZVector3 SnapToPath(const WZVector3& p) const;
    // Whether p's nearest point lies on a piece attached to the nearest piece.
    bool IsOnAttachedPiece(const WZVector3& p) const;
    WZVector3 PlanDirectionAtPoint(const WZVector3& p) const;
    WZVector3 DirectionAtPoint(const WZVector3& p) const;
    WZVector3 PlanNormalAtPoint(const WZVector3& p) const;
    WZVector3 NormalAtPoint(const WZVector3& p) const;
    double AverageCurveRadius() const;

    // True when the piece's exit end (its third point) is its start point.
    static bool RunsBackwards(const WZObject& piece);

    // ---------------------------------------------------------------- data
    WZVector3 mStartPoint;
    WZVector3 mEndPoint;
    double mLength3D = 0.0;
    double mLength2D = 0.0;
    double mMinRadius = kNoRadius;
    std::unique_ptr<double[]> mSegmentLengths;
    int mStatus = 0;
    int mCount = 0;
    std::unique_ptr<WZObject*[]> mSegments;
    bool mOwnsSegments = false;

private:
    enum class Measure { PlanCarrier, PlanPiece, Piece3D };
    void Append(WZObject* piece);
    // The piece at a fraction and its parameter there; -1 when none is found.
    int PieceAtFraction(double f, double& t) const;
    int NearestPiece(const WZVector3& p, Measure measure, WZVector3& nearest, double& lengthBefore) const;
    double FractionOnPiece(int index, const WZVector3& nearest, double lengthBefore) const;
    // The direction at a free end (pointing into the chain at the start), or false when p is at neither.
    bool DirectionAtFreeEnd(const WZVector3& p, WZVector3& out) const;
    WZVector3 NormalAt(const WZVector3& p, bool plan) const;
    void GradePiece(WZObject& piece, double grade, double& z, WZVector3& q) const;

    int mCapacity = 0;
};
