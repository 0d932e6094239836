/*
 * Supplies the MFC runtime class data that identifies the clothoid page.
 */
#include "track/clothoid/CWZClothoidPropertyPage.h"

IMPLEMENT_DYNAMIC(CWZClothoidPropertyPage, CEasementDataPage)
