#pragma once
// The symbol and dimensioning pages list entries; the two controls that act on an entry are greyed
// while the page lists none.

class CWnd;

namespace qvx {

constexpr int kEntryControlIds[] = {3035, 3300};

// Enables the page's entry controls when count > 0, greys them otherwise. A page without one of
// them is left as it is.
void EnableEntryControls(CWnd& page, int count);

} // namespace qvx
