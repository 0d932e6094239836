/*
 * Keeps a list of external programs: stores them in an archive file, shows them in a menu and
 * starts them with macros replaced. The fields in kToolFields drive copying, comparing and
 * Serialize, while m_runningPid stays outside them as the state of one live object. Execute starts
 * the process; for a tool that is waited for, a detached thread posts the end message to a window,
 * and the pid in it has to reach SECUserToolEnded before the tool counts as ended. The arrays own
 * their tools, which is why loading and freeing delete objects.
 */
#include "uikit/toolbars/SECUserTool.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <thread>
#include <variant>

#include "platform/core/Process.h"
#include "platform/user/Menu.h"
#include "uikit/toolbars/ArchiveFiles.h"

IMPLEMENT_SERIAL(SECUserTool, CObject, 1)

namespace {

// The tool's record, in file order: one list drives copying, comparing and the archive.
using ToolField = std::variant<BOOL SECUserTool::*, UINT SECUserTool::*, CString SECUserTool::*>;
// The order is the file format: moving, adding or removing an entry makes existing files read
// wrongly.
const std::array<ToolField, 6> kToolFields = {
    &SECUserTool::m_bWait,    &SECUserTool::m_strMenuText,  &SECUserTool::m_strCommand,
    &SECUserTool::m_strArgs,  &SECUserTool::m_strDirectory, &SECUserTool::m_nShowCmd,
};

// The running pid is not copied, so a copy does not claim a process that belongs to the original.
void copyFields(SECUserTool& to, const SECUserTool& from)
{
    for (const ToolField& field : kToolFields)
        std::visit([&](auto member) { to.*member = from.*member; }, field);
}

// A class reference or a new-class tag followed by SECUserTool; the archive itself refuses every
// other class before it makes an object.
SECUserTool* readTool(CArchive& ar)
{
    CObject* object = ar.ReadObject(RUNTIME_CLASS(SECUserTool));
    // An archive can hold a null reference, so null is turned away as well. The caller gets a tool
    // that it has to delete.
    if (object == nullptr || object->GetRuntimeClass() != RUNTIME_CLASS(SECUserTool))
        AfxThrowArchiveException(CArchiveException::badClass);
    return static_cast<SECUserTool*>(object);
}

// The tools read so far; deleted unless handed over.
struct ToolBatch {
    // Owns the objects until the vector is cleared, so an exception in the middle of a file leaks
    // none of the tools already added.
    std::vector<SECUserTool*> tools;
    ~ToolBatch()
    {
        for (SECUserTool* tool : tools)
            delete tool;
    }
    bool Holds(const SECUserTool* tool) const
    {
        // Compares addresses, not contents: two separate tools with equal fields are allowed.
        for (const SECUserTool* known : tools) {
            if (known == tool)
                return true;
        }
        return false;
    }
};

void setError(std::string* out, const std::string& text)
{
    if (out != nullptr)
        *out = text;
}

std::string replaceMacros(std::string word, const CStringList* macros)
{
    if (macros == nullptr)
        return word;
    CString text(word.c_str());
    // Macros are applied in list order, each to the result of the one before, so a value may
    // contain the name of a later macro. Entries that SECParseMacro refuses are skipped.
    for (POSITION pos = macros->GetHeadPosition(); pos != nullptr;) {
        CString name, value;
        if (SECParseMacro(macros->GetNext(pos), name, value))
            SECReplaceText(text, name, value);
    }
    return static_cast<const char*>(text);
}

std::string trimBlanks(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    // Text with nothing but blanks has no first character to keep and gives an empty string.
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// A command may be given in quotes, as a path with blanks often is.
std::string unquote(const std::string& text)
{
    // The length test keeps a single quote mark from being taken as both the opening and the
    // closing one.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    return text;
}

} // namespace

SECUserTool::SECUserTool(const SECUserTool& other) : CObject()
{
    copyFields(*this, other);
}

SECUserTool& SECUserTool::operator=(const SECUserTool& other)
{
    if (this != &other)
        copyFields(*this, other);
    return *this;
}

bool SECUserTool::operator==(const SECUserTool& other) const
{
    // Stops at the first difference. Whether either tool is running plays no part.
    for (const ToolField& field : kToolFields) {
        const bool same = std::visit([&](auto member) { return this->*member == other.*member; }, field);
        if (!same)
            return false;
    }
    return true;
}

void SECUserTool::Serialize(CArchive& ar)
{
    for (const ToolField& field : kToolFields) {
        std::visit(
            [&](auto member) {
                using Value = std::remove_reference_t<decltype(this->*member)>;
                // Strings go through the archive as they are; the two number types are both stored
                // as a DWORD and cast back, so they take the same room in the file.
                if constexpr (std::is_same_v<Value, CString>) {
                    if (ar.IsStoring())
                        ar << this->*member;
                    else
                        ar >> this->*member;
                } else {
                    DWORD number = static_cast<DWORD>(this->*member);
                    if (ar.IsStoring()) {
                        ar << number;
                    } else {
                        ar >> number;
                        this->*member = static_cast<Value>(number);
                    }
                }
            },
            field);
    }
}

std::vector<std::string> SECUserTool::CommandVector(const CStringList* macros) const
{
    std::vector<std::string> argv;
    // The command is always the first element, even when empty. Macros are replaced before
    // trimming and unquoting, so quotes that come from a macro value are removed too.
    argv.push_back(unquote(trimBlanks(replaceMacros(static_cast<const char*>(m_strCommand), macros))));
    // The arguments are split before the macros are replaced, so a value with blanks stays one
    // argument: with F=my file.txt, the text "-o F" gives two words, "-o" and "my file.txt".
    for (std::string& word : SECSplitArguments(static_cast<const char*>(m_strArgs)))
        argv.push_back(replaceMacros(std::move(word), macros));
    return argv;
}

BOOL SECUserTool::Execute(const CStringList* macros, std::string* error, HWND endNotify)
{
    // One tool object follows one process at a time, as m_runningPid has room for a single pid.
    if (IsRunning()) {
        setError(error, "\"" + std::string(m_strMenuText) + "\" is still running");
        return FALSE;
    }
    const std::string folder = replaceMacros(static_cast<const char*>(m_strDirectory), macros);
    std::string reason;
    const pid_t pid = qvx::StartProcess(CommandVector(macros), folder, reason);
    if (pid < 0) {
        setError(error, reason);
        return FALSE;
    }
    // Without a window to tell, the end could not be reported, so such a tool is handled like one
    // that is not waited for: the process is only reaped and m_runningPid stays untouched.
    if (!m_bWait || endNotify == nullptr) {
        qvx::ReapProcessWhenDone(pid);
        return TRUE;
    }
    m_runningPid = pid;
    const UINT message = SECUserToolEndedMessage();
    // The thread takes copies of plain values and not the tool itself, so the tool may be deleted
    // while the process runs. The window gets the pid in wParam and the exit status in lParam.
    std::thread([pid, endNotify, message] {
        const int status = qvx::WaitForProcess(pid);
        ::PostMessage(endNotify, message, static_cast<WPARAM>(pid), static_cast<LPARAM>(status));
    }).detach();
    return TRUE;
}

BOOL SECUserTool::OnProcessEnded(pid_t pid)
{
    // Zero stands for no process, so it must not match a tool that is idle.
    if (pid <= 0 || pid != m_runningPid)
        return FALSE;
    m_runningPid = 0;
    return TRUE;
}

UINT SECUserToolEndedMessage()
{
    static const UINT message = ::RegisterWindowMessage("WM_SECUSERTOOLENDED");
    return message;
}

BOOL SECUserToolEnded(CObArray& tools, WPARAM pid)
{
    // Stops at the first tool that recognises the pid. FALSE means that no tool in the array was
    // waiting for it, for instance because the list was replaced meanwhile.
    for (INT_PTR i = 0; i < tools.GetSize(); ++i) {
        if (static_cast<SECUserTool*>(tools[i])->OnProcessEnded(static_cast<pid_t>(pid)))
            return TRUE;
    }
    return FALSE;
}

BOOL SECLoadUserTools(LPCTSTR fileName, CObArray& tools, std::string* error)
{
    // Everything is read into the batch first, so a failed load leaves the caller's tools as they
    // were.
    ToolBatch batch;
    std::string reason;
    const bool read = uikit::LoadArchiveFile(uikit::ConfigFilePath(fileName), [&](CArchive& ar) {
        const DWORD_PTR count = ar.ReadCount();
        // Grows with what is actually read, so a huge count ends at the end of the data.
        for (DWORD_PTR i = 0; i < count; ++i) {
            SECUserTool* tool = readTool(ar);
            // A reference to a tool read before would put one object in the array twice.
            if (batch.Holds(tool))
                AfxThrowArchiveException(CArchiveException::badIndex);
            batch.tools.push_back(tool);
        }
    }, reason);
    if (!read) {
        setError(error, reason);
        return FALSE;
    }
    const INT_PTR before = tools.GetSize();
    // The old tools are deleted only now, when the whole file has been read. Pointers to them held
    // elsewhere are invalid from here on.
    SECFreeUserTools(tools);
    for (SECUserTool* tool : batch.tools)
        tools.Add(tool);
    // The array owns the tools now; without this the batch would delete them on return.
    batch.tools.clear();
    return tools.GetSize() > before;
}

BOOL SECSaveUserTools(LPCTSTR fileName, const CObArray& tools, std::string* error)
{
    std::string reason;
    const bool saved = uikit::SaveArchiveFile(uikit::ConfigFilePath(fileName), [&](CArchive& ar) {
        // The count comes first because SECLoadUserTools reads it to know how many objects follow.
        ar.WriteCount(static_cast<DWORD_PTR>(tools.GetSize()));
        for (INT_PTR i = 0; i < tools.GetSize(); ++i)
            ar.WriteObject(tools[i]);
    }, reason);
    if (!saved)
        setError(error, reason);
    return saved;
}

void SECFreeUserTools(CObArray& tools)
{
    // The objects are deleted before the array is emptied, as RemoveAll drops only the pointers.
    for (INT_PTR i = 0; i < tools.GetSize(); ++i)
        delete tools[i];
    tools.RemoveAll();
}

BOOL SECFindMenuItem(HMENU menu, UINT id, int& position)
{
    // Looks at this menu only, not into submenus. position is left unchanged when the id is not
    // found.
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        if (::GetMenuItemID(menu, i) == id) {
            position = i;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL SECAppendUserToolsMenu(HMENU menu, UINT firstId, const CObArray& tools)
{
    // Id 0 is refused because the separators appended here carry it.
    if (menu == nullptr || firstId == 0)
        return FALSE;
    int reference = ::GetMenuItemCount(menu) - 1;
    int first = 0;
    if (SECFindMenuItem(menu, firstId, first)) {
        // Removes everything from the first tool to the end of the menu, so the tools must be its
        // last entries. Counting down keeps the remaining positions valid while items go.
        for (int i = ::GetMenuItemCount(menu) - 1; i >= first; --i)
            ::DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
        reference = first > 0 ? first - 1 : 0;
    }
    const bool referenceIsSeparator =
        reference >= 0 && (::GetMenuState(menu, static_cast<UINT>(reference), MF_BYPOSITION) & MF_SEPARATOR) != 0;
    const INT_PTR shown = std::min<INT_PTR>(tools.GetSize(), kMaxUserToolsInMenu);
    if (shown == 0) {
        // With no tools left the separator before them goes too. In a menu of A, B, separator, T1,
        // T2 the tools are deleted from index 3 and the separator at index 2 follows.
        if (reference > 0 && referenceIsSeparator)
            ::DeleteMenu(menu, static_cast<UINT>(reference), MF_BYPOSITION);
        return TRUE;
    }
    // A separator left from an earlier call is used again, so repeated calls do not pile them up.
    if (!referenceIsSeparator)
        ::AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    INT_PTR appended = 0;
    for (INT_PTR i = 0; i < shown; ++i) {
        const auto* tool = static_cast<const SECUserTool*>(tools[i]);
        // Ids run on from firstId, so the first tool gets firstId and the third firstId + 2. FALSE
        // at the end tells that some item could not be appended.
        if (::AppendMenu(menu, MF_STRING, firstId + static_cast<UINT>(appended), tool->m_strMenuText))
            ++appended;
    }
    return appended == shown;
}

int SECReplaceText(CString& text, LPCTSTR find, LPCTSTR replace, UINT flags)
{
    // An empty search text would match everywhere without moving on, so it is refused with -1,
    // which differs from 0 for no match. An empty replacement is allowed and removes the matches.
    if (find == nullptr || *find == '\0' || replace == nullptr)
        return -1;
    const std::string source = static_cast<const char*>(text);
    const std::string pattern = find;
    if (source.size() < pattern.size())
        return 0;
    const bool noCase = (flags & 1) != 0;
    auto matchesAt = [&](size_t at) {
        for (size_t k = 0; k < pattern.size(); ++k) {
            // std::tolower needs values in the range of unsigned char, and a plain char may be
            // negative.
            const unsigned char a = static_cast<unsigned char>(source[at + k]);
            const unsigned char b = static_cast<unsigned char>(pattern[k]);
            if (noCase ? std::tolower(a) != std::tolower(b) : a != b)
                return false;
        }
        return true;
    };
    std::string out;
    int count = 0;
    for (size_t i = 0; i < source.size();) {
        // The length is tested first, as matchesAt does no bounds check of its own. Matches do not
        // overlap and inserted text is not searched again: replacing "aa" by "b" in "aaa" gives
        // "ba" and a count of 1.
        if (i + pattern.size() <= source.size() && matchesAt(i)) {
            out += replace;
            i += pattern.size();
            ++count;
        } else {
            out += source[i++];
        }
    }
    text = out.c_str();
    return count;
}

BOOL SECParseMacro(const CString& text, CString& name, CString& value)
{
    const std::string whole = static_cast<const char*>(text);
    // Splits at the first equals sign, so a value may contain more of them: "A=b=c" gives "A" and
    // "b=c".
    const auto equals = whole.find('=');
    if (equals == std::string::npos)
        return FALSE;
    name = whole.substr(0, equals).c_str();
    value = whole.substr(equals + 1).c_str();
    // Both parts have been written by now even if one is empty, so they are of use only when the
    // result is TRUE.
    return !name.IsEmpty() && !value.IsEmpty();
}

std::vector<std::string> SECSplitArguments(const std::string& arguments)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const char c = arguments[i];
        // A backslash counts only directly before a quote, where the pair gives a literal quote;
        // elsewhere it is an ordinary character, so paths such as C:\dir survive.
        if (c == '\\' && i + 1 < arguments.size() && arguments[i + 1] == '"') {
            word += '"';
            inWord = true;
            ++i;
        } else if (c == '"') {
            // Quotes may open and close inside a word, and an empty pair still makes a word: a "b
            // c"d "" gives three words, the second "b cd" and the last empty. A quote left open
            // runs to the end of the text.
            quoted = !quoted;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            // inWord and not the length decides, so several blanks in a row add nothing while an
            // empty quoted word is kept.
            if (inWord)
                words.push_back(std::move(word));
            // A moved-from string has no defined content, so it is cleared before the next word.
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    // The last word has no blank after it and is added here.
    if (inWord)
        words.push_back(std::move(word));
    return words;
}
