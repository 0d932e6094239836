/*
 * Passes a host's messages down a tree of filters and grows or switches that tree from
 * descriptors. A message enters through FilterMessage, which drops it when the filter is disabled,
 * and the default OnMessage hands it to the children, whose result flags are merged. Descriptors
 * name a parent and a filter identifier, so a parent has to exist before a descriptor for its
 * child can take effect.
 */
#include "uikit/docking/SECMsgFilter.h"

#include "platform/mfc/Menu.h"

IMPLEMENT_DYNCREATE(SECMsgFilter, CObject)
IMPLEMENT_DYNCREATE(SECNcMsgFilter, SECMsgFilter)

SECMsgFilter::SECMsgFilter(const SECMsgFilter& other)
    : CObject(), m_nID(other.m_nID), m_bEnabled(other.m_bEnabled), m_pWnd(other.m_pWnd)
{
    // Children are cloned, not shared, and m_bOwnsChildren keeps its default of TRUE, so the copy
    // deletes only its own clones.
    for (SECMsgFilter* child : other.m_arrChildren)
        m_arrChildren.push_back(child ? child->Clone() : nullptr);
    SetWnd(m_pWnd, TRUE);
}

SECMsgFilter::~SECMsgFilter()
{
    if (m_bOwnsChildren)
        for (SECMsgFilter* child : m_arrChildren)
            delete child;
}

void SECMsgFilter::SetWnd(CWnd* pWnd, BOOL bRecursive)
{
    m_pWnd = pWnd;
    if (bRecursive && m_bOwnsChildren)
        for (SECMsgFilter* child : m_arrChildren)
            if (child)
                child->SetWnd(pWnd, TRUE);
}

UINT SECMsgFilter::FilterMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return m_bEnabled ? OnMessage(message, wParam, lParam, pResult) : 0;
}

UINT SECMsgFilter::FilterMessage(const MSG* pMsg, LRESULT* pResult)
{
    if (!pMsg)
        pMsg = AfxGetCurrentMessage();
    if (!pMsg)
        return 0;
    return FilterMessage(pMsg->message, pMsg->wParam, pMsg->lParam, pResult);
}

UINT SECMsgFilter::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return DispatchToChildren(message, wParam, lParam, pResult);
}

UINT SECMsgFilter::DispatchToChildren(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (!m_bEnabled)
        return 0;
    UINT result = 0;
    for (SECMsgFilter* child : m_arrChildren) {
        if (!child || !child->m_bEnabled)
            continue;
        // Flags accumulate across siblings, and only kStop ends the loop: a child answering 7 lets
        // the next one run, while 7 | 8 = 15 returns at once.
        result |= child->FilterMessage(message, wParam, lParam, pResult);
        if (result & kStop)
            return result;
    }
    return result;
}

SECMsgFilter* SECMsgFilter::FindOrCreateFilter(int nID, CRuntimeClass* pClass, int nDepth)
{
    for (SECMsgFilter* child : m_arrChildren)
        if (child && child->m_nID == nID)
            return child;
    // Direct children win over deeper ones. A depth of -1 never counts down to 0, so it searches
    // the whole subtree; the null class keeps the recursion from creating anything.
    if (nDepth != 0)
        for (SECMsgFilter* child : m_arrChildren)
            if (child)
                if (SECMsgFilter* found = child->FindOrCreateFilter(nID, nullptr, nDepth - 1))
                    return found;
    if (!pClass)
        return nullptr;
    CObject* object = pClass->CreateObject();
    auto* filter = dynamic_cast<SECMsgFilter*>(object);
    if (!filter) {
        delete object;
        return nullptr;
    }
    filter->SetWnd(m_pWnd, TRUE);
    filter->m_nID = nID;
    m_arrChildren.push_back(filter);
    return filter;
}

void SECMsgFilter::ApplyDescriptor(const Descriptor* pDescriptor, BOOL bEnable)
{
    if (!pDescriptor)
        return;
    SECMsgFilter* parent =
        pDescriptor->m_nParentID == -1 ? this : FindOrCreateFilter(pDescriptor->m_nParentID, nullptr, -1);
    if (!parent)
        return;
    // Disabling passes no class, so a filter that does not exist yet is not created just to be
    // switched off. Depth 0 limits the search to the parent's direct children.
    SECMsgFilter* filter = parent->FindOrCreateFilter(pDescriptor->m_nID, bEnable ? pDescriptor->m_pFilterClass : nullptr, 0);
    if (filter && (bEnable || !(pDescriptor->m_dwFlags & Descriptor::kAlwaysOn)))
        filter->m_bEnabled = bEnable;
}

void SECMsgFilter::ApplyDescriptorTable(const DescriptorTable& table, const std::vector<BOOL>& enables)
{
    // The shorter of the two lists sets the end; descriptors without a matching entry keep their
    // state.
    for (size_t i = 0; i < table.size() && i < enables.size(); ++i)
        ApplyDescriptor(table[i].get(), enables[i]);
}

void SECMsgFilter::ApplyDescriptorTable(const DescriptorTable& table, BOOL bEnable)
{
    for (const auto& d : table)
        ApplyDescriptor(d.get(), bEnable);
}

void SECMsgFilter::AddDescriptor(DescriptorTable& table, int nID, int nParentID, CRuntimeClass* pClass, DWORD dwFlags)
{
    auto d = std::make_unique<Descriptor>();
    d->m_nID = nID;
    d->m_nParentID = nParentID;
    d->m_pFilterClass = pClass;
    d->m_dwFlags = dwFlags;
    table.push_back(std::move(d));
}
