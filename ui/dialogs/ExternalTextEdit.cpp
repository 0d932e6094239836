/*
 * Lets the user edit a script in an outside program. EditTextExternally splits the command into
 * words, writes the text to a file in a fresh private folder, runs the program on it, waits for
 * its end and reads the file back. It returns at the first step that fails, and text is replaced
 * only after a successful read. PrivateFolder's destructor removes the folder on every return
 * path.
 */
#include "ui/dialogs/ExternalTextEdit.h"

#include "platform/core/Process.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <fcntl.h>
#include <unistd.h>

namespace qvx::ui {

namespace {

// A script longer than this is not a script: the edit is refused rather than read into memory.
constexpr std::size_t kLongestEditedText = 1u << 20;

// A folder only we may enter, removed with what is in it when the edit ends.
class PrivateFolder {
public:
    PrivateFolder()
    {
        const char* base = std::getenv("TMPDIR");
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, and
        // creates the folder with owner-only access. If it fails, mPath stays empty, which the
        // caller tests.
        std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/qvx-edit-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr)
            mPath = pattern;
    }
    ~PrivateFolder()
    {
        // The error_code form keeps a failed removal from throwing out of the destructor, which
        // would end the program.
        std::error_code ignored;
        if (!mPath.empty())
            std::filesystem::remove_all(mPath, ignored);
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    const std::string& Path() const { return mPath; }

private:
    std::string mPath;
};

// The script is the owner's alone whatever the umask: created new, readable and writable by its owner only.
bool WriteWhole(const std::string& path, const CString& text)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const char* data = text.GetString();
    std::size_t left = static_cast<std::size_t>(text.GetLength());
    bool written = true;
    while (left > 0) {
        // write may accept fewer bytes than offered: if it takes 4096 of 5000, the next round
        // offers the remaining 904. An interrupted call is simply repeated.
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            written = false;
            break;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    // close stands first so that it also runs after a failed write; its own failure counts too, as
    // some file systems report write errors only then.
    return ::close(fd) == 0 && written;
}

bool ReadWhole(const std::string& path, CString& text)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > kLongestEditedText)
        return false;
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return false;
    text = CString(std::move(bytes));
    return true;
}

} // namespace

// Splits at spaces and tabs outside double quotes and drops the quotes, so ed "a b" %1 gives ed, a
// b and %1. Because inWord is tracked apart from the text, a bare "" still yields an empty word.
// An unclosed quote runs to the end.
std::vector<std::string> SplitEditCommand(const std::string& command)
{
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, inWord = false;
    for (char c : command) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

ExternalEditResult EditTextExternally(const CString& command, CString& text, std::string& error)
{
    std::vector<std::string> argv = SplitEditCommand(command.str());
    if (argv.empty()) {
        error = "no edit command";
        return ExternalEditResult::kNotStarted;
    }
    PrivateFolder folder;
    if (folder.Path().empty()) {
        error = "no temporary folder";
        return ExternalEditResult::kNotStarted;
    }
    const std::string file = folder.Path() + "/script.lua";
    if (!WriteWhole(file, text)) {
        error = "the temporary file cannot be written";
        return ExternalEditResult::kNotStarted;
    }
    bool named = false;
    for (std::string& word : argv) {
        // Only a word that is exactly %1 is replaced; --file=%1 stays as it is, and the path is
        // then appended as the last word.
        if (word == "%1") {
            word = file;
            named = true;
        }
    }
    if (!named)
        argv.push_back(file);
    const pid_t pid = StartProcess(argv, std::string(), error);
    if (pid < 0)
        return ExternalEditResult::kNotStarted;
    // The command must stay running until the editing is done, because the file is read as soon as
    // it ends and the folder is then removed.
    WaitForProcess(pid);
    if (!ReadWhole(file, text)) {
        error = "the edited file cannot be read";
        return ExternalEditResult::kUnreadable;
    }
    return ExternalEditResult::kEdited;
}

} // namespace qvx::ui
