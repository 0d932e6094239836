#pragma once
// SECReBar: a rebar whose bands may hold library bars; measuring it also lets each such bar
// measure itself, so that its remembered sizes follow.

#include "platform/mfc/ReBar.h"

class SECReBar : public CReBar {
    DECLARE_DYNAMIC(SECReBar)
public:
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
};
