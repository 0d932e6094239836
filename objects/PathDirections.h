#pragma once
// The pieces of a picked path in order, each run from the end it shares with the piece before (the
// first from the end it does not share with the next): true where a piece runs from its end point
// to its start point.

#include <vector>

class WZObject;

std::vector<bool> PathDirections(const std::vector<WZObject*>& pieces);
