#pragma once
// The animation folder's part of the program start: the group operations of phases and cars, and
// the camera's state records. The program calls it at start-up; tests and fuzz targets that need
// them call it before their first document (a second call changes nothing).

namespace qvx {

void RegisterAnimationParts();

} // namespace qvx
