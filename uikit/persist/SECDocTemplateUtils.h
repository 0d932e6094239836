#pragma once
// Names a document template by one of its document strings and its position among the templates
// that share it, and finds the template that made a document's frame: how a saved workspace refers
// to the templates of the documents it reopens.

#include "platform/mfc/DocTemplate.h"

#include <vector>

class CFrameWnd;

class SECDocTemplateUtils {
public:
    // 1: templates are named by their registry file-type id; 0: by their file-type name.
    explicit SECDocTemplateUtils(int useFileTypeId = 1) : m_bUseFileTypeId(useFileTypeId) {}
    virtual ~SECDocTemplateUtils() = default;

    // Counting from 0 in template order among those with the same name; -1 when not found.
    virtual int GetTemplateOrdinal(CDocTemplate* docTemplate, const CString& name);
    // The match with this ordinal, the last match when there are fewer, or null.
    virtual CDocTemplate* FindTemplate(const CString& name, int ordinal);
    // The template whose view, frame and document classes fit; null when any is missing or none fits.
    virtual CDocTemplate* FindTemplateForView(CDocument* doc, CView* view, CFrameWnd* frame);
    virtual UINT GetFrameResourceID(CFrameWnd* frame);
    // Derived from the library's dockable frame.
    virtual BOOL IsDockableFrameClass(const CRuntimeClass* frameClass);
    // The frame class the template makes: its dockable one when asked and it has one; else null.
    virtual CRuntimeClass* GetFrameClass(CDocTemplate* docTemplate, BOOL bDockable);
    // The name the template goes by: its registry file-type id or its file-type name.
    CString TemplateName(const CDocTemplate* docTemplate) const;

    int m_bUseFileTypeId;

protected:
    using TemplateList = std::vector<CDocTemplate*>;
    virtual BOOL GetAllTemplates(TemplateList& list);
    virtual void FilterByViewAndFrameClass(TemplateList& list, CView* view, CFrameWnd* frame);
    virtual void FilterByResourceID(TemplateList& list, CFrameWnd* frame);
    virtual void FilterByDocClass(TemplateList& list, CDocument* doc);
};
