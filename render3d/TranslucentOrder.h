#pragma once
// The order translucent objects are drawn in: farthest in plan first, by the key each object took
// when it was queued; objects at equal keys come in any order.
//
// Objects of one kind drawn one after another with one picture (a grove of bitmap plants) need not
// switch texturing off and on between them: the object the pass is drawing may leave its texture on
// for the next, and the pass switches it off before an object of another kind and at its end.

#include <vector>

class WZObject;

namespace qvx::view3d {

void SortFarthestFirst(std::vector<WZObject*>& objects);

// Lives as long as the see-through pass.
class TranslucentTextureRun {
public:
    TranslucentTextureRun() = default;
    ~TranslucentTextureRun();
    TranslucentTextureRun(const TranslucentTextureRun&) = delete;
    TranslucentTextureRun& operator=(const TranslucentTextureRun&) = delete;

    // Called before the pass draws object.
    void Next(const WZObject& object);
};

// Whether the object before object left texturing on with the texture name bound, wrapping (repeat)
// or not, when the pass is drawing object.
bool TextureLeftOnFor(const WZObject& object, unsigned int name, bool repeat);
// Switches texturing off when a texture was left on, and its wrapping back to clamping.
void EndTextureLeftOn();
// Leaves texturing on with the texture name bound, when the pass is drawing object and binds no
// queued texture for it; false otherwise (the object then switches it off itself).
bool LeaveTextureOn(const WZObject& object, unsigned int name, bool repeat);

} // namespace qvx::view3d
