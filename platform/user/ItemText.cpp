#include "platform/user/ItemText.h"

#include <algorithm>
#include <cstring>

namespace user::detail {

namespace {

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

int sequenceLength(unsigned char lead)
{
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    if (lead >= 0xE0)
        return lead <= 0xEF ? 3 : 0;
    if (lead >= 0xC2)
        return 2;
    return 0;
}

// The longest prefix of at most n bytes that does not end inside a well-formed UTF-8 sequence.
size_t cutAt(const std::string& text, size_t n)
{
    if (n >= text.size())
        return text.size();
    size_t k = n;
    while (k > 0 && n - k < 3 && continuation(static_cast<unsigned char>(text[k])))
        --k;
    int len = sequenceLength(static_cast<unsigned char>(text[k]));
    if (len == 0 || k + static_cast<size_t>(len) <= n || k + static_cast<size_t>(len) > text.size())
        return n;
    for (size_t i = k + 1; i < k + static_cast<size_t>(len); ++i)
        if (!continuation(static_cast<unsigned char>(text[i])))
            return n;  // not UTF-8 here: the bytes are Windows-1252 characters
    return k;
}

}  // namespace

int copyItemText(const std::string& text, char* buf, int max)
{
    if (!buf || max <= 0)
        return 0;
    size_t n = cutAt(text, static_cast<size_t>(max) - 1);
    std::memmove(buf, text.data(), n);
    buf[n] = 0;
    return static_cast<int>(n);
}

std::string bufferText(const char* buf, int max)
{
    if (!buf || max <= 0)
        return {};
    const char* end = static_cast<const char*>(std::memchr(buf, 0, static_cast<size_t>(max)));
    std::string s(buf, end ? end : buf + max);
    s.resize(cutAt(s, static_cast<size_t>(max) - 1));
    return s;
}

}  // namespace user::detail
