// An OBJ model as the plain model record that groups build themselves from.

#include "codecs/ObjModel.h"

#include <algorithm>
#include <cmath>

namespace qvx {

namespace {

BYTE ColourByte(float value)
{
    return static_cast<BYTE>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

std::string Trimmed(const std::string& name)
{
    const std::size_t first = name.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return name.substr(first, name.find_last_not_of(" \t") - first + 1);
}

} // namespace

LoadedModel ToLoadedModel(const ObjModel& model)
{
    LoadedModel loaded;
    loaded.hasMaterials = !model.materials.empty();
    for (const ObjMaterial& m : model.materials)
        loaded.materials.push_back({ColourByte(m.diffuse[0]), ColourByte(m.diffuse[1]), ColourByte(m.diffuse[2])});
    // Each group's object takes the vertices its triangles use, numbered anew.
    std::vector<int> local(std::size_t{model.VertexCount()} + 1, -1);
    std::vector<std::size_t> stamp(local.size(), 0);
    std::size_t groupNumber = 0;
    for (const ObjGroup& group : model.groups) {
        if (group.triangles.empty())
            continue;
        LoadedModel::Object object;
        object.name = Trimmed(group.name);
        object.material = group.material < model.materials.size() ? static_cast<int>(group.material) : -1;
        ++groupNumber;
        for (const std::uint32_t t : group.triangles) {
            LoadedModel::Face face;
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t v = model.triangles[t].vindices[k];
                if (stamp[v] != groupNumber) {
                    stamp[v] = groupNumber;
                    local[v] = static_cast<int>(object.vertices.size());
                    // The model keeps the file's up axis as z; the record takes the file's order.
                    object.vertices.emplace_back(model.vertices[3 * std::size_t{v}],
                                                 model.vertices[3 * std::size_t{v} + 2],
                                                 model.vertices[3 * std::size_t{v} + 1]);
                }
                face.corners[k] = local[v];
            }
            object.faces.push_back(face);
        }
        loaded.objects.push_back(std::move(object));
    }
    return loaded;
}

} // namespace qvx
