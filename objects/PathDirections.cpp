/*
 * Walks the pieces once, carrying the plan point where the last one finished, and marks a piece
 * reversed when its end lies nearer to that point than its start.
 */
#include "objects/PathDirections.h"

#include "objects/WZObject.h"

#include <algorithm>
#include <cmath>

namespace {

double PlanGap(const WZVector3& a, const WZVector3& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

double ToNearerEnd(const WZVector3& p, const WZObject& piece)
{
    return std::min(PlanGap(p, piece.GetStartPoint()), PlanGap(p, piece.GetEndPoint()));
}

}  // namespace

std::vector<bool> PathDirections(const std::vector<WZObject*>& pieces)
{
    std::vector<bool> reversed;
    WZVector3 reached;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const WZObject& piece = *pieces[i];
        bool backwards = false;
        // The first piece is judged by the next: running (0,0) to (10,0) before one from (0,0) to
        // (-5,0), its gaps are 0 and 10, so it is reversed. Ties run forward.
        if (i == 0 && pieces.size() > 1)
            backwards = ToNearerEnd(piece.GetStartPoint(), *pieces[1]) < ToNearerEnd(piece.GetEndPoint(), *pieces[1]);
        else if (i > 0)
            backwards = PlanGap(piece.GetEndPoint(), reached) < PlanGap(piece.GetStartPoint(), reached);
        reversed.push_back(backwards);
        reached = backwards ? piece.GetStartPoint() : piece.GetEndPoint();
    }
    return reversed;
}
