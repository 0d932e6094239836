/*
 * Turns a registry tree into line-based text and back, and holds the key and value operations both
 * directions rest on. Format visits the roots in index order and AppendKey recurses below them,
 * writing a key's full path and values before any subkey. Parse goes line by line through a
 * LineReader and remembers the key of the last key line, because a value line names no key of its
 * own. Subkey and value names are matched through Fold but stored as first spelled. Nothing here
 * takes a lock, so threads that share a tree must serialise access.
 */
#include "platform/core/RegistryStore.h"

#include <charconv>

namespace qvx::registry {

namespace {

constexpr std::string_view kHeader = "QVX-REGISTRY 1";

// Indexed like Tree::roots. Index 4 has no root; its null entry keeps the later indexes in place,
// and code that uses a name must allow for it.
const char* const kRootNames[kRootCount] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE",
                                            "HKEY_USERS",        nullptr,             "HKEY_CURRENT_CONFIG",
                                            "HKEY_DYN_DATA"};

struct TypeName {
    DWORD type;
    std::string_view name;
};
constexpr TypeName kTypeNames[] = {{0, "REG_NONE"},     {1, "REG_SZ"},   {2, "REG_EXPAND_SZ"},
                                   {3, "REG_BINARY"},   {4, "REG_DWORD"}, {5, "REG_DWORD_BIG_ENDIAN"},
                                   {6, "REG_LINK"},     {7, "REG_MULTI_SZ"}, {11, "REG_QWORD"}};

constexpr char kHexDigits[] = "0123456789abcdef";

void AppendQuoted(std::string& out, std::string_view text)
{
    out += '"';
    // Unsigned, because as signed chars the bytes from 0x80 up would be negative, count as control
    // characters and index kHexDigits out of range. They pass through unchanged, while a control
    // byte such as 0x1B becomes \x1b.
    for (unsigned char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                out += "\\x";
                out += kHexDigits[c >> 4];
                out += kHexDigits[c & 0xF];
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

std::string_view AsText(const std::vector<BYTE>& data, size_t length)
{
    return {reinterpret_cast<const char*>(data.data()), length};
}

void AppendValue(std::string& out, const Value& value)
{
    out += "value ";
    AppendQuoted(out, value.name);
    out += ' ';
    bool named = false;
    for (const auto& t : kTypeNames) {
        if (t.type == value.type) {
            out += t.name;
            named = true;
        }
    }
    if (!named)
        out += std::to_string(value.type);
    const auto& data = value.data;
    bool isString = value.type == 1 || value.type == 2 || value.type == 7;
    // The str form drops the final zero byte and ParseValueLine puts it back, so a string without
    // one goes out as hex to keep its exact bytes. Zeros further in are escaped: the type 7 data
    // a, 0, b, 0, 0 becomes "a\x00b\x00".
    if (isString && !data.empty() && data.back() == 0) {
        out += " str ";
        AppendQuoted(out, AsText(data, data.size() - 1));
    } else if (value.type == 4 && data.size() == 4) {
        // Little-endian: the hex bytes 10 01 00 00 give 16 + 256 = 272. The top byte is cast
        // before its shift because 0x80 << 24 does not fit a signed int.
        DWORD number = data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<DWORD>(data[3]) << 24);
        out += " dword ";
        out += std::to_string(number);
    } else {
        out += " hex ";
        for (BYTE b : data) {
            out += kHexDigits[b >> 4];
            out += kHexDigits[b & 0xF];
        }
    }
    out += '\n';
}

// Expects path to hold the ancestors' names and leaves it as it found it. Its views point into the
// keys, so the tree must not change during the walk.
void AppendKey(std::string& out, const Key& key, std::vector<std::string_view>& path, bool isRoot)
{
    path.push_back(key.Name());
    // A root with no values needs no line, since Tree creates the roots itself. Each other key
    // gets one, or an empty leaf would be lost on reading.
    if (!isRoot || !key.Values().empty()) {
        out += "key ";
        // The reader parses the time as an unsigned number, so a negative one is written as 0.
        out += std::to_string(key.lastWrite < 0 ? 0 : key.lastWrite);
        out += ' ';
        AppendQuoted(out, key.className);
        for (std::string_view part : path) {
            out += ' ';
            AppendQuoted(out, part);
        }
        out += '\n';
        for (const Value& value : key.Values())
            AppendValue(out, value);
    }
    for (const auto& [folded, subkey] : key.Subkeys())
        AppendKey(out, *subkey, path, false);
    path.pop_back();
}

// Reads the space-separated fields of one line, each checked against its bounds.
class LineReader {
public:
    explicit LineReader(std::string_view line) : mLine(line) {}

    bool AtEnd() const { return mPos >= mLine.size(); }

    bool Word(std::string_view& word)
    {
        if (!SkipSeparator())
            return false;
        size_t start = mPos;
        while (mPos < mLine.size() && mLine[mPos] != ' ')
            ++mPos;
        word = mLine.substr(start, mPos - start);
        return !word.empty();
    }

    bool Number(std::uint64_t& number)
    {
        std::string_view word;
        if (!Word(word))
            return false;
        // Both tests are needed: ec catches a word without leading digits or a number beyond 64
        // bits, the end pointer catches trailing characters, as in 12x.
        auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), number);
        return ec == std::errc() && end == word.data() + word.size();
    }

    bool Quoted(std::string& text, size_t maxLength)
    {
        text.clear();
        if (!SkipSeparator() || mPos >= mLine.size() || mLine[mPos] != '"')
            return false;
        ++mPos;
        while (mPos < mLine.size()) {
            char c = mLine[mPos++];
            if (c == '"')
                return true;
            // The limit counts decoded characters, so \x41 counts as one. It is tested after the
            // closing quote, so a text of exactly maxLength still passes.
            if (text.size() >= maxLength)
                return false;
            if (c != '\\') {
                text += c;
                continue;
            }
            if (mPos >= mLine.size())
                return false;
            char e = mLine[mPos++];
            switch (e) {
            case '\\': text += '\\'; break;
            case '"': text += '"'; break;
            case 'n': text += '\n'; break;
            case 'r': text += '\r'; break;
            case 't': text += '\t'; break;
            case 'x': {
                int high = mPos < mLine.size() ? HexValue(mLine[mPos]) : -1;
                int low = mPos + 1 < mLine.size() ? HexValue(mLine[mPos + 1]) : -1;
                if (high < 0 || low < 0)
                    return false;
                text += static_cast<char>(high * 16 + low);
                mPos += 2;
                break;
            }
            default: return false;
            }
        }
        return false; // no closing quote
    }

    // The rest of the line as hex digit pairs (possibly none).
    bool Hex(std::vector<BYTE>& data, size_t maxLength)
    {
        data.clear();
        // A line that stops right after the word hex means empty data. So does the form
        // AppendValue writes, with one trailing space, which leaves zero digits below.
        if (AtEnd())
            return true;
        if (!SkipSeparator())
            return false;
        std::string_view digits = mLine.substr(mPos);
        mPos = mLine.size();
        if (digits.size() % 2 != 0 || digits.size() / 2 > maxLength)
            return false;
        data.reserve(digits.size() / 2);
        for (size_t i = 0; i < digits.size(); i += 2) {
            int high = HexValue(digits[i]);
            int low = HexValue(digits[i + 1]);
            if (high < 0 || low < 0)
                return false;
            data.push_back(static_cast<BYTE>(high * 16 + low));
        }
        return true;
    }

    static int HexValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

private:
    bool SkipSeparator()
    {
        // The first field has no space before it, so the first call consumes nothing. Later calls
        // take exactly one space; a second one makes Word come back empty and Quoted miss its
        // opening quote.
        if (mPos == 0 && !mStarted) {
            mStarted = true;
            return true;
        }
        if (mPos >= mLine.size() || mLine[mPos] != ' ')
            return false;
        ++mPos;
        return true;
    }

    std::string_view mLine;
    size_t mPos = 0;
    bool mStarted = false;
};

bool ParseType(std::string_view word, DWORD& type)
{
    for (const auto& t : kTypeNames) {
        if (t.name == word) {
            type = t.type;
            return true;
        }
    }
    // The decimal form AppendValue uses for a type without a name. A named type is accepted this
    // way too: 4 reads the same as REG_DWORD.
    std::uint64_t number = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), number);
    if (ec != std::errc() || end != word.data() + word.size() || number > 0xFFFFFFFFu)
        return false;
    type = static_cast<DWORD>(number);
    return true;
}

bool ValidKeyName(const std::string& name)
{
    return !name.empty() && name.size() <= kMaxKeyNameLength && name.find('\\') == std::string::npos;
}

// A "key" line: time, class, root, components. Returns the key, created with its parents.
Key* ParseKeyLine(LineReader& reader, Tree& tree, std::string& reason)
{
    std::uint64_t time = 0;
    std::string className;
    std::string part;
    if (!reader.Number(time) || time > static_cast<std::uint64_t>(INT64_MAX)) {
        reason = "bad time of a key";
        return nullptr;
    }
    if (!reader.Quoted(className, kMaxClassLength)) {
        reason = "bad class of a key";
        return nullptr;
    }
    if (!reader.Quoted(part, kMaxKeyNameLength)) {
        reason = "missing root of a key";
        return nullptr;
    }
    Key* key = nullptr;
    for (int i = 0; i < kRootCount; ++i) {
        if (kRootNames[i] != nullptr && part == kRootNames[i])
            key = tree.roots[i].get();
    }
    if (key == nullptr) {
        reason = "unknown root key";
        return nullptr;
    }
    size_t depth = 0;
    while (!reader.AtEnd()) {
        // depth counts keys below the root: the 512th is accepted, the 513th fails. Earlier
        // components exist by then, so a failed line can leave keys behind in tree.
        if (!reader.Quoted(part, kMaxKeyNameLength) || !ValidKeyName(part) || ++depth > kMaxDepth) {
            reason = "bad key name";
            return nullptr;
        }
        // An ancestor without a line of its own keeps the default class and time. A repeated key
        // line reuses the key, replacing its class and time but keeping its values.
        key = key->AddSubkey(part);
    }
    key->className = className;
    key->lastWrite = static_cast<std::int64_t>(time);
    return key;
}

bool ParseValueLine(LineReader& reader, Key& key, std::string& reason)
{
    std::string name;
    std::string_view word;
    DWORD type = 0;
    if (!reader.Quoted(name, kMaxValueNameLength)) {
        reason = "bad value name";
        return false;
    }
    if (!reader.Word(word) || !ParseType(word, type)) {
        reason = "bad value type";
        return false;
    }
    if (!reader.Word(word)) {
        reason = "missing value data";
        return false;
    }
    std::vector<BYTE> data;
    // The form word alone decides how the data is read; it is not checked against the type.
    if (word == "str") {
        std::string text;
        // One byte less than the limit, to leave room for the zero byte added after the text.
        if (!reader.Quoted(text, kMaxValueSize - 1)) {
            reason = "bad string data";
            return false;
        }
        data.assign(text.begin(), text.end());
        data.push_back(0);
    } else if (word == "dword") {
        std::uint64_t number = 0;
        if (!reader.Number(number) || number > 0xFFFFFFFFu) {
            reason = "bad number data";
            return false;
        }
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<BYTE>(number >> (8 * i)));
    } else if (word == "hex") {
        if (!reader.Hex(data, kMaxValueSize)) {
            reason = "bad binary data";
            return false;
        }
    } else {
        reason = "unknown data form";
        return false;
    }
    if (!reader.AtEnd()) {
        reason = "extra text after a value";
        return false;
    }
    // FindValue folds the name, so Path and PATH clash here. Without this test SetValue would
    // quietly replace the first value.
    if (key.FindValue(name) != nullptr) {
        reason = "value given twice";
        return false;
    }
    key.SetValue(name, type, std::move(data));
    return true;
}

} // namespace

const char* RootName(int root)
{
    return root >= 0 && root < kRootCount ? kRootNames[root] : nullptr;
}

std::string Fold(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded) {
        // Only A to Z change, whatever the locale, so names that differ in the case of an accented
        // letter stay distinct.
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

Key* Key::FindSubkey(std::string_view name) const
{
    auto it = mSubkeys.find(Fold(name));
    return it == mSubkeys.end() ? nullptr : it->second.get();
}

// The map owns each key through a unique_ptr, so the returned pointer stays valid while other
// subkeys are added or removed. An existing key keeps its first spelling.
Key* Key::AddSubkey(std::string_view name)
{
    auto& slot = mSubkeys[Fold(name)];
    if (!slot)
        slot = std::make_unique<Key>(std::string(name));
    return slot.get();
}

bool Key::RemoveSubkey(std::string_view name)
{
    return mSubkeys.erase(Fold(name)) > 0;
}

// The pointer goes into mValues, so adding or removing a value of this key can invalidate it.
const Value* Key::FindValue(std::string_view name) const
{
    auto it = mValueIndex.find(Fold(name));
    return it == mValueIndex.end() ? nullptr : &mValues[it->second];
}

bool Key::SetValue(std::string_view name, DWORD type, std::vector<BYTE> data)
{
    // mValues.size() is the index the new value is about to get, so the push_back must follow. For
    // a known name try_emplace changes nothing and yields the stored index.
    auto [it, inserted] = mValueIndex.try_emplace(Fold(name), mValues.size());
    if (inserted) {
        mValues.push_back(Value{std::string(name), type, std::move(data)});
        return true;
    }
    Value& value = mValues[it->second];
    if (value.type == type && value.data == data)
        return false;
    value.type = type;
    value.data = std::move(data);
    return true;
}

bool Key::RemoveValue(std::string_view name)
{
    auto it = mValueIndex.find(Fold(name));
    if (it == mValueIndex.end())
        return false;
    size_t index = it->second;
    mValueIndex.erase(it);
    mValues.erase(mValues.begin() + static_cast<std::ptrdiff_t>(index));
    // Erasing moves later values down one place: after removing index 1 of a, b, c, the entry for
    // c goes from 2 to 1. Removal is therefore linear in the number of values.
    for (auto& [folded, i] : mValueIndex) {
        if (i > index)
            --i;
    }
    return true;
}

Tree::Tree()
{
    for (int i = 0; i < kRootCount; ++i) {
        if (kRootNames[i] != nullptr)
            roots[i] = std::make_unique<Key>(kRootNames[i]);
    }
}

std::string Format(const Tree& tree)
{
    std::string out(kHeader);
    out += '\n';
    std::vector<std::string_view> path;
    for (const auto& root : tree.roots) {
        if (root)
            AppendKey(out, *root, path, true);
    }
    out += "end\n";
    return out;
}

bool Parse(std::string_view text, Tree& tree, ParseError& error)
{
    if (text.size() > kMaxFileSize) {
        error = {0, "the file is too large"};
        return false;
    }
    size_t lineNumber = 0;
    size_t pos = 0;
    Key* current = nullptr;
    bool ended = false;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // Format ends each line with a newline, so text without a final one is incomplete. This
        // line is not counted yet, hence the + 1.
        if (end == std::string_view::npos) {
            error = {lineNumber + 1, "the last line is cut off"};
            return false;
        }
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        // Lets text with CRLF line ends load.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (ended) {
            error = {lineNumber, "text after the end line"};
            return false;
        }
        if (lineNumber == 1) {
            if (line != kHeader) {
                error = {1, "not a settings store of a known version"};
                return false;
            }
            continue;
        }
        LineReader reader(line);
        std::string_view word;
        if (!reader.Word(word)) {
            error = {lineNumber, "empty or malformed line"};
            return false;
        }
        std::string reason;
        if (word == "key") {
            current = ParseKeyLine(reader, tree, reason);
        } else if (word == "value") {
            if (current == nullptr)
                reason = "a value before any key";
            else
                ParseValueLine(reader, *current, reason);
        } else if (word == "end" && reader.AtEnd()) {
            ended = true;
            continue;
        } else {
            reason = "unknown line";
        }
        // An empty reason is the only sign of success here, since the result of ParseValueLine is
        // not looked at. A helper that fails must therefore fill it.
        if (!reason.empty()) {
            error = {lineNumber, reason};
            return false;
        }
    }
    if (!ended) {
        error = {lineNumber, lineNumber == 0 ? "the file is empty" : "the end line is missing"};
        return false;
    }
    return true;
}

} // namespace qvx::registry
