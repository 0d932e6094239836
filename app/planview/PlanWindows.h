#pragma once
// The windows a document tells about its changes: its plan view, its overview map and the main
// frame. Messages go only to windows that exist.

#include "objects/ProgramServices.h"

class CDocInfo;

class CPlanWindows : public IDocWindows {
public:
    void Bind(const CDocInfo* doc) { mDoc = doc; }
    bool IsOpen(DocWindow window) override;
    void Send(DocWindow window, UINT message, WPARAM wParam, LPARAM lParam) override;
    void Post(DocWindow window, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CWnd* WindowOf(DocWindow window) const;
    const CDocInfo* mDoc = nullptr;
};
