#pragma once
// The "Data" page of a spiral easement (the easements' shared page on its own template).

#include "track/easement/CEasementDataPage.h"

class CWZSpiralPropertyPage : public CEasementDataPage {
    DECLARE_DYNAMIC(CWZSpiralPropertyPage)
public:
    static constexpr unsigned kTemplate = 3180;
    CWZSpiralPropertyPage() : CEasementDataPage(kTemplate, nullptr, nullptr) {}
    CWZSpiralPropertyPage(WZObject* spiral, IDocumentModel* doc) : CEasementDataPage(kTemplate, spiral, doc) {}
};
