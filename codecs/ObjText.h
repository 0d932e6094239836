#pragma once
// Reading the lines and words of the model module's text files (OBJ, MTL, PPM headers).

#include <charconv>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

namespace qvx::objtext {

// Longest part of a line taken as a name (the rest of a line is read up to 127 characters).
constexpr std::size_t kRestOfLine = 127;

// The next line of text from pos (without its line end), and pos moved past it.
inline std::string_view NextLine(std::string_view text, std::size_t& pos)
{
    const std::size_t start = pos;
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos)
        end = text.size();
    pos = end < text.size() ? end + 1 : end;
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

inline bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// The next blank-separated word of rest; rest moves past it. Empty at the end.
inline std::string_view NextWord(std::string_view& rest)
{
    std::size_t i = 0;
    while (i < rest.size() && IsBlank(rest[i]))
        ++i;
    std::size_t j = i;
    while (j < rest.size() && !IsBlank(rest[j]))
        ++j;
    const std::string_view word = rest.substr(i, j - i);
    rest.remove_prefix(j);
    return word;
}

// A finite number as the next word; false when the word is missing, not a number or not finite.
inline bool NextFloat(std::string_view& rest, float& out)
{
    std::string_view word = NextWord(rest);
    if (!word.empty() && word.front() == '+')
        word.remove_prefix(1);
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && end == word.data() + word.size() && std::isfinite(out);
}

// The first word of the rest of a line, bounded as names are.
inline std::string FirstName(std::string_view rest)
{
    return std::string(NextWord(rest).substr(0, kRestOfLine));
}

} // namespace qvx::objtext
