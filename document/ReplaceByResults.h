#pragma once
// The tail that every command on the selection shares: results take their sources' places as one
// undo step, are selected, and the data bar, the modified mark and the views follow.

#include <functional>
#include <vector>

class CQvxDoc;
class WZObject;

namespace qvx {

// What a source becomes; null leaves the source as it is.
using MakeResult = std::function<WZObject*(WZObject& source)>;

// Under the document mutex (the caller holds it): each source that make answers for gives way to
// its result, all in one undo step; the results are selected, the data bar shows the selection,
// the document is marked changed and the views repaint. Answers the results in the sources' order.
std::vector<WZObject*> ReplaceByResults(CQvxDoc& doc, const std::vector<WZObject*>& sources, const MakeResult& make);

} // namespace qvx
