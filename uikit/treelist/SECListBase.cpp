// The list base, compiled once for each window base it is used on.

#include "uikit/treelist/SECListBase.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/core/CException.h"
#include "platform/mfc/View.h"
#include "uikit/controls/SECMemDC.h"
#include "uikit/treelist/ListText.h"
#include "uikit/treelist/SECListEdit.h"
#include "uikit/treelist/SECListTip.h"

#include "uikit/treelist/SECListModel.inl"
#include "uikit/treelist/SECListPaint.inl"
#include "uikit/treelist/SECListInput.inl"

template class SECListBase<CWnd>;
template class SECListBase<CView>;

IMPLEMENT_DYNCREATE(SECListCtrl, SECListBaseC)
