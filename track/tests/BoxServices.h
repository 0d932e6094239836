// Program services that keep the text of every message box instead of showing it.

#pragma once

#include "objects/ProgramServices.h"

#include <string>
#include <vector>

namespace qvx::test {

class BoxServices : public NullProgramServices {
public:
    std::vector<std::string> boxes;
    int MessageBox(const CString& text, UINT, UINT) override
    {
        boxes.push_back(text.str());
        return IDOK;
    }
};

} // namespace qvx::test
