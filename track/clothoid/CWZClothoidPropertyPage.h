#pragma once
// The "Data" page of a clothoid easement (the easements' shared page on its own template).

#include "track/easement/CEasementDataPage.h"

class CWZClothoidPropertyPage : public CEasementDataPage {
    DECLARE_DYNAMIC(CWZClothoidPropertyPage)
public:
    static constexpr unsigned kTemplate = 3429;
    CWZClothoidPropertyPage() : CEasementDataPage(kTemplate, nullptr, nullptr) {}
    CWZClothoidPropertyPage(WZObject* clothoid, IDocumentModel* doc) : CEasementDataPage(kTemplate, clothoid, doc) {}
};
