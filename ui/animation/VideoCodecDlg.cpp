/*
 * Lets the user choose between uncompressed frames and Motion JPEG, and passes the choice through
 * mCodec and mQuality. OnInitDialog copies both to the controls, and OnOK writes them back only
 * once the input has passed, so Cancel or a refused value leaves them as they were.
 */
#include "ui/animation/VideoCodecDlg.h"

#include "uikit/templates/DialogTemplateBuilder.h"

#include <cstdlib>

namespace {

void RegisterCodecTemplate()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    uikit::DialogTemplateBuilder dlg(CVideoCodecDlg::kTemplate, "Video Compression", 180, 72);
    dlg.AutoRadioButton("&Uncompressed", CVideoCodecDlg::kUncompressed, {8, 8, 100, 10}, WS_GROUP | WS_TABSTOP)
        .AutoRadioButton("&Motion JPEG", CVideoCodecDlg::kMotionJpeg, {8, 22, 100, 10})
        .LText("&Quality", -1, {20, 38, 40, 8})
        .EditText(CVideoCodecDlg::kQuality, {62, 36, 30, 12}, ES_NUMBER | WS_TABSTOP)
        .DefPushButton("OK", IDOK, {124, 6, 50, 14}, WS_TABSTOP)
        .PushButton("Cancel", IDCANCEL, {124, 24, 50, 14}, WS_TABSTOP)
        .Register();
}

} // namespace

CVideoCodecDlg::CVideoCodecDlg(CWnd* parent) : CDialog(kTemplate, parent)
{
    RegisterCodecTemplate();
}

BOOL CVideoCodecDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // CheckRadioButton works on a range of ids, so the two radio buttons must keep neighbouring
    // numbers, 3701 and 3702.
    CheckRadioButton(kUncompressed, kMotionJpeg, mCodec == qvx::AviCodec::kMotionJpeg ? kMotionJpeg : kUncompressed);
    SetDlgItemInt(kQuality, static_cast<UINT>(mQuality), FALSE);
    return TRUE;
}

void CVideoCodecDlg::OnOK()
{
    const bool jpeg = GetCheckedRadioButton(kUncompressed, kMotionJpeg) == kMotionJpeg;
    BOOL read = FALSE;
    const UINT quality = GetDlgItemInt(kQuality, &read, FALSE);
    // The quality counts for Motion JPEG alone: 1 and 100 pass, 0, 101 and an empty field are
    // refused. For uncompressed video the field is passed over and mQuality keeps its former
    // value.
    if (jpeg && (!read || quality < 1 || quality > 100)) {
        AfxMessageBox("The quality is a whole number from 1 to 100.", MB_OK | MB_ICONEXCLAMATION);
        GetDlgItem(kQuality)->SetFocus();
        return;
    }
    mCodec = jpeg ? qvx::AviCodec::kMotionJpeg : qvx::AviCodec::kUncompressed;
    if (jpeg)
        mQuality = static_cast<int>(quality);
    CDialog::OnOK();
}
