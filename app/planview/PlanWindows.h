#pragma once
// The windows a document tells about its changes: its plan view, its overview map and the main
// frame. Messages go only to windows that exist.

#include "objects/ProgramServices.h"

#include <map>

class CDocInfo;
class CSectionalDlg;

class CPlanWindows : public IDocWindows {
public:
    void Bind(const CDocInfo* doc) { mDoc = doc; }
    bool IsOpen(DocWindow window) override;
    void Send(DocWindow window, UINT message, WPARAM wParam, LPARAM lParam) override;
    void Post(DocWindow window, UINT message, WPARAM wParam, LPARAM lParam) override;

    // The object list open for a document (one at most); null when none.
    CWnd* ObjectListOf(const CDocInfo* doc) const;
    void SetObjectList(const CDocInfo* doc, CWnd* window);
    // The reference-point window open for a document (one at most); null when none.
    CWnd* ReferencePointsOf(const CDocInfo* doc) const;
    void SetReferencePoints(const CDocInfo* doc, CWnd* window);
    // The sectional builder open for a document (one at most); null when none.
    CSectionalDlg* SectionalPaletteOf(const CDocInfo* doc) const;
    void SetSectionalPalette(const CDocInfo* doc, CSectionalDlg* palette);

private:
    CWnd* WindowOf(DocWindow window) const;
    const CDocInfo* mDoc = nullptr;
    std::map<const CDocInfo*, CWnd*> mObjectLists;
    std::map<const CDocInfo*, CWnd*> mReferencePoints;
    std::map<const CDocInfo*, CSectionalDlg*> mSectionalPalettes;
};

// The program's sectional builder for the document; null when none is open.
CSectionalDlg* SectionalPaletteOf(const CDocInfo& doc);
