#pragma once
// Lines and circles typed as coordinates. Each Add makes one object (one undo step) and the dialog
// stays open; the entries of the last Add are remembered as world coordinates.

#include "platform/mfc/Dialog.h"

class CDocInfo;
class WZObject;

// The fields of both dialogs: the shown texts, the registry names and the offset component each takes.
class CCoordinateDlg : public CDialog {
public:
    struct Field {
        int id;
        const char* name;
        // 0, 1, 2: x, y, z of the display offset; -1: none (a radius).
        int axis;
    };

protected:
    CCoordinateDlg(UINT templateId, const char* section, const Field* fields, int count, CDocInfo* doc,
                   CWnd* parent);

    BOOL OnInitDialog() override;
    // Enter adds, as the default button does; only Done, Escape or the close box end the dialog.
    void OnOK() override { OnAdd(); }
    afx_msg void OnAdd();
    // The object for the metre values of the fields, in field order; null when none can be made.
    virtual WZObject* MakeObject(const double* values) = 0;

    CDocInfo* mDoc;

    DECLARE_MESSAGE_MAP()

private:
    double OffsetOf(int axis) const;

    const char* mSection;
    const Field* mFields;
    int mCount;
};

class CDrawLineDlg : public CCoordinateDlg {
public:
    explicit CDrawLineDlg(CDocInfo* doc, CWnd* parent = nullptr);

protected:
    WZObject* MakeObject(const double* values) override;
};

class CDrawCircleDlg : public CCoordinateDlg {
public:
    explicit CDrawCircleDlg(CDocInfo* doc, CWnd* parent = nullptr);

protected:
    WZObject* MakeObject(const double* values) override;
};
