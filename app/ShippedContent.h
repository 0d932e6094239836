#pragma once
// What the program ships (libraries, the template plan, textures, sample plans, the star catalogue)
// lies read-only in the data folder beside it; the user works on copies in the documents folder. A
// start copies every shipped file the user's folders lack. Files already there are never replaced,
// so a user's own changes stay; one the user removed comes back only with newer shipped content.

#include <string>
#include <vector>

namespace qvx {

// A folder of shipped files and the user's folder its copies go to (both ending in '/').
struct ShippedFolder {
    std::string from;
    std::string to;
};

struct ShippedCopy {
    int copied = 0;
    // One sentence per file that could not be copied.
    std::vector<std::string> problems;
};

// Copies the files (sub-folders too) of each shipped folder that its user folder lacks.
ShippedCopy CopyShippedContent(const std::vector<ShippedFolder>& folders);

// A text that changes whenever any shipped file does: the newest change time and the file count.
std::string ShippedContentStamp(const std::vector<ShippedFolder>& folders);

} // namespace qvx
