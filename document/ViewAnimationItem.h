#pragma once
// What a document's list of view animations asks of each running animation. The animations
// themselves (circles, arrows, pans) belong to the program's views; the document only keeps them.

class CDC;
class CDrawContext;

// One round over the list: where to draw and when it happens.
struct AnimationFrame {
    CDC* dc = nullptr;                  // the plan view's prepared DC; null steps without drawing
    const CDrawContext* view = nullptr; // the plan view's mapping
    double idleTimeMs = 0.0;            // the program's last idle time
};

class IViewAnimation {
public:
    virtual ~IViewAnimation() = default;
    // One step; false once the animation has ended (the list then deletes it).
    virtual bool Step(const AnimationFrame& frame) = 0;
    // Takes the marker off the screen; it stays off until Show.
    virtual void Hide(const AnimationFrame& frame) = 0;
    // Puts a hidden marker back on the screen.
    virtual void Show(const AnimationFrame& frame) = 0;
    // The plan under the marker was painted afresh: draws it again unless hidden.
    virtual void Repainted(const AnimationFrame& frame) = 0;
    // Counts among the plan view's animations (the timer steps the list only while some do).
    virtual bool IsPlanAnimation() const { return true; }
};
