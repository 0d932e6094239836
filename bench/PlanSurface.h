#pragma once
// A full-HD memory surface compatible with the screen, as the plan drawing benchmarks draw on; the
// bitmap is selected for as long as the surface lives.

#include "platform/gdi/CDC.h"

class PlanSurface {
public:
    static constexpr int kWidth = 1920;
    static constexpr int kHeight = 1080;

    PlanSurface()
    {
        dc.CreateCompatibleDC(nullptr);
        mScreen.Attach(CreateScreenIC());
        mBitmap.CreateCompatibleBitmap(&mScreen, kWidth, kHeight);
        mOld = dc.SelectObject(&mBitmap);
    }
    ~PlanSurface() { dc.SelectObject(mOld); }
    PlanSurface(const PlanSurface&) = delete;
    PlanSurface& operator=(const PlanSurface&) = delete;

    void Clear() { dc.FillSolidRect(0, 0, kWidth, kHeight, RGB(255, 255, 255)); }

    CDC dc;

private:
    CDC mScreen;
    CBitmap mBitmap;
    CBitmap* mOld = nullptr;
};
