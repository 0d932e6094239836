#pragma once
// What a test expects a call to throw: the cause carried by the library's heap-allocated exceptions.

#include <functional>

// The cause of the exception of type E that f throws (which is deleted), or -1 when it throws none.
template <typename E>
int ThrownCause(const std::function<void()>& f)
{
    try {
        f();
    } catch (E* e) {
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}
