#pragma once
// The kinds and file classes of the terrain folder.

namespace qvx {

// Kind 41 for state records and the mesh classes the archive names; called at start-up.
void RegisterTerrainKinds();

}  // namespace qvx
