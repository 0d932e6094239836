#pragma once
// The X server's time stamp of the input an SDL window-manager event carries.

#include <cstdint>
#include <optional>

struct SDL_SysWMmsg;

namespace backend {

// Set for key, button and pointer-motion events the X server made; empty for any other event,
// and for input another client sent.
std::optional<std::uint32_t> X11InputStamp(const SDL_SysWMmsg* msg);

}  // namespace backend
