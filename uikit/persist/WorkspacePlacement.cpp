/*
 * Turns a window placement into a fixed byte record and back, and fits a placement to the desktop.
 * Both directions walk the same field list, so the record's layout is set in one place. Decoding
 * checks only the size and the normal rectangle; an unknown show command or a position off the
 * desktop passes it and is put right by KeepOnDesktop.
 */
#include "uikit/persist/WorkspacePlacement.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace workspace {

namespace {

// The record's fields in file order, described once for both directions.
using Field = LONG;
// The pointers lead into p and must not outlive it.
std::array<Field*, 11> Fields(WINDOWPLACEMENT& p)
{
    return {reinterpret_cast<Field*>(&p.length), reinterpret_cast<Field*>(&p.flags),
            reinterpret_cast<Field*>(&p.showCmd), &p.ptMinPosition.x, &p.ptMinPosition.y, &p.ptMaxPosition.x,
            &p.ptMaxPosition.y, &p.rcNormalPosition.left, &p.rcNormalPosition.top, &p.rcNormalPosition.right,
            &p.rcNormalPosition.bottom};
}

constexpr UINT kLastShowCommand = 11;  // SW_FORCEMINIMIZE

}  // namespace

std::vector<BYTE> EncodePlacement(const WINDOWPLACEMENT& placement)
{
    WINDOWPLACEMENT copy = placement;
    // The stored length is the record's size, whatever size the structure has in memory.
    copy.length = kPlacementBytes;
    std::vector<BYTE> bytes;
    for (const Field* field : Fields(copy)) {
        const auto value = static_cast<std::uint32_t>(*field);
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<BYTE>(value >> shift));
    }
    return bytes;
}

bool DecodePlacement(const BYTE* data, UINT count, WINDOWPLACEMENT& placement)
{
    if (data == nullptr || count < kPlacementBytes)
        return false;
    // Decoded into a local, so that a refused record leaves the caller's placement untouched.
    // Bytes after the first 44 are ignored.
    WINDOWPLACEMENT read{};
    const BYTE* at = data;
    for (Field* field : Fields(read)) {
        std::uint32_t value = 0;
        for (int shift = 0; shift < 32; shift += 8)
            value |= static_cast<std::uint32_t>(*at++) << shift;
        *field = static_cast<Field>(static_cast<std::int32_t>(value));
    }
    const RECT& r = read.rcNormalPosition;
    if (r.right <= r.left || r.bottom <= r.top)
        return false;
    placement = read;
    // In memory the length is the structure's own size again, as the window calls expect.
    placement.length = sizeof(WINDOWPLACEMENT);
    return true;
}

namespace {

// Shifts [low, high) into [min, max), cutting it to that width when it is wider.
void FitSpan(LONG& low, LONG& high, LONG min, LONG max)
{
    // Worked out in 64 bits so that extreme coordinates cannot overflow. For [1900, 2300) in [0,
    // 1920) the width is 400, the start is clamped to 1520 and the result is [1520, 1920).
    const std::int64_t width = std::min<std::int64_t>(std::int64_t{high} - low, std::int64_t{max} - min);
    std::int64_t start = std::clamp<std::int64_t>(low, min, max - width);
    low = static_cast<LONG>(start);
    high = static_cast<LONG>(start + width);
}

}  // namespace

void KeepOnDesktop(WINDOWPLACEMENT& placement, const RECT& desktop)
{
    if (placement.showCmd > kLastShowCommand)
        placement.showCmd = SW_SHOWNORMAL;
    // Without a usable desktop the rectangle stays as it is; the show command has been corrected
    // by then.
    if (desktop.right <= desktop.left || desktop.bottom <= desktop.top)
        return;
    RECT& r = placement.rcNormalPosition;
    const bool meets = r.left < desktop.right && r.right > desktop.left && r.top < desktop.bottom &&
                       r.bottom > desktop.top;
    const bool fits = r.right - r.left <= desktop.right - desktop.left && r.bottom - r.top <= desktop.bottom - desktop.top;
    // A window that is partly on the desktop and no larger than it keeps its place, even when it
    // hangs over an edge.
    if (meets && fits)
        return;
    FitSpan(r.left, r.right, desktop.left, desktop.right);
    FitSpan(r.top, r.bottom, desktop.top, desktop.bottom);
}

void ReapplyPlacement(HWND window, int showCmd)
{
    // Reading the placement first keeps position and flags; only the show command changes.
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (window == nullptr || !::GetWindowPlacement(window, &placement))
        return;
    placement.showCmd = static_cast<UINT>(showCmd);
    ::SetWindowPlacement(window, &placement);
}

}  // namespace workspace
