// The print information of one job: its dialog, and the paper its device mode asks for.

#include "platform/mfc/Print.h"

#include "platform/user/PrinterSettings.h"

namespace {

user::PrinterSettings PrinterOf(const CPrintDialog& dialog)
{
    user::PrinterSettings printer;
    printer.Read(dialog.m_pd.hDevMode, dialog.m_pd.hDevNames);
    return printer;
}

} // namespace

CPrintInfo::CPrintInfo()
    : m_pPD(new CPrintDialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION))
{
    // The print loop makes the job's DC itself once the dialog has answered.
    m_pPD->m_pd.Flags &= ~PD_RETURNDC;
    SetToPage(0xFFFF);
}

CPrintInfo::~CPrintInfo() { delete m_pPD; }

CSize CPrintInfo::GetPaperSize() const
{
    const SIZE paper = PrinterOf(*m_pPD).PaperThou();
    return CSize(paper.cx, paper.cy);
}

int CPrintInfo::GetPrinterDpi() const { return PrinterOf(*m_pPD).Dpi(); }
