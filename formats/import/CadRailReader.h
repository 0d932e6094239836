#pragma once
// Imports a CadRail drawing (either form) into an empty document as one undo step.

#include <string>

class CDocInfo;

namespace qvx {

constexpr int kCadRailBadFormat = 5030;
constexpr int kCadRailDocumentNotEmpty = 5066;

// Coordinates and radii are multiplied by scale (metres per file unit). Answers 0, or the message
// shown: kCadRailDocumentNotEmpty (nothing imported) or kCadRailBadFormat (what was read before the
// fault stays in the document).
int CadRailReader(double scale, const std::string& path, CDocInfo& doc);

} // namespace qvx
