#pragma once
// The kinds and file classes of the scenery folder.

namespace qvx {

// Kinds 6 (text), 12 (light), 39 (fractal plant), 40 (image), 42 (tunnel opening), 56 (water), 60
// (imported model) and 61 (grid) for state records and the tool kit, and the classes the archive names; called at start-up.
void RegisterSceneryKinds();

}  // namespace qvx
