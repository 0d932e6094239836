#pragma once
// The polygons' implementation of the group operations that make and read polygons.

#include "objects/GroupPolygonOperations.h"

namespace qvx::poly {

IGroupPolygonOperations& GroupOperations();

} // namespace qvx::poly
