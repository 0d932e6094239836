#include "track/curve/CWZCurvePropertyPage.h"

#include "track/curve/WZCurve.h"

IMPLEMENT_DYNAMIC(CWZCurvePropertyPage, CTrackDataPage)

CWZCurvePropertyPage::CWZCurvePropertyPage(WZCurve* curve, IDocumentModel* doc) : CTrackDataPage(kTemplate, curve, doc) {}
