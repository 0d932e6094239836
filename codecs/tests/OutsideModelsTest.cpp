// Checks against an outside model library's command-line tool, where it is installed: 3DS files it
// writes from an OBJ read back with the OBJ's vertices as (x, z, -y).

#include "codecs/Read3ds.h"

#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

constexpr const char* kAssimp = "/usr/bin/assimp";

TEST(OutsideModels, ThreeDsWrittenFromObjReadsAsTheSource)
{
    if (!std::filesystem::exists(kAssimp))
        GTEST_SKIP() << "assimp-utils is not installed";
    qvx::test::TempFolder folder;
    std::ofstream(folder.File("box.obj")) << "v 0 0 0\nv 3 0 0\nv 3 0.4 2\nv 0 0.4 2\ng box\nf 1 2 3\nf 1 3 4\n";
    const std::string command = std::string(kAssimp) + " export '" + folder.File("box.obj") + "' '" +
                                folder.File("box.3ds") + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    qvx::LoadedModel model;
    qvx::ModelReadReport report;
    ASSERT_TRUE(qvx::Read3dsFile(model, folder.File("box.3ds"), report)) << report.error;
    size_t faces = 0;
    WZVector3f low(1e9f, 1e9f, 1e9f), high(-1e9f, -1e9f, -1e9f);
    for (const auto& object : model.objects) {
        faces += object.faces.size();
        for (const WZVector3f& v : object.vertices) {
            low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
            high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
        }
    }
    EXPECT_EQ(faces, 2u);
    // The source spans x 0..3, y 0..0.4, z 0..2.
    EXPECT_NEAR(low.x, 0.0f, 1e-5f);
    EXPECT_NEAR(high.x, 3.0f, 1e-5f);
    EXPECT_NEAR(low.y, 0.0f, 1e-5f);
    EXPECT_NEAR(high.y, 2.0f, 1e-5f);
    EXPECT_NEAR(low.z, -0.4f, 1e-5f);
    EXPECT_NEAR(high.z, 0.0f, 1e-5f);
}

} // namespace
