#pragma once
// The choice of how a video is written: uncompressed frames or Motion JPEG at a quality.

#include "codecs/AviWriter.h"
#include "platform/mfc/Dialog.h"

class CVideoCodecDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 7098;
    static constexpr int kUncompressed = 3701;
    static constexpr int kMotionJpeg = 3702;
    static constexpr int kQuality = 3703;

    explicit CVideoCodecDlg(CWnd* parent);

    qvx::AviCodec mCodec = qvx::AviCodec::kUncompressed;
    int mQuality = 90;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};
