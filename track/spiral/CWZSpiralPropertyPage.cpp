/*
 * Supplies the MFC run-time class information for the spiral's data page.
 */
#include "track/spiral/CWZSpiralPropertyPage.h"

IMPLEMENT_DYNAMIC(CWZSpiralPropertyPage, CEasementDataPage)
