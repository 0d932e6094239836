#pragma once
// Objects handed out behind handles: the set tells live handles from stale ones and frees, when the process
// ends, whatever nobody destroyed.

#include <set>

namespace user::detail {

template <class T>
struct HandleSet : std::set<T*> {
    HandleSet() = default;
    HandleSet(const HandleSet&) = delete;
    HandleSet& operator=(const HandleSet&) = delete;
    ~HandleSet()
    {
        for (T* p : *this)
            delete p;
    }

    // Frees a live object; false where it was not one.
    bool destroy(T* p)
    {
        if (!this->erase(p))
            return false;
        delete p;
        return true;
    }

    // The object behind a handle, or null where the handle is not a live one.
    template <class Handle>
    T* live(Handle h) const
    {
        auto* p = reinterpret_cast<T*>(h);
        return this->count(p) ? p : nullptr;
    }
};

}  // namespace user::detail
