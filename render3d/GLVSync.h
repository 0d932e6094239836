#pragma once
// Swap control of a document's 3D view. The view presents by copying its framebuffer into the
// window, so there is no swap to pace: control is never available and the interval stays 0.

class CGLVSync {
public:
    bool Supported() const { return mSupported != 0; }
    int Interval() const { return mInterval; }
    // Asking for an interval changes nothing while swap control is unavailable.
    void Request(int interval)
    {
        if (mSupported != 0)
            mInterval = interval;
    }

private:
    int mSupported = 0;
    int mInterval = 0;
};
