#pragma once
// WZCatenary: the document's record of overhead-wire settings. Nothing reads or changes the values;
// files keep them from version 120 on, and a new document holds zeros.

#include "objects/FieldTable.h"
#include "platform/core/Afx.h"

class WZCatenary : public CObject {
    DECLARE_SERIAL(WZCatenary)
public:
    static constexpr int kValueCount = 10;

    WZCatenary() = default;
    explicit WZCatenary(int tag) : mTag(tag) {}

    // The ten doubles, then the ten ints, with no version and no count.
    void Serialize(CArchive& ar) override;
    bool operator==(const WZCatenary& other) const;
    // The description of the stored fields.
    static const qvx::fields::Table<WZCatenary>& Fields();

    int mTag = 0; // never stored
    double mValues[kValueCount] = {};
    int mCounts[kValueCount] = {};
};
