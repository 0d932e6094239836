// Writes a plan holding one terrain mesh: a grid of 12 by 6 cells over 1.2 m by 0.6 m from the
// origin, rising to the east, every face in one colour the journeys look for on the screen. With
// --grouped the mesh is the one member of a group named "Hill". With --walled the mesh lies flat at
// kWalledHeight and a room's wall, a plain line at 0 that is not track, crosses its middle.
// With --labelled the group also carries the label "HILL" in yellow, and the plan displays labels.
// With --list it reads a plan instead and prints one line per mesh: its extent in metres (x, y and z
// low, then high), its node, face and boundary node counts, its summed plan area, its spacing and
// its fascia height, the faces kept aside and the upright ones, and whether every face is owned once
// with its corners listing it; then a line with the count of saved original meshes and whether the
// plan keeps them. With --groups it prints one line per group: "group", whether terrain is conformed
// to the group itself and how many of its members are kept out of conforming.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "document/QvxDoc.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "objects/WZSymbol.h"
#include "objects/ProgramServices.h"
#include "terrain/mesh/MeshPools.h"
#include "terrain/mesh/WZMesh.h"
#include "terrain/testsupport/TerrainProgramKinds.h"
#include "track/line/WZLine.h"

namespace {

constexpr int kColumns = 12;
constexpr int kRows = 6;
constexpr double kCell = 0.1;
constexpr COLORREF kFaceColour = RGB(200, 60, 160);
constexpr double kOpeningScale = 4000.0;
constexpr double kMargin = 0.2;  // seen around the mesh
constexpr double kWalledHeight = 0.05;
constexpr double kLabelHeight = 0.08;

std::uint32_t GridId(int i, int j)
{
    return static_cast<std::uint32_t>(1 + i + (kColumns + 1) * j);
}

void AddFace(WZMeshNode* owner, std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    MeshFace* f = MeshFacePool::NewBlank();
    f->cornerIds[0] = a, f->cornerIds[1] = b, f->cornerIds[2] = c;
    f->colour = kFaceColour;
    owner->mOwnedFaces.push_back(f);
}

void BuildGrid(WZMesh& mesh, bool flat)
{
    std::vector<WZMeshNode*> nodes;
    for (int j = 0; j <= kRows; ++j) {
        for (int i = 0; i <= kColumns; ++i) {
            const double z = flat ? kWalledHeight : 0.01 * i;
            WZMeshNode* n = MeshNodePool::New({i * kCell, j * kCell, z}, kFaceColour, &mesh);
            n->mIdentity = GridId(i, j);
            const bool edge = i == 0 || j == 0 || i == kColumns || j == kRows;
            n->mNodeFlags = edge ? qvx::kNodePerimeter | qvx::kNodeFascia : 0;
            nodes.push_back(n);
        }
    }
    for (int j = 0; j < kRows; ++j) {
        for (int i = 0; i < kColumns; ++i) {
            WZMeshNode* owner = nodes[static_cast<std::size_t>(GridId(i, j) - 1)];
            AddFace(owner, GridId(i, j), GridId(i + 1, j), GridId(i + 1, j + 1));
            AddFace(owner, GridId(i, j), GridId(i + 1, j + 1), GridId(i, j + 1));
        }
    }
    mesh.mSurface.ReplaceVertices(std::move(nodes), &mesh);
    for (WZMeshNode* n : mesh.mSurface.Vertices())
        n->ComputeFaceNormals();
    mesh.RefreshExtent();
}

double FacePlanArea(const MeshFace& f)
{
    const WZVector3 a = f.Corner(0), b = f.Corner(1), c = f.Corner(2);
    return ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2.0;
}

bool CornersListFace(const MeshFace& f, const WZMeshNode* owner)
{
    for (const WZMeshNode* c : f.corners) {
        if (c == nullptr)
            return false;
        if (c == owner)
            continue;
        if (std::count(c->mReferencingFaces.begin(), c->mReferencingFaces.end(), &f) != 1)
            return false;
    }
    return true;
}

void ListMesh(const WZMesh& mesh)
{
    int faces = 0;
    int upright = 0;
    int boundary = 0;
    double area = 0.0;
    bool consistent = true;
    for (const WZMeshNode* n : mesh.mSurface.Vertices()) {
        boundary += n->Has(qvx::kNodePerimeter) ? 1 : 0;
        for (const MeshFace* f : n->mOwnedFaces) {
            ++faces;
            upright += std::fabs(f->normal[2]) < 1e-5f ? 1 : 0;
            area += FacePlanArea(*f);
            consistent = consistent && CornersListFace(*f, n);
        }
    }
    const WZVector3& low = mesh.GetStartPoint();
    const WZVector3& high = mesh.GetEndPoint();
    std::printf("mesh %.4f %.4f %.4f %.4f %.4f %.4f nodes %zu faces %d boundary %d area %.6f spacing %.4f "
                "fascia %.4f removed %zu upright %d %s\n",
                low.x, low.y, low.z, high.x, high.y, high.z, mesh.mSurface.Vertices().size(), faces, boundary, area,
                mesh.mSpacing, mesh.mFasciaHeight, mesh.mSurface.RemovedFaces().size(), upright,
                consistent ? "consistent" : "broken");
}

bool OpenPlan(CQvxDoc& doc, NullProgramServices& services, const char* path)
{
    doc.Info().SetServices(&services);
    if (doc.OnOpenDocument(path))
        return true;
    std::fprintf(stderr, "%s could not be read\n", path);
    return false;
}

int List(const char* path)
{
    NullProgramServices services;
    CQvxDoc doc;
    if (!OpenPlan(doc, services, path))
        return 1;
    const CObList& objects = doc.Info().mObjects;
    for (POSITION pos = objects.GetHeadPosition(); pos != nullptr;) {
        if (const auto* mesh = dynamic_cast<const WZMesh*>(static_cast<const CObject*>(objects.GetNext(pos))))
            ListMesh(*mesh);
    }
    std::printf("originals %d %s\n", static_cast<int>(doc.Info().mSavedMeshes.GetCount()),
                doc.Info().SavedMeshesNotWritten() ? "not kept" : "kept");
    return 0;
}

int ListGroups(const char* path)
{
    NullProgramServices services;
    CQvxDoc doc;
    if (!OpenPlan(doc, services, path))
        return 1;
    const CObList& objects = doc.Info().mObjects;
    for (POSITION pos = objects.GetHeadPosition(); pos != nullptr;) {
        const auto* group = dynamic_cast<const WZGroup*>(static_cast<const CObject*>(objects.GetNext(pos)));
        if (group == nullptr)
            continue;
        int excluded = 0;
        for (POSITION m = group->Members().GetHeadPosition(); m != nullptr;)
            excluded += static_cast<const WZObject*>(group->Members().GetNext(m))->IsNoConform() ? 1 : 0;
        std::printf("group %d %d\n", group->IsConformTarget() ? 1 : 0, excluded);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--list") {
        qvx::test::RegisterTerrainKindsForTests();
        return List(argv[2]);
    }
    if (argc == 3 && std::string(argv[1]) == "--groups") {
        qvx::test::RegisterTerrainKindsForTests();
        return ListGroups(argv[2]);
    }
    const bool labelled = argc == 3 && std::strcmp(argv[1], "--labelled") == 0;
    const bool grouped = labelled || (argc == 3 && std::strcmp(argv[1], "--grouped") == 0);
    const bool walled = argc == 3 && std::strcmp(argv[1], "--walled") == 0;
    if (argc != 2 && !grouped && !walled) {
        std::fprintf(stderr, "usage: %s [--grouped | --labelled | --walled | --list | --groups] <plan file>\n", argv[0]);
        return 2;
    }
    const char* path = argv[argc - 1];
    qvx::test::RegisterTerrainKindsForTests();
    NullProgramServices services;
    CQvxDoc doc;
    doc.Info().SetServices(&services);
    if (!doc.OnNewDocument())
        return 1;
    CDocInfo& info = doc.Info();
    auto* mesh = new WZMesh(&info, info.mMeshSpacing);
    mesh->SetLayer(info.mCurrentLayer, FALSE);
    BuildGrid(*mesh, walled);
    WZObject* top = mesh;
    if (grouped) {
        auto* group = new WZGroup(&info);
        group->SetName("Hill");
        group->SetLayer(info.mCurrentLayer, FALSE);
        group->AddMember(mesh);
        group->RefreshPlanBounds();
        if (labelled) {
            auto* label = dynamic_cast<WZSymbol*>(group->EnsureSymbol());
            if (label == nullptr)
                return 1;
            label->mText = "HILL";
            label->mHeight = kLabelHeight;
            label->mColor = RGB(255, 255, 0);
            info.mSymbolDisplay = true;
        }
        top = group;
    }
    info.AssignObjectNumber(top, TRUE, nullptr);
    info.AddObject(top, FALSE, FALSE);
    if (walled) {
        const double x = kColumns * kCell / 2;
        auto* wall = new WZLine(WZVector3(x, -kCell, 0.0), WZVector3(x, (kRows + 1) * kCell, 0.0), &info);
        wall->SetLayer(info.mCurrentLayer, FALSE);
        wall->mFlags = static_cast<unsigned short>(wall->mFlags & ~qvx::kFlagTrack);
        info.AssignObjectNumber(wall, TRUE, nullptr);
        info.AddObject(wall, FALSE, FALSE);
    }
    // Saved while looking down on the mesh, as a user leaves a plan: it opens showing it whole.
    constexpr int kTopView = 2;
    info.mPlanScale[kTopView] = kOpeningScale;
    // The remembered place of a view is its top left corner.
    info.mViewCentre[kTopView] = WZVector3(-kMargin, kRows * kCell + kMargin, 0.0);
    // The 3D view looks down on the mesh from the south.
    info.mCameraEye = WZVector3(kColumns * kCell / 2, -0.9, 1.2);
    info.mCameraTarget = WZVector3(kColumns * kCell / 2, kRows * kCell / 2, 0.0);
    if (!doc.OnSaveDocument(path)) {
        std::fprintf(stderr, "%s could not be written\n", path);
        return 1;
    }
    return 0;
}
