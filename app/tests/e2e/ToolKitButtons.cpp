#include "app/tests/e2e/ToolKitButtons.h"

namespace {

class Picture {
public:
    explicit Picture(const std::vector<std::string>& rows) : mRows(rows) {}

    // Outside the picture a place has no class.
    char At(int x, int y) const
    {
        if (y < 0 || y >= static_cast<int>(mRows.size()) || x < 0 || x >= static_cast<int>(mRows[y].size()))
            return '\0';
        return mRows[y][x];
    }
    int Height() const { return static_cast<int>(mRows.size()); }
    int CountInRow(char c, int y) const
    {
        int count = 0;
        for (int x = 0; y >= 0 && y < Height() && x < static_cast<int>(mRows[y].size()); ++x)
            count += mRows[y][x] == c;
        return count;
    }
    // Ink in a button's 16-pixel-wide picture, `rows` rows from its top.
    int Ink(int x0, int y0, int rows) const
    {
        int count = 0;
        for (int y = y0 + 3; y < y0 + 3 + rows; ++y)
            for (int x = x0 + 3; x < x0 + 19; ++x)
                count += At(x, y) == 'i';
        return count;
    }
    // Pixels of one class along a row of a button's picture width.
    int Run(char c, int x0, int y) const
    {
        int count = 0;
        for (int x = x0 + 3; x < x0 + 19; ++x)
            count += At(x, y) == c;
        return count;
    }
    // The kit's own bottom edge: a shadow line across a button's place, wider than the button.
    bool Edge(int x0, int y0) const
    {
        for (int y = y0; y < y0 + 23; ++y)
            if (At(x0 - 2, y) == '+' && At(x0 + 23, y) == '+')
                return true;
        return false;
    }

private:
    const std::vector<std::string>& mRows;
};

std::optional<int> GripperTop(const Picture& picture)
{
    const int last = picture.Height() - 1;
    for (int g = 0; g + 6 <= last; ++g) {
        if (picture.CountInRow('o', g) >= 24 && picture.CountInRow('+', g + 2) >= 24 &&
            picture.CountInRow('o', g + 4) >= 24 && picture.CountInRow('+', g + 6) >= 24)
            return g;
    }
    return std::nullopt;
}

} // namespace

char ToolKitPixelClass(unsigned r, unsigned g, unsigned b)
{
    switch (r << 16 | g << 8 | b) {
    case 0xD4D0C8: return 'f';
    case 0xFFFFFF: return 'o';
    case 0x808080: return '+';
    case 0x404040: return '=';
    default: return 'i';
    }
}

std::optional<std::vector<ToolKitButton>> ReadToolKit(const std::vector<std::string>& rows)
{
    const Picture picture(rows);
    const auto g = GripperTop(picture);
    if (!g)
        return std::nullopt;
    int x = 0;
    while (picture.At(x, *g + 2) != '+')
        ++x;
    int width = 0;
    while (picture.At(x + width, *g + 2) == '+')
        ++width;
    // A long kit wraps its buttons into two columns; the gripper spans both.
    const int columns = width >= 40 ? 2 : 1;
    x += 2;
    const int last = picture.Height() - 1;
    std::vector<ToolKitButton> buttons;
    int group = 1;
    for (int y = *g + 8; y + 23 <= last && !picture.Edge(x, y) && picture.Ink(x, y, 16) > 8; y += 23) {
        for (int c = 0; c < columns; ++c) {
            const int bx = x + 23 * c;
            if (c > 0 && picture.Ink(bx, y, 16) <= 8)
                break;
            const bool checked = picture.Run('+', bx, y) >= 16 && picture.Run('o', bx, y + 22) >= 16;
            buttons.push_back({group, bx + 11, y + 11, checked});
        }
        // The next picture starts at once, or 5 rows lower after a separator (a new group).
        if (group < 3 && picture.Ink(x, y + 23, 5) == 0 && picture.Ink(x, y + 28, 16) > 8) {
            ++group;
            y += 5;
        }
    }
    return buttons;
}
