#pragma once
// Where a long operation reports its progress. Operations run without one as well, so callers pass
// null when nobody watches.

#include "platform/core/CString.h"

namespace qvx {

class IProgress {
public:
    virtual ~IProgress() = default;
    virtual void SetMessage(const CString& text) = 0;
    virtual void SetSubMessage(const CString& text) = 0;
    virtual void SetTotal(int steps) = 0;
    virtual void Update(int steps) = 0;
    virtual bool IsCancelled() const = 0;
};

} // namespace qvx
