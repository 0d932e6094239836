#include "uikit/controls/TipsFile.h"

#include <fstream>

namespace uikit {

namespace {

// Bytes a UTF-8 sequence takes after its lead byte says so; 0 for a byte that leads nothing.
size_t sequenceLength(unsigned char lead)
{
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 0;
}

// Where a piece cut at the length limit must end so that no UTF-8 sequence is split.
size_t cleanCut(const std::string& piece)
{
    size_t lead = piece.size();
    while (lead > 0 && piece.size() - lead < 4 && (static_cast<unsigned char>(piece[lead - 1]) & 0xC0) == 0x80)
        --lead;
    if (lead == 0)
        return piece.size();
    const size_t length = sequenceLength(static_cast<unsigned char>(piece[lead - 1]));
    return length != 0 && lead - 1 + length > piece.size() ? lead - 1 : piece.size();
}

// Reads the file one tip at a time: up to the line break (LF or CR LF, not kept) or kTipLength bytes.
class TipReader {
public:
    explicit TipReader(const std::string& path) : in_(path, std::ios::binary) {}
    bool IsOpen() const { return in_.is_open(); }

    bool Next(std::string& tip)
    {
        std::string piece = std::move(carry_);
        carry_.clear();
        bool any = !piece.empty();
        for (int c = in_.get(); c != EOF; c = in_.get()) {
            any = true;
            if (endsLine(c))
                return finish(piece, tip);
            piece.push_back(static_cast<char>(c));
            if (piece.size() == kTipLength) {
                cutAtLimit(piece);
                return finish(piece, tip);
            }
        }
        return any && finish(piece, tip);
    }

private:
    bool endsLine(int c)
    {
        if (c == '\n')
            return true;
        if (c != '\r' || in_.peek() != '\n')
            return false;
        in_.get();
        return true;
    }

    // A line break right after a full piece belongs to it; a split sequence moves on to the next piece.
    void cutAtLimit(std::string& piece)
    {
        const int c = in_.peek();
        if (c == '\n' || c == '\r') {
            if (endsLine(in_.get()))
                return;
            in_.unget();
        }
        const size_t cut = cleanCut(piece);
        carry_ = piece.substr(cut);
        piece.resize(cut);
    }

    // NUL bytes would hide the rest of the tip from the text drawing: they are left out.
    static bool finish(const std::string& piece, std::string& tip)
    {
        tip.clear();
        for (char ch : piece)
            if (ch != '\0')
                tip.push_back(ch);
        return true;
    }

    std::ifstream in_;
    std::string carry_;
};

}  // namespace

int CountTips(const std::string& path)
{
    TipReader reader(path);
    if (!reader.IsOpen())
        return -1;
    int count = 0;
    std::string tip;
    while (reader.Next(tip))
        ++count;
    return count;
}

bool ReadTip(const std::string& path, int n, std::string& tip)
{
    TipReader reader(path);
    if (!reader.IsOpen())
        return false;
    tip.clear();
    for (int i = 0; i < n && reader.Next(tip); ++i) {
    }
    return true;
}

}  // namespace uikit
