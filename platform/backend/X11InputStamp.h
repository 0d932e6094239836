#pragma once
// The X server's time stamp of the input an SDL window-manager event carries.

#include <cstdint>
#include <optional>

struct SDL_SysWMmsg;

namespace backend {

// Set for key, button and pointer-motion events of an X server; empty for any other event.
std::optional<std::uint32_t> X11InputStamp(const SDL_SysWMmsg* msg);

}  // namespace backend
