#pragma once
// CDocument: the data side of the document/view pair: new, open, save, delete contents, the modified
// flag, the title and the path, the views that show it and the template that made it.
//
// Saving never destroys the previous file: the archive goes to a new file beside the target, which
// is flushed to the disk and then renamed over the target. OnBeforeReplace runs between the two, so
// a derived document can move the previous file aside (backups) only once the new one is complete.
//
// Kept inline: the document library builds on this class without linking the window-system layer.
// Everything that needs views or frames goes through CDocumentLinks, which the window layer hands to
// a document when a view or a template takes it; the operations on views themselves (AddView,
// UpdateAllViews, ...) are defined in that layer and linked only by code that uses views.

#include "platform/core/Afx.h"
#include "platform/core/CArchive.h"
#include "platform/core/CException.h"
#include "platform/core/CFile.h"
#include "platform/core/MessageBox.h"

#include "platform/core/AtomicFile.h"

#include "platform/core/CObList.h"
#include "platform/mfc/CmdTarget.h"

#include <functional>
#include <new>

class CDocument;
class CDocTemplate;
// The menu handle as the window layer declares it; the document only passes it on.
struct HMENU__;
using HMENU = HMENU__*;
class CFrameWnd;
class CView;

// The one seam between a document, its views and the program: what a document asks of the window
// layer. The window layer implements it once.
class CDocumentLinks {
public:
    virtual CFrameWnd* FrameOf(CView* view) = 0;
    // The document's PreCloseFrame, then the frame is destroyed (its views leave the document).
    virtual void CloseFrame(CDocument* doc, CFrameWnd* frame) = 0;
    // Renumbers the document's frames (":1", ":2" in titles) and refreshes their titles.
    virtual void UpdateFrameCounts(CDocument* doc) = 0;
    virtual void ForgetDocument(CView* view) = 0;
    virtual void RemoveFromTemplate(CDocTemplate* pTemplate, CDocument* doc) = 0;
    virtual void AddToRecentFileList(LPCTSTR lpszPathName) = 0;
    // Asks the user where to save the document; empty when cancelled.
    virtual CString PromptSavePath(CDocument* doc) = 0;

protected:
    ~CDocumentLinks() = default;
};

// A CFile over a descriptor that another object owns: the saving helper's temporary file.
class BorrowedFile : public CFile {
public:
    BorrowedFile(int fd, const CString& name)
    {
        m_fd = fd;
        m_nOpenFlags = modeWrite;
        m_strFileName = name;
    }
    ~BorrowedFile() override { m_fd = -1; }
    void Close() override { m_fd = -1; }
    void Abort() override { m_fd = -1; }
};

// A command target, so that a view can pass the commands it does not handle on to its document.
class CDocument : public CCmdTarget {
public:
    CDocument() = default;
    ~CDocument() override
    {
        // Views still showing the document forget it; the template stops listing it.
        if (m_pLinks == nullptr)
            return;
        for (POSITION pos = m_viewList.GetHeadPosition(); pos != nullptr;)
            m_pLinks->ForgetDocument(static_cast<CView*>(m_viewList.GetNext(pos)));
        if (m_pDocTemplate != nullptr)
            m_pLinks->RemoveFromTemplate(m_pDocTemplate, this);
    }

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCTSTR lpszTitle)
    {
        m_strTitle = lpszTitle;
        UpdateFrameCounts();
    }
    const CString& GetPathName() const { return m_strPathName; }
    // The title becomes the file name of the path.
    virtual void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE)
    {
        m_strPathName = lpszPathName;
        const int slash = m_strPathName.ReverseFind('/');
        SetTitle(slash >= 0 ? m_strPathName.Mid(slash + 1) : m_strPathName);
        if (bAddToMRU && m_pLinks != nullptr)
            m_pLinks->AddToRecentFileList(m_strPathName);
    }

    // Views, defined by the window layer.
    void AddView(CView* pView);
    void RemoveView(CView* pView);
    POSITION GetFirstViewPosition() const { return m_viewList.GetHeadPosition(); }
    CView* GetNextView(POSITION& rPosition) const { return static_cast<CView*>(m_viewList.GetNext(rPosition)); }
    // Every view but the sender gets OnUpdate with the hints.
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    // Called by the window layer when a template takes or lets go of the document (null), and
    // when a view takes it.
    void SetDocTemplate(CDocTemplate* pTemplate) { m_pDocTemplate = pTemplate; }
    void SetLinks(CDocumentLinks* pLinks) { m_pLinks = pLinks; }
    CDocumentLinks* GetLinks() const { return m_pLinks; }

    // A frame may close when another frame still shows the document, or when the user agrees.
    virtual BOOL CanCloseFrame(CFrameWnd* pFrame)
    {
        for (POSITION pos = GetFirstViewPosition(); pos != nullptr && m_pLinks != nullptr;) {
            CFrameWnd* other = m_pLinks->FrameOf(GetNextView(pos));
            if (other != nullptr && other != pFrame)
                return TRUE;
        }
        return SaveModified();
    }
    virtual void PreCloseFrame(CFrameWnd* pFrame) {}
    // A document type that brings a menu of its own answers it; null leaves the frame's menu.
    virtual HMENU GetDefaultMenu() { return nullptr; }
    // The last view gone closes an auto-deleting document; otherwise the frames are renumbered.
    virtual void OnChangedViewList()
    {
        if (m_viewList.IsEmpty() && m_bAutoDelete) {
            OnCloseDocument();
            return;
        }
        UpdateFrameCounts();
    }
    void UpdateFrameCounts()
    {
        if (m_pLinks != nullptr)
            m_pLinks->UpdateFrameCounts(this);
    }

    BOOL m_bAutoDelete = TRUE;
    void ClearPathName()
    {
        m_strPathName.Empty();
        m_strTitle.Empty();
    }

    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

    virtual void DeleteContents() {}

    // A fresh, empty document without a path; the title stays (a template names new documents first).
    virtual BOOL OnNewDocument()
    {
        DeleteContents();
        m_strPathName.Empty();
        SetModifiedFlag(FALSE);
        return TRUE;
    }

    // Reads the file through Serialize; on failure the error is shown, the contents deleted and
    // FALSE returned. On success the document takes the path.
    virtual BOOL OnOpenDocument(LPCTSTR lpszPathName)
    {
        CFile file;
        CFileException fileError;
        if (!file.Open(lpszPathName, CFile::modeRead | CFile::typeBinary, &fileError)) {
            ReportSaveLoadException(lpszPathName, &fileError, FALSE, 0);
            return FALSE;
        }
        DeleteContents();
        SetModifiedFlag(TRUE);
        try {
            CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
            ar.m_strFileName = lpszPathName;
            Serialize(ar);
            ar.Close();
            file.Close();
        } catch (CException* e) {
            file.Abort();
            DeleteContents();
            ReportSaveLoadException(lpszPathName, e, FALSE, 0);
            e->Delete();
            return FALSE;
        } catch (const std::bad_alloc&) {
            file.Abort();
            DeleteContents();
            CMemoryException memory;
            ReportSaveLoadException(lpszPathName, &memory, FALSE, 0);
            return FALSE;
        }
        SetPathName(lpszPathName);
        SetModifiedFlag(FALSE);
        return TRUE;
    }

    // Writes the document to the path; on failure the error is shown, the previous file stays
    // whole and FALSE is returned.
    virtual BOOL OnSaveDocument(LPCTSTR lpszPathName)
    {
        try {
            WriteFileReplacing(lpszPathName, [this](CArchive& ar) { Serialize(ar); },
                               [this, lpszPathName] { OnBeforeReplace(lpszPathName); });
        } catch (CException* e) {
            ReportSaveLoadException(lpszPathName, e, TRUE, 0);
            e->Delete();
            return FALSE;
        }
        SetModifiedFlag(FALSE);
        return TRUE;
    }

    // Closes every frame that shows the document, deletes the contents and, when it deletes itself
    // automatically, the document.
    virtual void OnCloseDocument()
    {
        const BOOL autoDelete = m_bAutoDelete;
        m_bAutoDelete = FALSE;
        while (!m_viewList.IsEmpty()) {
            auto* view = static_cast<CView*>(m_viewList.GetHead());
            CFrameWnd* frame = m_pLinks != nullptr ? m_pLinks->FrameOf(view) : nullptr;
            if (frame != nullptr)
                m_pLinks->CloseFrame(this, frame);
            // A view whose frame kept it (or that has no frame) leaves the list here, so the loop ends.
            if (!m_viewList.IsEmpty() && m_viewList.GetHead() == view)
                m_viewList.RemoveHead();
        }
        m_bAutoDelete = autoDelete;
        DeleteContents();
        if (m_bAutoDelete)
            delete this;
    }

    // Before closing: asks whether to save a modified document. FALSE when the user cancels or the
    // save fails.
    virtual BOOL SaveModified()
    {
        if (!IsModified())
            return TRUE;
        CString prompt;
        prompt.Format("Save changes to %s?", m_strTitle.IsEmpty() ? "Untitled" : (LPCTSTR)m_strTitle);
        switch (AskUser(prompt, MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
        case IDCANCEL:
            return FALSE;
        case IDYES:
            return DoFileSave();
        default:
            return TRUE;
        }
    }

    virtual BOOL DoFileSave() { return DoSave(m_strPathName); }

    // The document's questions and failure messages; a document type with its own way of asking
    // answers here.
    virtual int AskUser(const CString& text, UINT type) { return AfxMessageBox(text, type); }

    // Saves under the path (asking for one when it is empty); the document takes the path.
    virtual BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE)
    {
        CString path = lpszPathName != nullptr ? CString(lpszPathName) : CString();
        if (path.IsEmpty())
            path = PromptSavePath();
        if (path.IsEmpty())
            return FALSE;
        if (!OnSaveDocument(path))
            return FALSE;
        if (bReplace)
            SetPathName(path);
        return TRUE;
    }

    // The file name a first save goes to; empty cancels. With a window layer, the user is asked.
    virtual CString PromptSavePath() { return m_pLinks != nullptr ? m_pLinks->PromptSavePath(this) : CString(); }

    virtual void ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault)
    {
        CString text = e != nullptr ? e->GetErrorText() : CString();
        if (text.IsEmpty())
            text = bSaving ? "Failed to save document." : "Failed to open document.";
        CString message;
        message.Format("%s\n\n%s", lpszPathName != nullptr ? lpszPathName : "", (LPCTSTR)text);
        AskUser(message, MB_OK | MB_ICONEXCLAMATION);
    }

    // Runs fill on a storing archive over a new file beside path, flushes the file to the disk, runs
    // beforeReplace and renames the file over path. On any failure the new file is removed, path is
    // untouched and the exception passes on. The archive and every error carry path as the file name.
    static void WriteFileReplacing(const CString& path, const std::function<void(CArchive&)>& fill,
                                   const std::function<void()>& beforeReplace = {})
    {
        qvx::AtomicFile output(path.str());
        if (!output.Open())
            CFileException::ThrowOsError(output.OsError(), path);
        {
            BorrowedFile file(output.Descriptor(), path);
            CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
            ar.m_strFileName = path;
            fill(ar);
            ar.Close();
        }
        if (!output.Commit(beforeReplace))
            CFileException::ThrowOsError(output.OsError(), path);
    }

protected:
    // Runs once the new file is complete and before it replaces the old one.
    virtual void OnBeforeReplace(LPCTSTR lpszPathName) {}

    CString m_strTitle;
    CString m_strPathName;
    BOOL m_bModified = FALSE;
    CPtrList m_viewList;
    CDocTemplate* m_pDocTemplate = nullptr;
    CDocumentLinks* m_pLinks = nullptr;
};
