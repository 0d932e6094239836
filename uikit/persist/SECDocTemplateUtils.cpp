#include "uikit/persist/SECDocTemplateUtils.h"

#include <algorithm>

#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/WinApp.h"
#include "uikit/docking/SECDockableFrame.h"
#include "uikit/docking/SECMultiDocTemplate.h"

CString SECDocTemplateUtils::TemplateName(const CDocTemplate* docTemplate) const
{
    CString name;
    docTemplate->GetDocString(name, m_bUseFileTypeId ? CDocTemplate::regFileTypeId : CDocTemplate::regFileTypeName);
    return name;
}

BOOL SECDocTemplateUtils::GetAllTemplates(TemplateList& list)
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return FALSE;
    for (POSITION pos = app->GetFirstDocTemplatePosition(); pos != nullptr;)
        list.push_back(app->GetNextDocTemplate(pos));
    return TRUE;
}

int SECDocTemplateUtils::GetTemplateOrdinal(CDocTemplate* docTemplate, const CString& name)
{
    TemplateList all;
    if (!GetAllTemplates(all))
        return -1;
    int count = 0;
    for (CDocTemplate* candidate : all) {
        if (TemplateName(candidate) != name)
            continue;
        if (candidate == docTemplate)
            return count;
        ++count;
    }
    return -1;
}

CDocTemplate* SECDocTemplateUtils::FindTemplate(const CString& name, int ordinal)
{
    TemplateList all;
    GetAllTemplates(all);
    CDocTemplate* found = nullptr;
    int count = 0;
    for (CDocTemplate* candidate : all) {
        if (TemplateName(candidate) != name)
            continue;
        found = candidate;
        if (count++ == ordinal)
            break;
    }
    return found;
}

UINT SECDocTemplateUtils::GetFrameResourceID(CFrameWnd* frame)
{
    return frame == nullptr ? 0 : frame->m_nIDHelp;
}

BOOL SECDocTemplateUtils::IsDockableFrameClass(const CRuntimeClass* frameClass)
{
    return frameClass && frameClass->IsDerivedFrom(RUNTIME_CLASS(SECDockableFrame));
}

CRuntimeClass* SECDocTemplateUtils::GetFrameClass(CDocTemplate* docTemplate, BOOL bDockable)
{
    if (!bDockable)
        return docTemplate->m_pFrameClass;
    auto* dockTemplate = dynamic_cast<SECMultiDocTemplate*>(docTemplate);
    return dockTemplate ? dockTemplate->m_pDockFrameClass : nullptr;
}

void SECDocTemplateUtils::FilterByViewAndFrameClass(TemplateList& list, CView* view, CFrameWnd* frame)
{
    CRuntimeClass* frameClass = frame->GetRuntimeClass();
    const BOOL dockable = IsDockableFrameClass(frameClass);
    std::erase_if(list, [this, view, frameClass, dockable](CDocTemplate* t) {
        return t->m_pViewClass != view->GetRuntimeClass() || GetFrameClass(t, dockable) != frameClass;
    });
}

void SECDocTemplateUtils::FilterByResourceID(TemplateList& list, CFrameWnd* frame)
{
    const UINT id = GetFrameResourceID(frame);
    std::erase_if(list, [id](CDocTemplate* t) { return t->GetResourceID() != id; });
}

void SECDocTemplateUtils::FilterByDocClass(TemplateList& list, CDocument* doc)
{
    std::erase_if(list, [doc](CDocTemplate* t) { return t->m_pDocClass != doc->GetRuntimeClass(); });
}

CDocTemplate* SECDocTemplateUtils::FindTemplateForView(CDocument* doc, CView* view, CFrameWnd* frame)
{
    if (doc == nullptr || view == nullptr || frame == nullptr)
        return nullptr;
    TemplateList list;
    if (!GetAllTemplates(list))
        return nullptr;
    // After each narrowing step, one template or none decides.
    const auto decided = [&list] { return list.size() <= 1; };
    FilterByViewAndFrameClass(list, view, frame);
    if (!decided()) {
        FilterByResourceID(list, frame);
        if (!decided())
            FilterByDocClass(list, doc);
    }
    if (decided())
        return list.empty() ? nullptr : list.front();
    const auto own = std::ranges::find(list, doc->GetDocTemplate());
    return own != list.end() ? *own : list.front();
}
