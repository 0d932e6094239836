#pragma once
// A list that owns its objects: they are freed with it or by DeleteAll.

#include "platform/core/Afx.h"

namespace qvx {

class OwningObList : public CObList {
public:
    OwningObList() = default;
    OwningObList(const OwningObList&) = delete;
    OwningObList& operator=(const OwningObList&) = delete;
    ~OwningObList() override { DeleteAll(); }
    void DeleteAll()
    {
        while (!IsEmpty())
            delete RemoveHead();
    }
};

} // namespace qvx
