#pragma once
// The templates and texts of the bars and the sectional builder.

namespace qvx::bars {

// Loads them into the window system; later calls do nothing.
void LoadBarResources();

} // namespace qvx::bars
