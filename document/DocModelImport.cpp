// Reading a 3D model file into a new group of faces.

#include "document/CDocInfo.h"

#include "codecs/ObjModel.h"
#include "codecs/Read3ds.h"
#include "objects/WZGroup.h"
#include "platform/core/MessageBox.h"

#include <cmath>
#include <filesystem>
#include <memory>

namespace {

constexpr int kResizeMessageMs = -5000;
constexpr size_t kLongestTitle = 255;
// Tenths taken at most while fitting a model to the layout (a model 10^30 times too large stays so).
constexpr int kMostShrinkSteps = 30;

// Compares without regard to case in the file name, so "House.OBJ" matches ".obj". The extension
// passed in must be lower case and include the dot.
bool HasExtension(const std::string& path, const char* extension)
{
    std::string ext = std::filesystem::path(path).extension().string();
    // The cast to unsigned char matters: tolower is undefined for negative values, which a plain
    // char can hold for letters outside ASCII.
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == extension;
}

// The model of a .3ds or .obj file; false after telling the user when it cannot be read.
bool ReadModel(const std::string& path, qvx::LoadedModel& model, IMessageServices& messages)
{
    if (HasExtension(path, ".obj")) {
        std::string error;
        const std::unique_ptr<qvx::ObjModel> obj = qvx::glmReadOBJ(path, &error);
        if (obj == nullptr) {
            messages.MessageBox(CString(error.c_str()), MB_OK | MB_ICONERROR, 0);
            return false;
        }
        model = qvx::ToLoadedModel(*obj);
        return true;
    }
    // A path without the .obj extension goes to the 3DS reader, whatever it ends in. A warning is
    // shown even when the read succeeds, so it does not mean failure.
    qvx::ModelReadReport report;
    const bool read = qvx::Read3dsFile(model, path, report);
    if (!report.warning.empty())
        messages.MessageBox(CString(report.warning.c_str()), MB_OK | MB_ICONWARNING, 0);
    if (!read)
        messages.MessageBox(CString(report.error.c_str()), MB_OK | MB_ICONERROR, 0);
    return read;
}

void Extents(const WZGroup& group, WZVector3& lower, WZVector3& upper)
{
    group.GetMinCorner(lower);
    group.GetMaxCorner(upper);
}

} // namespace

// Reads the file, moves the model to the origin, shrinks it until it fits the drawing and adds it
// as one group. Null means there was no path, the read failed or no faces came out; the document
// is then unchanged.
WZGroup* CDocInfo::ImportModelAsGroup(const char* path)
{
    qvx::LoadedModel model;
    if (path == nullptr || !ReadModel(path, model, Services()))
        return nullptr;
    const std::string title = std::filesystem::path(path).stem().string().substr(0, kLongestTitle);
    auto group = std::make_unique<WZGroup>(this);
    group->SetName(CString(title.c_str()));
    group->FillFromModel(model);
    if (group->GetMemberCount() == 0)
        return nullptr;

    group->RefreshPlanBounds();
    WZVector3 lower, upper;
    Extents(*group, lower, upper);
    // Brings the lower corner to zero: a corner at (3, -2, 1) is shifted by (-3, 2, -1).
    group->Translate(WZVector3() - lower);
    group->RefreshPlanBounds();
    Extents(*group, lower, upper);
    // Looks at the corners by reference, so each call judges the latest extents. Height plays no
    // part.
    const auto tooLarge = [&] {
        const WZVector3 size = upper - lower;
        return size.x > mDrawingSize.x || size.y > mDrawingSize.y;
    };
    double factor = 1.0;
    // Decided once, before any scaling: a model that already fits keeps its size even in prototype
    // units.
    const bool toScale = mPrototypeUnits && tooLarge();
    if (toScale) {
        group->ScaleAbout(1.0 / mModelScale, nullptr);
        group->RefreshPlanBounds();
        Extents(*group, lower, upper);
    }
    // A width of 1500 in a drawing 100 wide goes to 150 and then 15, leaving a factor of 0.01.
    // Bounds and extents must be refreshed in each round, or the test would see the old size.
    for (int step = 0; step < kMostShrinkSteps && tooLarge(); ++step) {
        group->ScaleAbout(0.1, nullptr);
        factor *= 0.1;
        group->RefreshPlanBounds();
        Extents(*group, lower, upper);
    }

    // Released after the last early return; up to here the unique_ptr deletes the group on
    // failure.
    WZGroup* added = group.release();
    AssignObjectNumber(added, FALSE, nullptr);
    AddObject(added, TRUE, TRUE);
    RecordChange(nullptr, added, FALSE);
    CString text;
    // `factor` holds just the tenths, so the division by the model scale is reported beside it.
    if (toScale)
        text.Format("Resize factor: %lg / %lg", factor, mModelScale);
    else
        text.Format("Resize factor: %lg", factor);
    Services().ShowStatusText(text, kResizeMessageMs);
    return added;
}
