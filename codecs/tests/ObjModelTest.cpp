/*
 * Parses short OBJ texts and checks the resulting arrays, then runs the mesh helpers (scaling,
 * normals, winding, conversion) on such models. Most tests go through Read, which parses from
 * memory; the material test writes a folder to disk, because library and texture names are
 * resolved against the OBJ file's place. Triangle indices start at 1, so element i of a flat array
 * begins at 3 * i, and 0 in an index means that the face gave none.
 */
#include "codecs/ObjModel.h"

#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace {

using qvx::ObjModel;

void WriteText(const std::string& path, const std::string& text)
{
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // test reads it; binary mode keeps line ends and zero bytes as given.
    std::ofstream(path, std::ios::binary) << text;
}

std::unique_ptr<ObjModel> Read(const std::string& text)
{
    std::unique_ptr<ObjModel> model = qvx::glmReadOBJText("model.obj", text);
    // EXPECT and not ASSERT, since ASSERT can only leave a function that returns void.
    EXPECT_NE(model, nullptr);
    return model;
}

TEST(ObjModel, ReadsVerticesSwappingUpAxisAndFansFaces)
{
    const auto model = Read("v 1 2 3\nv 4 5 6\nv 7 8 9\nv 1 1 1\nf 1 2 3 4\n");
    ASSERT_EQ(model->VertexCount(), 4u);
    // Vertex 1 starts at slot 3, and the file's (1, 2, 3) is stored as (1, 3, 2): y and z change
    // places with no change of sign.
    EXPECT_EQ(model->vertices[3], 1.0f);
    EXPECT_EQ(model->vertices[4], 3.0f);
    EXPECT_EQ(model->vertices[5], 2.0f);
    ASSERT_EQ(model->triangles.size(), 2u);
    const std::uint32_t first[3] = {1, 2, 3}, second[3] = {1, 3, 4};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(model->triangles[0].vindices[k], first[k]);
        EXPECT_EQ(model->triangles[1].vindices[k], second[k]);
    }
    // Faces before any group line belong to "default".
    ASSERT_EQ(model->groups.size(), 1u);
    EXPECT_EQ(model->groups[0].name, "default");
    EXPECT_EQ(model->groups[0].triangles.size(), 2u);
}

TEST(ObjModel, FaceFormsAndGroups)
{
    const auto model = Read("v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nvt 0 0\nvt 1 0\nvt 0 1\n"
                            "g wall\r\nf 1/1/1 2/2/1 3/3/1\ng roof\nf 1//1 2//1 3//1\nf 1/1 2/2 3/3\ng wall\nf 3 2 1\n");
    // The three are "default", " wall" and " roof": "default" stays at index 0 though it has no
    // faces here. Names keep the space after "g" but lose the carriage return, so the second "g
    // wall" finds the first group again and adds triangle 3 to it.
    ASSERT_EQ(model->groups.size(), 3u);
    EXPECT_EQ(model->groups[1].name, " wall");
    EXPECT_EQ(model->groups[1].triangles, (std::vector<std::uint32_t>{0, 3}));
    EXPECT_EQ(model->groups[2].triangles, (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(model->triangles[0].nindices[2], 1u);
    EXPECT_EQ(model->triangles[0].tindices[1], 2u);
    EXPECT_EQ(model->triangles[1].nindices[0], 1u);
    EXPECT_EQ(model->triangles[1].tindices[0], 0u);
    EXPECT_EQ(model->triangles[2].tindices[2], 3u);
}

TEST(ObjModel, FacesNamingMissingElementsAreDropped)
{
    // Each face is read against three vertices, one normal and no texture coordinates. Negative
    // indices are not counted back from the end. In the last case the fan stops at "x", keeping
    // the triangle already made from 1 2 3.
    const struct {
        const char* face;
        size_t triangles;
    } cases[] = {
        {"f 1 2 3", 1}, {"f 0 1 2", 0},     {"f -1 -2 -3", 0},     {"f 1 2 4", 0},
        {"f 1//2 2//1 3//1", 0}, {"f 1/1 2/1 3/1", 0}, {"f 1 2", 0}, {"f 1 2 3 x 2", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.face);
        const auto model = Read(std::string("v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\n") + c.face + "\n");
        EXPECT_EQ(model->triangles.size(), c.triangles);
    }
}

TEST(ObjModel, NumbersThatAreNotFiniteRefuseTheFile)
{
    // Besides nan and inf, a missing third coordinate and 1e99, which is beyond the range of a
    // float, each make the reader return null.
    for (const char* text : {"v 1 nan 2\n", "v 1 2\n", "vn inf 0 0\n", "vt 1e99 0\n"}) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_EQ(qvx::glmReadOBJText("m.obj", text, &error), nullptr);
        EXPECT_NE(error.find("line 1"), std::string::npos);
    }
}

TEST(ObjModel, CentreAndScaleUseTheSumOfMagnitudes)
{
    const auto model = Read("v 5 0 0\nv 10 1 0\n");
    // The x extent is |10| + |5| = 15, so the scale is 2 / 15 and x is centred on 7.5.
    EXPECT_FLOAT_EQ(qvx::glmCenterAndScale(*model), 2.0f / 15.0f);
    // Vertex 1 has x = 5, which is 5 - 7.5 = -2.5 from the centre before scaling. The plain span
    // of 5 would have given a scale of 2 / 5 instead.
    EXPECT_FLOAT_EQ(model->vertices[3], -2.5f * 2.0f / 15.0f);
    // A single point at the origin has no extent to divide by, so the scale stays 1.
    const auto point = Read("v 0 0 0\n");
    EXPECT_EQ(qvx::glmCenterAndScale(*point), 1.0f);
}

// Two triangles sharing the edge along x, the second tilted up by degrees about that edge.
std::unique_ptr<ObjModel> Hinge(double degrees)
{
    const double a = degrees * 3.14159265358979 / 180.0;
    // At 0 degrees this point is (0.5, 0, -1), level with the first triangle and across the edge
    // from its third corner, so the angle between the two face normals equals degrees.
    const std::string far = "v " + std::to_string(0.5) + " " + std::to_string(std::sin(a)) + " " +
                            std::to_string(-std::cos(a)) + "\n";
    // The second face runs the shared edge as 2 1 where the first runs it as 1 2. With the same
    // direction in both, the normals would point to opposite sides and could not be within the 20
    // degree limit.
    auto model = Read("v 0 0 0\nv 1 0 0\nv 0.5 0 1\n" + far + "f 1 2 3\nf 2 1 4\n");
    // Face normals must be computed first, as the vertex normals are averaged from them.
    qvx::glmComputeFaceNormals(*model);
    qvx::glmVertexNormals(*model, 20.0f);
    return model;
}

TEST(ObjModel, VertexNormalsShareWithinTheAngle)
{
    const auto shared = Hinge(15.0);
    // The edge's two vertices each get one averaged normal; the two others one each.
    EXPECT_EQ(shared->NormalCount(), 4u);
    // Corner 0 of "1 2 3" and corner 1 of "2 1 4" are both vertex 1.
    EXPECT_EQ(shared->triangles[0].nindices[0], shared->triangles[1].nindices[1]);
    const auto apart = Hinge(25.0);
    // Past the limit each edge vertex has one normal per face: 2 * 2, plus one for each of the two
    // outer vertices.
    EXPECT_EQ(apart->NormalCount(), 6u);
    EXPECT_NE(apart->triangles[0].nindices[0], apart->triangles[1].nindices[1]);
    for (std::uint32_t i = 1; i <= apart->NormalCount(); ++i) {
        const float* n = &apart->normals[3 * i];
        EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0f, 1e-5f);
    }
}

TEST(ObjModel, FlipWindingTurnsCornersAndNormals)
{
    auto model = Read("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    qvx::glmComputeFaceNormals(*model);
    const float z = model->facetNormals[5];
    qvx::glmFlipWinding(*model);
    // Turning the face over exchanges its outer corners: 1 2 3 becomes 3 2 1.
    EXPECT_EQ(model->triangles[0].vindices[0], 3u);
    EXPECT_EQ(model->triangles[0].vindices[2], 1u);
    EXPECT_EQ(model->facetNormals[5], -z);
}

TEST(ObjModel, MaterialsTexturesAndTheirFolder)
{
    qvx::test::TempFolder folder;
    // The model gets a subfolder so that files beside it, such as secret.ppm, lie outside the
    // model's own folder.
    std::filesystem::create_directory(folder / "model");
    WriteText(folder.File("model/house.mtl"), "newmtl brick\nKd 1 0.5 0\nNs 1000\nd 0.5\nmap_Kd wall.ppm\n"
                                              "newmtl glass\nNs 0\nmap_Kd ../secret.ppm\n");
    // Maximum value 15: a value of 15 is full brightness.
    WriteText(folder.File("model/wall.ppm"), std::string("P6\n# made by hand\n1 2\n15\n") +
                                                 std::string("\x0f\x00\x00\x00\x0f\x00", 6));
    // This is a complete 1 by 1 image, so the empty pixels checked below come from its location
    // and not from a damaged file.
    WriteText(folder.File("secret.ppm"), "P6 1 1 255\nabc");
    WriteText(folder.File("model/house.obj"),
              "mtllib house.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\ng walls\nusemtl brick\nf 1 2 3\nusemtl none\n");
    std::string error;
    const auto model = qvx::glmReadOBJ(folder.File("model/house.obj"), &error);
    ASSERT_NE(model, nullptr) << error;
    ASSERT_EQ(model->materials.size(), 3u);
    EXPECT_EQ(model->materials[0].name, "default");
    const qvx::ObjMaterial& brick = model->materials[1];
    EXPECT_EQ(brick.diffuse[1], 0.5f);
    EXPECT_EQ(brick.shininess, 128.0f);
    EXPECT_EQ(model->materials[2].shininess, 0.0f);
    EXPECT_TRUE(model->translucent);
    // The file's upper pixel is red (15, 0, 0) and the lower one green (0, 15, 0), so green comes
    // first in the stored pixels.
    ASSERT_EQ(brick.textureWidth, 1);
    ASSERT_EQ(brick.textureHeight, 2);
    // Rows turned over (bottom first) and scaled to 255.
    EXPECT_EQ(brick.texturePixels, (std::vector<std::uint8_t>{0, 255, 0, 255, 0, 0}));
    // A name leaving the folder is not read, though the material counts as textured.
    EXPECT_TRUE(model->materials[2].hasTexture);
    EXPECT_TRUE(model->materials[2].texturePixels.empty());
    // The material belongs to the group and not to its faces, so the later "usemtl none" replaces
    // brick even though the face came before it.
    EXPECT_EQ(model->groups[1].material, 0u) << "an unknown material name falls back to 0";

    // Translucency belongs to the model that has it.
    const auto plain = Read("v 0 0 0\n");
    EXPECT_FALSE(plain->translucent);

    WriteText(folder.File("model/escape.obj"), "mtllib /etc/passwd\nv 0 0 0\n");
    EXPECT_TRUE(qvx::glmReadOBJ(folder.File("model/escape.obj"))->materials.empty());
    // A link inside the folder that leads out of it is not followed.
    WriteText(folder.File("outside.mtl"), "newmtl stolen\nKd 1 1 1\n");
    // The target holds a valid material, so following the link would leave the list filled.
    std::filesystem::create_symlink(folder.File("outside.mtl"), folder.File("model/linked.mtl"));
    WriteText(folder.File("model/linked.obj"), "mtllib linked.mtl\nv 0 0 0\n");
    EXPECT_TRUE(qvx::glmReadOBJ(folder.File("model/linked.obj"))->materials.empty());
    EXPECT_EQ(qvx::glmReadOBJ(folder.File("model")), nullptr);
}

TEST(ObjModel, PpmHeadersThatAreRefused)
{
    // In turn: the wrong magic, no maximum value, a maximum of 0, one above 255, 3 bytes where 2
    // by 2 pixels need 12, a negative width, and a size of 30,000,000,000 bytes, more than 32 bits
    // can count.
    for (const char* bytes : {"P3\n1 1\n255\nabc", "P6\n1 1\n", "P6\n1 1\n0\nabc", "P6\n1 1\n256\nabc",
                              "P6\n2 2\n255\nabc", "P6\n-1 1\n255\nabc", "P6\n100000 100000\n255\n"}) {
        SCOPED_TRACE(bytes);
        std::vector<std::uint8_t> pixels;
        int w = 0, h = 0;
        EXPECT_FALSE(qvx::glmParsePPM(bytes, pixels, w, h));
    }
}

TEST(ObjModel, LoadedModelKeepsGroupsMaterialsAndFileAxes)
{
    auto model = Read("v 1 2 3\nv 4 5 6\nv 7 8 9\ng a\nf 1 2 3\ng empty\ng b\nf 3 2 1\n");
    const qvx::LoadedModel loaded = qvx::ToLoadedModel(*model);
    // Only groups with faces become objects, so "default" and "empty" are left out. Names lose
    // their leading space here, and -1 stands for no material.
    ASSERT_EQ(loaded.objects.size(), 2u);
    EXPECT_EQ(loaded.objects[0].name, "a");
    EXPECT_EQ(loaded.objects[0].material, -1);
    EXPECT_FALSE(loaded.hasMaterials);
    // Corners index the object's own vertices from 0. The first corner of "f 3 2 1" is the file's
    // third vertex, back in the file's axis order.
    const WZVector3f& v = loaded.objects[1].vertices[static_cast<size_t>(loaded.objects[1].faces[0].corners[0])];
    EXPECT_EQ(v.x, 7.0f);
    EXPECT_EQ(v.y, 8.0f);
    EXPECT_EQ(v.z, 9.0f);
    EXPECT_EQ(loaded.objects[1].vertices.size(), 3u);
}

} // namespace
