#pragma once
// Points QVX_REGISTRY and XDG_DOCUMENTS_DIR back at the run's temporary folder.
void RestoreTestSettings();
