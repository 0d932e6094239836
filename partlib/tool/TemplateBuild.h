#pragma once
// The template plan Defaults.qvx that ships: the layers a new plan starts with, metric units and a
// grid, and the ready-made bitmap plants, one sprite with a drawn picture per plant species.

#include <string>

namespace qvx::content {

// Writes the template to path; false (with the reason on stderr) when it cannot be saved.
bool BuildTemplate(const std::string& path);

} // namespace qvx::content
