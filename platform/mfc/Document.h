#pragma once
// CDocument: the data side of the document/view pair: new, open, save, delete contents, the modified
// flag, the title and the path. Views are attached later.
//
// Saving never destroys the previous file: the archive goes to a new file beside the target, which
// is flushed to the disk and then renamed over the target. OnBeforeReplace runs between the two, so
// a derived document can move the previous file aside (backups) only once the new one is complete.
//
// Kept inline: the document library builds on this class without linking the window-system layer.

#include "platform/core/Afx.h"
#include "platform/core/CArchive.h"
#include "platform/core/CException.h"
#include "platform/core/CFile.h"
#include "platform/core/MessageBox.h"

#include "platform/core/AtomicFile.h"

#include <functional>
#include <new>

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

class CDocument : public CObject {
public:
    CDocument() = default;
    ~CDocument() override = default;

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCTSTR lpszTitle) { m_strTitle = lpszTitle; }
    const CString& GetPathName() const { return m_strPathName; }
    // The title becomes the file name of the path.
    virtual void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE)
    {
        m_strPathName = lpszPathName;
        const int slash = m_strPathName.ReverseFind('/');
        SetTitle(slash >= 0 ? m_strPathName.Mid(slash + 1) : m_strPathName);
    }
    void ClearPathName()
    {
        m_strPathName.Empty();
        m_strTitle.Empty();
    }

    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

    virtual void DeleteContents() {}

    // A fresh, empty, unnamed document.
    virtual BOOL OnNewDocument()
    {
        DeleteContents();
        ClearPathName();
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

    virtual void OnCloseDocument() { DeleteContents(); }

    // Before closing: asks whether to save a modified document. FALSE when the user cancels or the
    // save fails.
    virtual BOOL SaveModified()
    {
        if (!IsModified())
            return TRUE;
        CString prompt;
        prompt.Format("Save changes to %s?", m_strTitle.IsEmpty() ? "Untitled" : (LPCTSTR)m_strTitle);
        switch (AfxMessageBox(prompt, MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
        case IDCANCEL:
            return FALSE;
        case IDYES:
            return DoFileSave();
        default:
            return TRUE;
        }
    }

    virtual BOOL DoFileSave() { return DoSave(m_strPathName); }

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

    // The file name a first save goes to; empty cancels. The view side fills this in with a dialog.
    virtual CString PromptSavePath() { return CString(); }

    virtual void ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault)
    {
        CString text = e != nullptr ? e->GetErrorText() : CString();
        if (text.IsEmpty())
            text = bSaving ? "Failed to save document." : "Failed to open document.";
        CString message;
        message.Format("%s\n\n%s", lpszPathName != nullptr ? lpszPathName : "", (LPCTSTR)text);
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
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
};
