#pragma once
// User tools: outside programs the user puts into a menu, each with a menu text, a command, its
// arguments and a starting folder. A tool is started by an argument vector, never through a shell:
// the command is the program (looked up on PATH when it has no '/'), the arguments are split at
// blanks with double quotes grouping, and macros are replaced inside each word afterwards, so a
// value with blanks or shell characters stays one literal argument.

#include <string>
#include <sys/types.h>
#include <vector>

#include "platform/core/CObArray.h"
#include "platform/core/CObList.h"
#include "platform/core/CObject.h"
#include "platform/core/CString.h"
#include "platform/user/WinUser.h"

class SECUserTool : public CObject {
    DECLARE_SERIAL(SECUserTool)
public:
    SECUserTool() = default;
    SECUserTool(const SECUserTool& other);
    SECUserTool& operator=(const SECUserTool& other);
    bool operator==(const SECUserTool& other) const;

    void Serialize(CArchive& ar) override;
    SECUserTool* Clone() const { return new SECUserTool(*this); }

    // Starts the tool with the macros ("name=value" texts, may be null) replaced. With wait and an
    // endNotify window the tool counts as running until that window gets the message of
    // SECUserToolEndedMessage (wParam the pid) and hands it to SECUserToolEnded; nothing blocks.
    // False with error set when the tool cannot be started or is still running.
    BOOL Execute(const CStringList* macros, std::string* error = nullptr, HWND endNotify = nullptr);
    // The program and its arguments as Execute starts them.
    std::vector<std::string> CommandVector(const CStringList* macros) const;
    // Whether a started, waited-for process of this tool has not ended yet.
    BOOL IsRunning() const { return m_runningPid > 0; }
    // Clears the running state when pid is this tool's process; TRUE then.
    BOOL OnProcessEnded(pid_t pid);

    BOOL m_bWait = TRUE;
    CString m_strMenuText;
    CString m_strCommand;
    CString m_strArgs;
    CString m_strDirectory;
    UINT m_nShowCmd = 1; // SW_SHOWNORMAL

private:
    pid_t m_runningPid = 0; // not part of the record: a copy never runs
};

// The registered message a tool's end is posted with (wParam: pid, lParam: exit status).
UINT SECUserToolEndedMessage();
// Hands a posted end to the tool of tools that ran that pid; TRUE when one did.
BOOL SECUserToolEnded(CObArray& tools, WPARAM pid);

// The tools file. A relative name is taken in the per-user config folder. Loading replaces the
// array's tools (the old ones are deleted) only when the whole file is sound; TRUE when the array
// then holds more tools than before. Any other class than SECUserTool, a cut or damaged file: FALSE
// with error set and the array unchanged.
BOOL SECLoadUserTools(LPCTSTR fileName, CObArray& tools, std::string* error = nullptr);
// Replaces the file whole; FALSE with error naming the file and the reason, the old file kept.
BOOL SECSaveUserTools(LPCTSTR fileName, const CObArray& tools, std::string* error = nullptr);
void SECFreeUserTools(CObArray& tools);

// The most tools a menu shows (command ids firstId to firstId + 8); further ones stay in the file.
constexpr int kMaxUserToolsInMenu = 9;
// Puts the tools' menu texts into the menu from firstId on, after removing the items from firstId
// to the end; a separator goes before them unless one is there. TRUE when every shown tool went in.
BOOL SECAppendUserToolsMenu(HMENU menu, UINT firstId, const CObArray& tools);

BOOL SECFindMenuItem(HMENU menu, UINT id, int& position);
// Replaces every occurrence of find by replace in one pass from the left (flag bit 0: without case);
// the number of replacements, -1 for an empty find or a null replacement.
int SECReplaceText(CString& text, LPCTSTR find, LPCTSTR replace, UINT flags = 0);
// Splits "name=value" at the first '='; TRUE when both sides are non-empty.
BOOL SECParseMacro(const CString& text, CString& name, CString& value);
// Splits arguments at blanks; double quotes group words with blanks and are dropped, \" is a quote.
std::vector<std::string> SECSplitArguments(const std::string& arguments);
