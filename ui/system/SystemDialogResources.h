#pragma once
// The templates and texts of the wait dialog and the support windows.

namespace qvx::ui {

// Loads them into the window system; later calls do nothing.
void LoadSystemDialogResources();

} // namespace qvx::ui
