#pragma once
// The workspace manager's resources: the manager dialog, its strings and the command prompts.

namespace uikit {

enum : unsigned {
    kWorkspaceDialog = 20502,
    kIdsWorkspaceManager = 20665,
    kIdsInvalidName = 20666,
    kIdsNameExists = 20667,
    kIdsInvalidNewName = 20668,
    kIdsNewNameExists = 20669,
    kIdsSaveNewWorkspace = 20670,
    kIdsWorkspaces = 20671,
    kIdsNoActiveWorkspace = 20672,
    kIdsSelectAnItem = 20673,
    kIdsOpenWorkspace = 20686,
    kIdsSaveWorkspace = 20689,
    // The text of the recent list's one item when it is empty.
    kIdsNoWorkspaces = 20690,
};

// Registers the resources unless they are there already; false when the script is refused.
bool LoadWorkspaceResources();

}  // namespace uikit
