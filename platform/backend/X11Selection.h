#pragma once
// The desktop's CLIPBOARD selection on an X server, owned by a connection and thread of its own, so that other
// programs can paste what it offers for as long as it owns it, whatever the window system is doing.

#include <memory>
#include <string>
#include <vector>

#include "platform/user/WinUser.h"

namespace backend {

struct SelectionTarget {
    std::string type;  // the target's name, as "image/png"
    std::vector<BYTE> bytes;
};

class X11Selection {
public:
    // Null when no X server answers on $DISPLAY.
    static std::unique_ptr<X11Selection> Open();
    ~X11Selection();
    X11Selection(const X11Selection&) = delete;
    X11Selection& operator=(const X11Selection&) = delete;

    // Takes the selection with these targets; false when the server did not give it. It stays owned until
    // another program takes it or this object ends.
    bool Own(std::vector<SelectionTarget> targets);
    bool Owns() const;

private:
    X11Selection();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace backend
