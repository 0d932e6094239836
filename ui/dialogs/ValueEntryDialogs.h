#pragma once
// Dialogs that ask for one value: a number or length, an integer, a string, a one-line text. The
// caller keeps one on its stack, runs it modally and reads the result after IDOK.

#include "platform/mfc/Dialog.h"

class IDocumentModel;

// A number; with a document a length in metres typed in any unit the document reads.
class CGetDoubleDataDlg : public CDialog {
public:
    CGetDoubleDataDlg(const CString& label, double initial, IDocumentModel* doc, CWnd* parent = nullptr);

    CString mLabel;
    CString mValueText;
    double mResult;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    double mInitial;
    IDocumentModel* mDoc;
};

// A whole number from 1 to 999999.
class CGetIntDataDlg : public CDialog {
public:
    static constexpr int kSmallest = 1;
    static constexpr int kLargest = 999999;

    CGetIntDataDlg(const CString& label, int initial, CWnd* parent = nullptr);

    int mValue;
    CString mLabel;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};

// The thickness (a length text, in document units as the caller shows it) and the shading of a
// solid made by extruding; the caller sets both before DoModal and reads them back after OK.
class CGetExtrusionDataDlg : public CDialog {
public:
    explicit CGetExtrusionDataDlg(CWnd* parent = nullptr);

    CString mThickness;
    int mSmooth = 1;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};

class CGetStringDataDlg : public CDialog {
public:
    // caption: null for "Please enter a string".
    CGetStringDataDlg(const CString& label, const CString& initial, const char* caption, CWnd* parent = nullptr);
    // The label and caption from the string table; caption id 0 for none.
    CGetStringDataDlg(UINT labelId, const CString& initial, UINT captionId, CWnd* parent = nullptr);

    CString mLabel;
    CString mValue;
    int mValueChanged = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnValueChanged();
    DECLARE_MESSAGE_MAP()

private:
    CString mCaption;
};

// A one-line text written back into the caller's string on OK.
class CTextEntryDlg : public CDialog {
public:
    CTextEntryDlg(UINT captionId, UINT labelId, CString* text, CWnd* parent = nullptr);

    CString mLabel;
    CString mValue;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    CString mCaption;
    CString* mText;
};
