/*
 * Cuts the program path down to its last component without extension; a leading dot does not start
 * one.
 */
#include "foundation/ProgramName.h"

#include "platform/core/Paths.h"

std::string ProgramBaseName()
{
    const std::string path = qvx::ProgramPath();
    std::string leaf = path.substr(path.find_last_of('/') + 1);
    const auto dot = leaf.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        leaf.resize(dot);
    return leaf.empty() ? "qvx" : leaf;
}
