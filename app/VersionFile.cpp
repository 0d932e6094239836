/*
 * Reads the version file's text into fields keyed by one letter and compares a version text with
 * the program's numbers. ParseVersionFile cuts each line into pieces at '&', then tries every
 * known key on every piece. Unknown keys are ignored, and kMaxFields limits the pieces of the
 * whole text.
 */
#include "app/VersionFile.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <vector>

namespace versioncheck {

namespace {

constexpr char kKnownKeys[] = "RDNBAC";

// The pieces of one line that start at an '&', from the line's end backwards.
void CutLine(const std::string& line, std::vector<std::string>& fields)
{
    std::size_t end = line.size();
    while (end > 0 && static_cast<int>(fields.size()) < kMaxFields) {
        // Searches from the right: "&R=5.1&D=12" gives "&D=12", then "&R=5.1". Text before the
        // first '&' is dropped.
        const std::size_t amp = line.rfind('&', end - 1);
        if (amp == std::string::npos)
            return;
        fields.push_back(line.substr(amp, end - amp));
        end = amp;
    }
}

std::string TrimLineEnd(std::string line)
{
    // Lines are split at '\n' only, so the '\r' of a Windows line end would otherwise stay in the
    // last value.
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    return line;
}

} // namespace

bool ExtractVersionField(const char* key, const std::string& field, std::string& value)
{
    // Only '&' and one letter are compared, so "&Rel=5" also matches the key "&R".
    if (field.size() < 2 || field[0] != key[0] || field[1] != key[1])
        return false;
    const std::size_t equals = field.find('=');
    if (equals == std::string::npos)
        return false;
    value = field.substr(equals + 1);
    return true;
}

Fields ParseVersionFile(const std::string& text)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start < text.size() && static_cast<int>(pieces.size()) < kMaxFields) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        CutLine(TrimLineEnd(text.substr(start, end - start)), pieces);
        start = end + 1;
    }
    Fields fields;
    for (const std::string& piece : pieces) {
        for (const char* k = kKnownKeys; *k; ++k) {
            const char key[3] = {'&', *k, 0};
            std::string value;
            if (ExtractVersionField(key, piece, value))
                fields[*k] = value;
        }
    }
    return fields;
}

bool CompareVersionText(const std::string& text, const ProgramVersion& numbers)
{
    const int own[4] = {numbers.major, numbers.minor, numbers.build, numbers.patch};
    std::size_t pos = 0;
    for (int part = 0; part < 4; ++part) {
        long long value = 0;
        while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
            // Capped at INT_MAX, so a long run of digits cannot overflow.
            value = std::min<long long>(value * 10 + (text[pos] - '0'), INT_MAX);
            ++pos;
        }
        if (value != own[part])
            return value > own[part];
        const std::size_t dot = text.find('.', pos);
        pos = dot == std::string::npos ? text.size() : dot + 1;
    }
    return false;
}

} // namespace versioncheck
