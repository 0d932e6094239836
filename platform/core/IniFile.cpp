/*
 * Reads INI text into a list of lines, edits that list in memory and writes it back, with the
 * Windows private-profile functions built on top. Each line keeps its original text beside the
 * parsed name and value, so comments, blank lines and untouched entries survive a rewrite. The
 * profile functions hold no open file between calls: they resolve the path, load the file, then
 * query or edit it. Writers compare the text before and after the edit and save only when it
 * differs.
 */
#include "platform/core/IniFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <unistd.h>

#include "platform/core/AtomicFile.h"
#include "platform/core/Paths.h"

namespace qvx {

namespace {

// Larger files are not profiles; refusing them keeps a write from replacing them.
constexpr size_t kMaxFileBytes = 16u << 20;

// The result is a view into the caller's text, which must outlive it.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// The size test comes first, so "Key" matches "KEY" but not "Key2", and the views need no
// terminating zero.
bool SameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Quotes around a whole value are not part of it.
std::string Unquoted(const std::string& value)
{
    // The length test keeps a lone quote from counting as both ends. Only one pair is removed, and
    // mismatched quotes stay.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

} // namespace

IniFile::IniFile(std::string_view text)
{
    // Left in place, the byte order mark would hide a section header on the first line. Text()
    // does not put it back.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    // One CRLF anywhere selects CRLF for every line Text() writes, so mixed line ends become
    // uniform on saving.
    if (text.find("\r\n") != std::string_view::npos)
        mNewline = "\r\n";
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a line break is still taken, while a final line break adds no empty
        // line: both "a\nb" and "a\nb\n" give two lines.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        mLines.push_back(Parse(std::string(line)));
    }
}

// Sorts a line into section header, pair or neither. Comments, blank lines, lines without '=' and
// lines with an empty key keep the kind a new Line starts with, and are carried only as text.
IniFile::Line IniFile::Parse(std::string text)
{
    Line line;
    std::string_view t = Trim(text);
    if (!t.empty() && t.front() == '[') {
        size_t close = t.find(']');
        line.kind = Line::Section;
        // Without a closing bracket the rest of the line is the name; text after the bracket is
        // ignored. "[ Main ] x" gives "Main".
        line.name = Trim(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    } else if (!t.empty() && t.front() != ';' && t.front() != '#') {
        // The first '=' splits the line, so "a = b=c" has key "a" and value "b=c". A ';' further
        // along belongs to the value.
        size_t eq = t.find('=');
        std::string_view key = eq == std::string_view::npos ? std::string_view{} : Trim(t.substr(0, eq));
        if (!key.empty()) {
            line.kind = Line::Pair;
            line.name = key;
            line.value = Trim(t.substr(eq + 1));
        }
    }
    // The move must come last, because t and key are views into text.
    line.text = std::move(text);
    return line;
}

// A file that does not exist counts as loaded and empty, which lets a write create it. Any other
// failure returns false with the reason in errno and leaves this object empty.
bool IniFile::Load(const std::string& path)
{
    *this = IniFile();
    int fd = OpenRegularFile(path.c_str());
    if (fd < 0)
        return errno == ENOENT;
    std::string text;
    char chunk[65536];
    ssize_t n = 0;
    // The size is tested between chunks, so an oversized file is abandoned soon after it passes
    // the limit instead of being read whole.
    while ((n = ::read(fd, chunk, sizeof chunk)) > 0 && text.size() <= kMaxFileBytes)
        text.append(chunk, static_cast<size_t>(n));
    // The read error is saved before close, which may change errno.
    int error = n < 0 ? errno : (text.size() > kMaxFileBytes ? EFBIG : 0);
    ::close(fd);
    if (error != 0) {
        errno = error;
        return false;
    }
    *this = IniFile(text);
    return true;
}

bool IniFile::Save(const std::string& path) const
{
    std::string error;
    // The error text is dropped; callers learn only whether the write succeeded.
    return WriteFileAtomically(path, Text(), error);
}

// Every line gets a line end, the last one included, so a file that lacked a final line break
// gains one when saved.
std::string IniFile::Text() const
{
    std::string out;
    for (const Line& line : mLines)
        out += line.text + mNewline;
    return out;
}

std::vector<std::string> IniFile::SectionNames() const
{
    std::vector<std::string> names;
    for (const Line& line : mLines) {
        if (line.kind != Line::Section)
            continue;
        bool seen = false;
        // Sections repeated in another letter case are listed once, in the spelling that comes
        // first.
        for (const std::string& n : names)
            seen = seen || SameName(n, line.name);
        if (!seen)
            names.push_back(line.name);
    }
    return names;
}

// Returns the index of the header and the index just past the section's last line, or npos twice
// when there is none. For the lines "[A]", "x=1", "[B]", section A is {0, 2} and B is {2, 3}. When
// a name is repeated, only its first section is found.
std::pair<size_t, size_t> IniFile::FindSection(std::string_view section) const
{
    constexpr size_t npos = std::string::npos;
    size_t first = npos;
    for (size_t i = 0; i < mLines.size(); ++i) {
        if (mLines[i].kind != Line::Section)
            continue;
        // This test precedes the name comparison so that any following header ends the section,
        // even one with the same name.
        if (first != npos)
            return {first, i};
        if (SameName(mLines[i].name, section))
            first = i;
    }
    return {first, first == npos ? npos : mLines.size()};
}

std::vector<std::string> IniFile::KeyNames(std::string_view section) const
{
    std::vector<std::string> names;
    auto [first, last] = FindSection(section);
    // For a missing section first + 1 wraps to 0 and last is npos, so the test of first is what
    // keeps the loop from running over all lines.
    for (size_t i = first + 1; first != std::string::npos && i < last; ++i)
        if (mLines[i].kind == Line::Pair)
            names.push_back(mLines[i].name);
    return names;
}

// The first matching key wins. When nothing matches, value keeps what the caller put there.
bool IniFile::Value(std::string_view section, std::string_view key, std::string& value) const
{
    auto [first, last] = FindSection(section);
    for (size_t i = first + 1; first != std::string::npos && i < last; ++i) {
        const Line& line = mLines[i];
        if (line.kind != Line::Pair || !SameName(line.name, key))
            continue;
        value = Unquoted(line.value);
        return true;
    }
    return false;
}

// Unlike Value, this reports a repeated key once for each occurrence, with that line's own value.
std::vector<std::pair<std::string, std::string>> IniFile::Pairs(std::string_view section) const
{
    std::vector<std::pair<std::string, std::string>> pairs;
    auto [first, last] = FindSection(section);
    for (size_t i = first + 1; first != std::string::npos && i < last; ++i)
        if (mLines[i].kind == Line::Pair)
            pairs.emplace_back(mLines[i].name, Unquoted(mLines[i].value));
    return pairs;
}

bool IniFile::ValidNames(std::string_view section, std::string_view key, std::string_view value)
{
    // Names are trimmed before the checks, so a key such as " ;x" is judged in the form in which
    // SetValue would store it. An empty value is allowed.
    section = Trim(section);
    key = Trim(key);
    // A line break, a '=' in a key or a ']' in a section name would make the file say something else.
    return !section.empty() && !key.empty() && !HasLineBreak(section) && !HasLineBreak(key) && !HasLineBreak(value) &&
           section.find(']') == std::string_view::npos && key.find('=') == std::string_view::npos &&
           key.front() != '[' && key.front() != ';' && key.front() != '#';
}

bool IniFile::SetValue(std::string_view section, std::string_view key, std::string_view value)
{
    if (!ValidNames(section, key, value))
        return false;
    section = Trim(section);
    key = Trim(key);
    std::string text = std::string(key) + "=" + std::string(value);
    auto [first, last] = FindSection(section);
    if (first == std::string::npos) {
        mLines.push_back(Parse("[" + std::string(section) + "]"));
        mLines.push_back(Parse(text));
        return true;
    }
    // A new key goes after the section's last pair, or directly below the header when there is
    // none. With "[A]", "x=1", a blank line and "[B]", insertAt ends as 2, so the blank line still
    // separates the sections.
    size_t insertAt = first + 1;
    for (size_t i = first + 1; i < last; ++i) {
        Line& line = mLines[i];
        if (line.kind == Line::Pair && SameName(line.name, key)) {
            // The key keeps the spelling found in the file, but spaces around the '=' are lost.
            // Later duplicates of the key stay as they are; Value never reaches them.
            line = Parse(std::string(line.name) + "=" + std::string(value));
            return true;
        }
        if (line.kind == Line::Pair)
            insertAt = i + 1;
    }
    mLines.insert(mLines.begin() + static_cast<std::ptrdiff_t>(insertAt), Parse(text));
    return true;
}

bool IniFile::ReplaceSection(std::string_view section, const std::vector<std::pair<std::string, std::string>>& pairs)
{
    // All pairs are checked before any line changes, so a rejected list leaves the section
    // untouched.
    for (const auto& [key, value] : pairs)
        if (!ValidNames(section, key, value))
            return false;
    section = Trim(section);
    auto [first, last] = FindSection(section);
    if (first == std::string::npos) {
        first = mLines.size();
        mLines.push_back(Parse("[" + std::string(section) + "]"));
        last = mLines.size();
    }
    std::vector<Line> body;
    for (const auto& [key, value] : pairs)
        body.push_back(Parse(std::string(Trim(key)) + "=" + value));
    // Everything below the header goes, comments and blank lines included. For a section just
    // added the range is empty.
    mLines.erase(mLines.begin() + static_cast<std::ptrdiff_t>(first + 1), mLines.begin() + static_cast<std::ptrdiff_t>(last));
    mLines.insert(mLines.begin() + static_cast<std::ptrdiff_t>(first + 1), body.begin(), body.end());
    return true;
}

void IniFile::DeleteKey(std::string_view section, std::string_view key)
{
    auto [first, last] = FindSection(section);
    // Walking backwards keeps the indices still to be visited valid after an erase. With first 0
    // and last 3, it visits 2 and then 1, never the header. All duplicates are removed; otherwise
    // a later one would become the key's value.
    for (size_t i = last; first != std::string::npos && i-- > first + 1;)
        if (mLines[i].kind == Line::Pair && SameName(mLines[i].name, key))
            mLines.erase(mLines.begin() + static_cast<std::ptrdiff_t>(i));
}

void IniFile::DeleteSection(std::string_view section)
{
    auto [first, last] = FindSection(section);
    if (first != std::string::npos)
        mLines.erase(mLines.begin() + static_cast<std::ptrdiff_t>(first),
                     mLines.begin() + static_cast<std::ptrdiff_t>(last));
}

std::string IniFile::ResolvePath(std::string_view fileName)
{
    std::string path = NormalizePath(fileName);
    // A bare file name belongs to the user's configuration folder. The two are joined without a
    // separator, so UserConfigFolder() must end in a slash.
    if (path.find('/') == std::string::npos)
        return UserConfigFolder() + path;
    return path;
}

} // namespace qvx

namespace {

using qvx::IniFile;

// Hands back the resolved path as well, so that a writer saves to the very file it loaded.
bool LoadIni(LPCSTR fileName, IniFile& ini, std::string& path)
{
    if (!fileName || !*fileName)
        return false;
    path = IniFile::ResolvePath(fileName);
    return ini.Load(path);
}

// Zero-ended texts and one more zero; a list cut short ends in two zeros and answers size - 2.
DWORD CopyList(const std::vector<std::string>& items, LPSTR buffer, DWORD size)
{
    if (!buffer || size == 0)
        return 0;
    std::string joined;
    // Each item is cut at its first zero byte, since an embedded one would look like the end of an
    // item.
    for (const std::string& item : items)
        joined.append(item.c_str(), std::strlen(item.c_str())).push_back('\0');
    // "ab" and "c" join to 5 bytes and need a buffer of 6; the answer is then 5. With a size of 5,
    // only "ab" and its zero are copied, two zeros follow and the answer is 3.
    if (joined.size() + 1 <= size) {
        std::memcpy(buffer, joined.data(), joined.size());
        buffer[joined.size()] = '\0';
        return static_cast<DWORD>(joined.size());
    }
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    std::memcpy(buffer, joined.data(), size - 2);
    buffer[size - 2] = buffer[size - 1] = '\0';
    return size - 2;
}

DWORD CopyText(const std::string& text, LPSTR buffer, DWORD size)
{
    if (!buffer || size == 0)
        return 0;
    // One byte is kept for the terminating zero: "hello" with a size of 4 becomes "hel" and
    // answers 3.
    size_t n = std::min<size_t>(std::strlen(text.c_str()), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<DWORD>(n);
}

} // namespace

// A null section lists the section names, and a null key lists the keys of the section. A file
// that cannot be loaded acts as an empty one here, giving an empty list or the default.
DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                              LPCSTR fileName)
{
    IniFile ini;
    std::string path;
    bool loaded = LoadIni(fileName, ini, path);
    if (!section)
        return CopyList(loaded ? ini.SectionNames() : std::vector<std::string>{}, buffer, size);
    if (!key)
        return CopyList(loaded ? ini.KeyNames(section) : std::vector<std::string>{}, buffer, size);
    std::string value;
    if (!loaded || !ini.Value(section, key, value)) {
        std::string_view fallback = defaultValue ? defaultValue : "";
        // Only trailing spaces are removed from the default; tabs and leading spaces stay.
        while (!fallback.empty() && fallback.back() == ' ')
            fallback.remove_suffix(1);
        value = fallback;
    }
    return CopyText(value, buffer, size);
}

// Negative numbers come back as their unsigned equivalent, so callers expecting them must cast to
// int. A value of "0x10" gives 0, because parsing stops at the x.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR fileName)
{
    IniFile ini;
    std::string path;
    std::string value;
    if (!section || !key || !LoadIni(fileName, ini, path) || !ini.Value(section, key, value))
        return static_cast<UINT>(defaultValue);
    // The leading decimal number; text without digits is 0.
    return static_cast<UINT>(std::strtol(value.c_str(), nullptr, 10));
}

DWORD GetPrivateProfileSectionNames(LPSTR buffer, DWORD size, LPCSTR fileName)
{
    return GetPrivateProfileString(nullptr, nullptr, nullptr, buffer, size, fileName);
}

DWORD GetPrivateProfileSection(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR fileName)
{
    IniFile ini;
    std::string path;
    std::vector<std::string> pairs;
    if (section && LoadIni(fileName, ini, path)) {
        for (const std::string& key : ini.KeyNames(section)) {
            std::string value;
            ini.Value(section, key, value);
            // Values are listed without their surrounding quotes. A null section or a failed load
            // leaves the list empty.
            pairs.push_back(key + "=" + value);
        }
    }
    return CopyList(pairs, buffer, size);
}

namespace {

// Saves only when something changed; a missing configuration folder is made first.
BOOL SaveChanged(const IniFile& ini, const std::string& before, const std::string& path)
{
    // before also comes from Text(), not from the raw file, so a dropped byte order mark or
    // unified line ends do not count as a change.
    if (ini.Text() == before)
        return TRUE;
    // rfind with position 0 tests for a prefix: folders are created only for paths inside the
    // configuration folder.
    if (path.rfind(qvx::UserConfigFolder(), 0) == 0)
        qvx::CreateFolderPath(qvx::UserConfigFolder());
    return ini.Save(path) ? TRUE : FALSE;
}

} // namespace

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName)
{
    if (!section)
        return !key && !value && fileName ? TRUE : FALSE; // all null: a flush, which has nothing to do
    IniFile ini;
    std::string path;
    // Stopping here keeps a file that exists but could not be read from being replaced by a nearly
    // empty one.
    if (!LoadIni(fileName, ini, path))
        return FALSE;
    const std::string before = ini.Text();
    // A null key removes the whole section and a null value removes the key. Removing something
    // absent changes nothing, so it succeeds without a write.
    if (!key)
        ini.DeleteSection(section);
    else if (!value)
        ini.DeleteKey(section, key);
    else if (!ini.SetValue(section, key, value))
        return FALSE;
    return SaveChanged(ini, before, path);
}

BOOL WritePrivateProfileSection(LPCSTR section, LPCSTR pairs, LPCSTR fileName)
{
    if (!section)
        return FALSE;
    IniFile ini;
    std::string path;
    if (!LoadIni(fileName, ini, path))
        return FALSE;
    const std::string before = ini.Text();
    // Null removes the section with its header, whereas an empty list keeps or creates the header
    // with nothing below it.
    if (!pairs) {
        ini.DeleteSection(section);
        return SaveChanged(ini, before, path);
    }
    std::vector<std::pair<std::string, std::string>> list;
    // The pairs are zero-terminated strings ended by an empty one. After "a=1" the pointer moves 4
    // bytes, over the text and its zero.
    for (const char* p = pairs; *p; p += std::strlen(p) + 1) {
        std::string_view entry = p;
        const size_t eq = entry.find('=');
        if (eq == std::string_view::npos)
            return FALSE; // a bare line could be a section header or a comment: not a pair
        list.emplace_back(entry.substr(0, eq), entry.substr(eq + 1));
    }
    if (!ini.ReplaceSection(section, list))
        return FALSE;
    return SaveChanged(ini, before, path);
}
