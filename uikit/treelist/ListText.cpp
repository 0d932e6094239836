/*
 * Cuts and compares byte strings so that no UTF-8 character is split. CutLength and FirstLine
 * check what they may shorten with IsUtf8, and a single bad byte makes them cut that text by bytes
 * instead. CopyText takes its length from CutLength, so the two cut alike.
 */
#include "uikit/treelist/ListText.h"

#include <cstring>

namespace treelist {

namespace {

// Length of the UTF-8 sequence starting at `i`, or 0 when it is not a valid one.
size_t SequenceLength(std::string_view text, size_t i)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t n = 0;
    if (lead < 0x80)
        return 1;
    // 0xC0 and 0xC1 would start two-byte forms of plain ASCII, which UTF-8 forbids, so valid leads
    // begin at 0xC2.
    if ((lead & 0xE0) == 0xC0 && lead >= 0xC2)
        n = 2;
    else if ((lead & 0xF0) == 0xE0)
        n = 3;
    else if ((lead & 0xF8) == 0xF0 && lead <= 0xF4)
        n = 4;
    else
        return 0;
    if (i + n > text.size())
        return 0;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
            return 0;
    return n;
}

bool IsUtf8(std::string_view text)
{
    for (size_t i = 0; i < text.size();) {
        const size_t n = SequenceLength(text, i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

}  // namespace

size_t CutLength(std::string_view text, size_t max)
{
    if (text.size() <= max)
        return text.size();
    if (!IsUtf8(text))
        return max;
    // text[max] exists because the text is longer than max. With "a" plus one two-byte character
    // and max 2, text[2] is a continuation byte, so the cut falls back to 1.
    size_t cut = max;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

int CopyText(std::string_view text, char* buffer, int capacity)
{
    if (!buffer || capacity <= 0)
        return 0;
    const size_t n = CutLength(text, static_cast<size_t>(capacity - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

std::string FirstLine(std::string_view text, size_t maxChars)
{
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!IsUtf8(line))
        return std::string(line.substr(0, maxChars));
    // SequenceLength cannot answer 0 on a line that passed IsUtf8, so i advances on each turn.
    size_t i = 0;
    for (size_t chars = 0; i < line.size() && chars < maxChars; ++chars)
        i += SequenceLength(line, i);
    return std::string(line.substr(0, i));
}

std::string FoldCase(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool StartsWithFolded(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

}  // namespace treelist
