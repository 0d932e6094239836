/*
 * Builds, tracks and closes the documents of one kind. OpenDocumentFile drives the work:
 * CreateNewDocument makes the document from its runtime class and registers it through the virtual
 * AddDocument, CreateNewFrame makes a frame that learns of the document through a CCreateContext,
 * then the document is filled and InitialUpdateFrame comes last. AddDocument and RemoveDocument
 * keep two sides in step: the document's pointer to its template and the template's own record, a
 * pointer or a list. LoadTemplate has to run first, since titles and the filter extension are cut
 * from the string it loads.
 */
#include "platform/mfc/DocTemplate.h"

#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/mfc/MdiFrame.h"
#include "platform/mfc/WinApp.h"

#include <cstring>
#include <filesystem>

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

namespace {

// Two paths name the same file: compared as absolute, normalised paths (existing ones resolved).
bool SamePath(const CString& a, LPCTSTR b)
{
    if (a.IsEmpty() || b == nullptr || *b == 0)
        return false;
    std::error_code error;
    // The error_code overloads report a failure instead of throwing. On failure the path is just
    // tidied as text, so a/./x.txt still equals a/x.txt.
    auto canonical = [&error](const char* p) {
        std::filesystem::path path = std::filesystem::weakly_canonical(std::filesystem::absolute(p, error), error);
        return error ? std::filesystem::path(p).lexically_normal() : path;
    };
    return canonical(a) == canonical(b);
}

}  // namespace

BOOL AfxExtractSubString(CString& rString, LPCTSTR lpszFullString, int iSubString, char chSep)
{
    // Cleared first, so a FALSE return leaves an empty string rather than the caller's old text.
    rString.Empty();
    if (lpszFullString == nullptr || iSubString < 0)
        return FALSE;
    const char* start = lpszFullString;
    // Each turn skips one part. For "A\n\nB" and index 2, start moves past two separators and the
    // result is "B"; index 1 gives an empty part with TRUE, and index 3 runs out of separators and
    // returns FALSE.
    for (; iSubString > 0; --iSubString) {
        start = std::strchr(start, chSep);
        if (start == nullptr)
            return FALSE;
        ++start;
    }
    const char* end = std::strchr(start, chSep);
    rString = end != nullptr ? CString(start, static_cast<int>(end - start)) : CString(start);
    return TRUE;
}

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass)
{
}

CDocTemplate::~CDocTemplate() = default;

void CDocTemplate::LoadTemplate()
{
    if (m_strDocStrings.IsEmpty())
        m_strDocStrings.LoadString(m_nIDResource);
}

BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const
{
    // The enum value is the part's index, so filterExt asks for part 4. While the string is empty,
    // parts above 0 return FALSE and part 0 returns TRUE with empty text, which is why callers
    // test both.
    return AfxExtractSubString(rString, m_strDocStrings, static_cast<int>(index), '\n');
}

void CDocTemplate::AddDocument(CDocument* pDoc)
{
    pDoc->SetDocTemplate(this);
    pDoc->SetLinks(&AfxDocumentLinks());
}

void CDocTemplate::RemoveDocument(CDocument* pDoc)
{
    // A document that already belongs to another template keeps that link.
    if (pDoc->GetDocTemplate() == this)
        pDoc->SetDocTemplate(nullptr);
}

void CDocTemplate::ReportFailure(LPCTSTR text) { AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION); }

CDocument* CDocTemplate::CreateNewDocument()
{
    if (m_pDocClass == nullptr)
        return nullptr;
    CObject* object = m_pDocClass->CreateObject();
    // dynamic_cast gives null both for a failed creation and for a class that is not a document;
    // deleting null does nothing, so one branch covers both.
    auto* doc = dynamic_cast<CDocument*>(object);
    if (doc == nullptr) {
        delete object;
        return nullptr;
    }
    AddDocument(doc);
    return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther)
{
    // Passed by address from this stack frame, so nothing may hold on to it after LoadFrame
    // returns.
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    if (m_pFrameClass == nullptr)
        return nullptr;
    CObject* object = m_pFrameClass->CreateObject();
    auto* frame = dynamic_cast<CFrameWnd*>(object);
    if (frame == nullptr) {
        delete object;
        return nullptr;
    }
    // A frame that fails to load has deleted itself (its window's last message).
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context))
        return nullptr;
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch)
{
    rpDocMatch = nullptr;
    for (POSITION pos = GetFirstDocPosition(); pos != nullptr;) {
        CDocument* doc = GetNextDoc(pos);
        if (SamePath(doc->GetPathName(), lpszPathName)) {
            rpDocMatch = doc;
            return yesAlreadyOpen;
        }
    }
    CString extension;
    if (GetDocString(extension, filterExt) && !extension.IsEmpty()) {
        // PathFindExtension returns the text from the dot on, so the filter string must carry the
        // dot too: ".pln" matches "Plan.PLN", while a name without an extension yields "" and
        // falls through to foreign.
        LPCTSTR dot = ::PathFindExtension(lpszPathName);
        if (dot != nullptr && extension.CompareNoCase(dot) == 0)
            return yesAttemptNative;
    }
    return yesAttemptForeign;
}

// Stops at the first document that refuses; those before it may already have been saved.
BOOL CDocTemplate::SaveAllModified()
{
    for (POSITION pos = GetFirstDocPosition(); pos != nullptr;)
        if (!GetNextDoc(pos)->SaveModified())
            return FALSE;
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL)
{
    POSITION pos = GetFirstDocPosition();
    while (pos != nullptr) {
        // pos moves on before the document closes, because closing can take the document out of
        // the list and its position with it.
        CDocument* doc = GetNextDoc(pos);
        doc->OnCloseDocument();
    }
}

// One document at a time

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                       CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
{
}

CSingleDocTemplate::~CSingleDocTemplate()
{
    // The document may outlive the template and must not keep a pointer to it.
    if (m_pOnlyDoc != nullptr)
        m_pOnlyDoc->SetDocTemplate(nullptr);
}

// The position is a mere token, 1 for the one document, not an address; GetNextDoc turns it into
// the document and sets it to null, which ends the loop after one turn.
POSITION CSingleDocTemplate::GetFirstDocPosition() const
{
    return m_pOnlyDoc != nullptr ? reinterpret_cast<POSITION>(1) : nullptr;
}

CDocument* CSingleDocTemplate::GetNextDoc(POSITION& rPos) const
{
    CDocument* doc = rPos == reinterpret_cast<POSITION>(1) ? m_pOnlyDoc : nullptr;
    rPos = nullptr;
    return doc;
}

void CSingleDocTemplate::AddDocument(CDocument* pDoc)
{
    CDocTemplate::AddDocument(pDoc);
    m_pOnlyDoc = pDoc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc)
{
    CDocTemplate::RemoveDocument(pDoc);
    if (m_pOnlyDoc == pDoc)
        m_pOnlyDoc = nullptr;
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    CString title;
    if (!GetDocString(title, fileNewName) || title.IsEmpty())
        title = "Untitled";
    pDocument->SetTitle(title);
}

// Reuses the document and its frame when there is one, otherwise creates both; a null path means a
// new document. The created flag decides the clean-up: a frame made here is destroyed on failure,
// while a reused one is kept or, if even an empty document fails, asked to close.
CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible)
{
    CDocument* doc = m_pOnlyDoc;
    CFrameWnd* frame = nullptr;
    bool created = false;
    if (doc != nullptr) {
        // The one document is reused: it must be given up first.
        if (!doc->SaveModified())
            return nullptr;
        CView* view = nullptr;
        POSITION pos = doc->GetFirstViewPosition();
        if (pos != nullptr)
            view = doc->GetNextView(pos);
        frame = view != nullptr ? view->GetParentFrame() : nullptr;
    } else {
        doc = CreateNewDocument();
        if (doc == nullptr) {
            ReportFailure("Failed to create empty document.");
            return nullptr;
        }
        created = true;
        // Auto-delete is off while the frame is built, so that a failing frame cannot delete the
        // document before the delete below; the old value then returns.
        const BOOL autoDelete = doc->m_bAutoDelete;
        doc->m_bAutoDelete = FALSE;
        frame = CreateNewFrame(doc, nullptr);
        doc->m_bAutoDelete = autoDelete;
        if (frame == nullptr) {
            ReportFailure("Failed to create empty document.");
            delete doc;
            return nullptr;
        }
    }
    if (lpszPathName == nullptr) {
        SetDefaultTitle(doc);
        if (!bMakeVisible)
            doc->m_bAutoDelete = FALSE;
        if (!doc->OnNewDocument()) {
            if (created)
                frame->DestroyWindow();
            return nullptr;
        }
    } else {
        // A reused document that is still marked modified after a failed open is left as it is, so
        // unsaved work is not replaced by an empty document.
        if (!doc->OnOpenDocument(lpszPathName)) {
            if (created)
                frame->DestroyWindow();
            else if (!doc->IsModified()) {
                // The old contents are gone: leave an empty new document rather than a broken one.
                SetDefaultTitle(doc);
                if (!doc->OnNewDocument())
                    frame->SendMessage(WM_CLOSE);
            }
            return nullptr;
        }
        doc->SetPathName(lpszPathName);
    }
    CWinApp* app = AfxGetApp();
    if (created && app != nullptr && app->m_pMainWnd == nullptr)
        app->m_pMainWnd = frame;
    if (frame != nullptr)
        InitialUpdateFrame(frame, doc, bMakeVisible);
    return doc;
}

// Several documents, one frame each

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                     CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
{
}

CMultiDocTemplate::~CMultiDocTemplate()
{
    for (POSITION pos = GetFirstDocPosition(); pos != nullptr;)
        GetNextDoc(pos)->SetDocTemplate(nullptr);
    if (m_hMenuShared != nullptr)
        ::DestroyMenu(m_hMenuShared);
    if (m_hAccelTable != nullptr)
        ::DestroyAcceleratorTable(m_hAccelTable);
}

void CMultiDocTemplate::LoadTemplate()
{
    CDocTemplate::LoadTemplate();
    if (m_nIDResource != 0 && m_hMenuShared == nullptr) {
        m_hMenuShared = ::LoadMenu(nullptr, MAKEINTRESOURCE(m_nIDResource));
        m_hAccelTable = ::LoadAccelerators(nullptr, MAKEINTRESOURCE(m_nIDResource));
    }
}

void CMultiDocTemplate::AddDocument(CDocument* pDoc)
{
    CDocTemplate::AddDocument(pDoc);
    if (!m_docList.Find(pDoc))
        m_docList.AddTail(pDoc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* pDoc)
{
    CDocTemplate::RemoveDocument(pDoc);
    if (POSITION pos = m_docList.Find(pDoc))
        m_docList.RemoveAt(pos);
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    CString name;
    if (!GetDocString(name, fileNewName) || name.IsEmpty())
        name = "Untitled";
    CString title;
    // With the name "Plan" and a count of 2 the title is "Plan3". The count itself is raised by
    // OpenDocumentFile.
    title.Format("%s%u", static_cast<LPCTSTR>(name), m_nUntitledCount + 1);
    pDocument->SetTitle(title);
}

// Makes a new document and frame on every call, even for a file that is already open; MatchDocType
// is the place that finds such a document.
CDocument* CMultiDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible)
{
    CDocument* doc = CreateNewDocument();
    if (doc == nullptr) {
        ReportFailure("Failed to create empty document.");
        return nullptr;
    }
    const BOOL autoDelete = doc->m_bAutoDelete;
    doc->m_bAutoDelete = FALSE;  // a failed frame must not close the document under us
    CFrameWnd* frame = CreateNewFrame(doc, nullptr);
    doc->m_bAutoDelete = autoDelete;
    if (frame == nullptr) {
        ReportFailure("Failed to create empty document.");
        delete doc;
        return nullptr;
    }
    if (lpszPathName == nullptr) {
        SetDefaultTitle(doc);
        if (!bMakeVisible)
            doc->m_bAutoDelete = FALSE;
        if (!doc->OnNewDocument()) {
            frame->DestroyWindow();
            return nullptr;
        }
        // Raised after success, so a new document that failed does not use up a number.
        ++m_nUntitledCount;
    } else {
        if (!doc->OnOpenDocument(lpszPathName)) {
            // Destroying the frame closes the document with its last view.
            frame->DestroyWindow();
            return nullptr;
        }
        doc->SetPathName(lpszPathName);
    }
    InitialUpdateFrame(frame, doc, bMakeVisible);
    return doc;
}
