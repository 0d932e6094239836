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

// Progress that nobody watches: it keeps the counts and is never cancelled.
class SilentProgress : public IProgress {
public:
    void SetMessage(const CString& text) override { mMessage = text; }
    void SetSubMessage(const CString& text) override { mSubMessage = text; }
    void SetTotal(int steps) override { mTotal = steps; }
    void Update(int steps) override { mDone = steps; }
    bool IsCancelled() const override { return false; }

    int GetTotal() const { return mTotal; }
    int GetDone() const { return mDone; }

private:
    CString mMessage;
    CString mSubMessage;
    int mTotal = 0;
    int mDone = 0;
};

} // namespace qvx
