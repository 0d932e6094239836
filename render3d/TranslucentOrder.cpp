#include "render3d/TranslucentOrder.h"

#include "objects/WZObject.h"

#include <GL/gl.h>

#include <algorithm>

namespace qvx::view3d {

namespace {

// The pass's state beside the GL context's, on the thread that draws.
struct TextureLeftOn {
    const WZObject* drawing = nullptr;
    int kind = 0;
    unsigned int name = 0;
    bool repeat = false;
};

thread_local TextureLeftOn tLeftOn;

} // namespace

void SortFarthestFirst(std::vector<WZObject*>& objects)
{
    // Sorting the keys beside their objects keeps the comparisons away from the objects' memory.
    struct Keyed {
        float key;
        WZObject* object;
    };
    thread_local std::vector<Keyed> keyed;
    keyed.clear();
    keyed.reserve(objects.size());
    for (WZObject* object : objects)
        keyed.push_back({object->mDepthKey, object});
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.key > b.key; });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        objects[i] = keyed[i].object;
}

TranslucentTextureRun::~TranslucentTextureRun()
{
    EndTextureLeftOn();
    tLeftOn.drawing = nullptr;
}

void TranslucentTextureRun::Next(const WZObject& object)
{
    // The pass binds an object's queued texture itself, and unbinds it after the object.
    if (tLeftOn.name != 0 && (object.GetKind() != tLeftOn.kind || object.mDeferredRef != nullptr))
        EndTextureLeftOn();
    tLeftOn.drawing = &object;
}

bool TextureLeftOnFor(const WZObject& object, unsigned int name, bool repeat)
{
    return tLeftOn.drawing == &object && name != 0 && tLeftOn.name == name && tLeftOn.repeat == repeat;
}

void EndTextureLeftOn()
{
    if (tLeftOn.name == 0)
        return;
    // The texture left on is still the one bound.
    if (tLeftOn.repeat) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    }
    glDisable(GL_TEXTURE_2D);
    tLeftOn.name = 0;
}

bool LeaveTextureOn(const WZObject& object, unsigned int name, bool repeat)
{
    if (tLeftOn.drawing != &object || name == 0 || object.mDeferredRef != nullptr)
        return false;
    tLeftOn.kind = object.GetKind();
    tLeftOn.name = name;
    tLeftOn.repeat = repeat;
    return true;
}

} // namespace qvx::view3d
