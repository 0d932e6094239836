// The tree base, compiled once for each list base it is used on.

#include "uikit/treelist/SECTreeBase.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/mfc/Dialog.h"
#include "uikit/treelist/ListText.h"

#include "uikit/treelist/SECTreeModel.inl"
#include "uikit/treelist/SECTreePaint.inl"

template class SECTreeBase<SECListCtrl>;
template class SECTreeBase<SECListView>;

IMPLEMENT_DYNCREATE(SECTreeCtrl, SECTreeBaseC)
IMPLEMENT_DYNCREATE(SECTreeView, SECTreeBaseV)
