/*
 * Turns start-up arguments, fed one at a time through ParseParam, into a shell command, a file
 * name and printer details. Switches and plain arguments go to separate helpers, and ParseLast
 * settles the command at the end. Order matters: the printer fields fill only once the pt switch
 * has been seen.
 */
#include "platform/mfc/CommandLineInfo.h"

#include <strings.h>

void CCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast)
{
    if (pszParam == nullptr)
        pszParam = "";
    if (bFlag)
        ParseParamFlag(pszParam);
    else
        ParseParamNotFlag(pszParam);
    // Comes after the argument is stored, so a file name given last still counts.
    ParseLast(bLast);
}

void CCommandLineInfo::ParseParamFlag(const char* pszParam)
{
    // Switch names are compared without regard to case, as the shell writes them either way.
    if (::strcasecmp(pszParam, "pt") == 0)
        m_nShellCommand = FilePrintTo;
    else if (::strcasecmp(pszParam, "p") == 0)
        m_nShellCommand = FilePrint;
    else if (::strcasecmp(pszParam, "Register") == 0 || ::strcasecmp(pszParam, "Regserver") == 0)
        m_nShellCommand = AppRegister;
    else if (::strcasecmp(pszParam, "Unregister") == 0 || ::strcasecmp(pszParam, "Unregserver") == 0)
        m_nShellCommand = AppUnregister;
    else if (::strcasecmp(pszParam, "dde") == 0)
        m_nShellCommand = FileDDE;
    else if (::strcasecmp(pszParam, "Embedding") == 0) {
        m_bRunEmbedded = TRUE;
        m_bShowSplash = FALSE;
    } else if (::strcasecmp(pszParam, "Automation") == 0) {
        m_bRunAutomated = TRUE;
        m_bShowSplash = FALSE;
    }
}

void CCommandLineInfo::ParseParamNotFlag(const char* pszParam)
{
    // After pt, the arguments a.txt, P, D and Q fill file, printer, driver and port in turn; a
    // fifth is dropped.
    if (m_strFileName.IsEmpty())
        m_strFileName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty())
        m_strPrinterName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strDriverName.IsEmpty())
        m_strDriverName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strPortName.IsEmpty())
        m_strPortName = pszParam;
}

void CCommandLineInfo::ParseLast(BOOL bLast)
{
    // A lone a.txt turns FileNew into FileOpen, while a command set by a switch stays.
    if (bLast && m_nShellCommand == FileNew && !m_strFileName.IsEmpty())
        m_nShellCommand = FileOpen;
}
