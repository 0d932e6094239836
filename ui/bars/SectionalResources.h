#pragma once
// The sectional builder's template and texts.

namespace qvx::bars {

// Loads them into the window system; later calls do nothing.
void LoadSectionalResources();

} // namespace qvx::bars
