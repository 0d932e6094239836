#include "track/curve/CWZCurvePropertyPage.h"

#include "track/curve/WZCurve.h"

IMPLEMENT_DYNAMIC(CWZCurvePropertyPage, CTrackDataPage)

CWZCurvePropertyPage::CWZCurvePropertyPage(WZCurve* curve, CDocInfo* doc) : CTrackDataPage(kTemplate, curve, doc) {}
