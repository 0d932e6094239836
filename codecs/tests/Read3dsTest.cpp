/*
 * Builds small 3DS files in memory and checks what the reader makes of them, both sound and
 * damaged. A 3DS file is a tree of chunks, each with its id, its length and a body that may hold
 * further chunks, so the helpers are nested from the inside out: a body must be finished before
 * Chunk can write its length. The reader turns the file's z-up points into (x, z, -y). Damage
 * inside the main chunk still gives success with whatever was readable, while a wrong first chunk
 * or a missing file gives failure and an error text.
 */
#include "codecs/Read3ds.h"

#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace {

// Little-endian chunk building for small 3DS files.
std::string U16(unsigned v)
{
    // Low byte first, so 0x3D3E becomes 3E 3D. Bits above the sixteenth are lost.
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)};
}

std::string U32(std::uint32_t v)
{
    return U16(v & 0xFFFF) + U16(v >> 16);
}

std::string F32(float f)
{
    std::uint32_t bits = 0;
    // Copies the bit pattern instead of converting the number: 1.0f is 0x3F800000 and is written
    // as 00 00 80 3F.
    std::memcpy(&bits, &f, 4);
    return U32(bits);
}

std::string Chunk(unsigned id, const std::string& body)
{
    // The length counts the header as well, 2 bytes of id and 4 of length, so an empty chunk has
    // length 6.
    return U16(id) + U32(static_cast<std::uint32_t>(body.size() + 6)) + body;
}

std::string Vertices(std::initializer_list<float> xyz)
{
    // The count is in vertices and not floats, so xyz must hold whole triples.
    std::string body = U16(static_cast<unsigned>(xyz.size() / 3));
    for (const float f : xyz)
        body += F32(f);
    return Chunk(0x4110, body);
}

std::string Faces(std::initializer_list<unsigned> corners, const std::string& subChunks = {})
{
    std::string body = U16(static_cast<unsigned>(corners.size() / 3));
    int k = 0;
    for (const unsigned c : corners) {
        body += U16(c);
        // A fourth word follows every third corner, making each face 8 bytes; the reader has to
        // step over it to reach the next face.
        if (++k % 3 == 0)
            body += U16(7);
    }
    // Sub-chunks, such as the list of faces using a material, sit inside the face chunk after the
    // last face and count in its length.
    return Chunk(0x4120, body + subChunks);
}

std::string Object(const std::string& name, const std::string& mesh)
{
    // The name ends at its zero byte, and the mesh chunk starts directly after it.
    return Chunk(0x4000, name + std::string(1, '\0') + Chunk(0x4100, mesh));
}

std::string Material(const std::string& name, const std::string& colour)
{
    // The colour comes as a finished chunk, so a test can choose between the float form 0x0010 and
    // the byte form 0x0011.
    return Chunk(0xAFFF, Chunk(0xA000, name + std::string(1, '\0')) + Chunk(0xA020, colour) +
                             Chunk(0xA200, Chunk(0xA300, std::string("wood.tga") + '\0')));
}

std::string Main(const std::string& body)
{
    return Chunk(0x4D4D, body);
}

qvx::LoadedModel Read(const std::string& bytes, qvx::ModelReadReport& report)
{
    qvx::LoadedModel model;
    EXPECT_TRUE(qvx::Read3dsBytes(model, bytes, "m.3ds", report)) << report.error;
    return model;
}

// A unit square in the file's xy plane, cut into two faces along the diagonal from vertex 0 to
// vertex 2.
const std::string kQuad = Vertices({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}) + Faces({0, 1, 2, 0, 2, 3});

TEST(Read3ds, ObjectsVerticesAndNormals)
{
    qvx::ModelReadReport report;
    // An editor chunk that starts with a material (as some writers make it) keeps the material.
    const std::string editor = Chunk(0x3D3D, Material("red", Chunk(0x0011, "\xff\x10\x20")) +
                                                 Chunk(0x3D3E, U32(3)) + Object("quad", kQuad + Chunk(0x4160, "xx")));
    const qvx::LoadedModel model = Read(Main(Chunk(0x0002, U32(3)) + editor), report);
    // Version 3 gives no warning, while the test of damaged files writes 4 and gets one.
    EXPECT_TRUE(report.warning.empty());
    ASSERT_EQ(model.objects.size(), 1u);
    const auto& quad = model.objects[0];
    EXPECT_EQ(quad.name, "quad");
    ASSERT_EQ(quad.vertices.size(), 4u);
    // (1, 1, 0) in the file is (1, 0, -1) in the model.
    EXPECT_EQ(quad.vertices[2].x, 1.0f);
    EXPECT_EQ(quad.vertices[2].y, 0.0f);
    EXPECT_EQ(quad.vertices[2].z, -1.0f);
    ASSERT_EQ(quad.faces.size(), 2u);
    EXPECT_EQ(quad.faces[1].corners[2], 3);
    // Both faces turn counter-clockwise seen from the file's +z, which is the model's +y.
    for (const WZVector3f& n : quad.normals) {
        EXPECT_FLOAT_EQ(n.y, 1.0f);
        EXPECT_FLOAT_EQ(n.x, 0.0f);
    }
    ASSERT_EQ(model.materials.size(), 1u);
    EXPECT_EQ(model.materials[0].red, 255);
    EXPECT_EQ(model.materials[0].blue, 0x20);
}

TEST(Read3ds, FaceMaterialsAndColourForms)
{
    qvx::ModelReadReport report;
    // Floats from 0 to 1 become bytes: 1.0 gives 255, and 0.5 gives 128, where cutting 127.5 short
    // would give 127.
    const std::string floats = Chunk(0x0010, F32(0.0f) + F32(1.0f) + F32(0.5f));
    // The first object has two face chunks, kQuad's own and one that names material "b" for its
    // face 0. The second object names "zz", which no material has.
    const std::string editor =
        Chunk(0x3D3D, Material("a", floats) + Material("b", Chunk(0x0011, "\x01\x02\x03")) +
                          Object("named", kQuad.substr(0, kQuad.size() - 0) +
                                              Faces({0, 1, 2}, Chunk(0x4130, std::string("b") + '\0' + U16(1) + U16(0)))) +
                          Object("unnamed", Vertices({0, 0, 0, 1, 0, 0, 0, 1, 0}) +
                                                Faces({0, 1, 2}, Chunk(0x4130, std::string("zz") + '\0'))));
    const qvx::LoadedModel model = Read(Main(editor), report);
    ASSERT_EQ(model.materials.size(), 2u);
    EXPECT_EQ(model.materials[0].green, 255);
    EXPECT_EQ(model.materials[0].blue, 128);
    ASSERT_EQ(model.objects.size(), 2u);
    // The index follows the order of the materials in the file, so "b" is 1; the unknown "zz"
    // leaves -1.
    EXPECT_EQ(model.objects[0].material, 1);
    EXPECT_EQ(model.objects[1].material, -1);
    EXPECT_TRUE(model.hasMaterials);
}

TEST(Read3ds, DamagedFilesKeepWhatIsSound)
{
    qvx::ModelReadReport report;
    // Face indices past the vertices are dropped; a chunk shorter than its header ends its level.
    const std::string bad = Vertices({0, 0, 0, 1, 0, 0, 0, 1, 0}) + Faces({0, 1, 2, 0, 1, 9});
    // The middle chunk claims a length of 2, less than its own 6-byte header, so the reader cannot
    // step past it. It ends the main chunk there, and the "lost" object after it is never read.
    qvx::LoadedModel model = Read(Main(Chunk(0x0002, U32(4)) + Chunk(0x3D3D, Object("o", bad)) +
                                       U16(0x3D3D) + U32(2) + Chunk(0x3D3D, Object("lost", kQuad))),
                                  report);
    EXPECT_EQ(report.warning, "This 3DS file is over version 3 so it may load incorrectly");
    ASSERT_EQ(model.objects.size(), 1u);
    EXPECT_EQ(model.objects[0].faces.size(), 1u);

    // A count larger than its chunk holds is bounded; a long name is cut at 254.
    std::string vertices = Vertices({1, 2, 3});
    // Byte 6, just after the header, is the low byte of the vertex count. It now claims 80
    // vertices where the chunk has bytes for one.
    vertices[6] = '\x50';
    const std::string longName(300, 'n');
    model = Read(Main(Chunk(0x3D3D, Object(longName, vertices))), report);
    ASSERT_EQ(model.objects.size(), 1u);
    EXPECT_EQ(model.objects[0].vertices.size(), 1u);
    EXPECT_EQ(model.objects[0].name.size(), 254u);

    // A file cut anywhere reads without fault.
    const std::string whole = Main(Chunk(0x3D3D, Material("m", Chunk(0x0011, "abc")) + Object("q", kQuad)));
    // Starts at 6 so that the main chunk's header is always whole. From there each cut leaves
    // lengths that run past the end of the data, and normals must still match vertices in number,
    // even for an object whose faces were cut off.
    for (size_t n = 6; n < whole.size(); ++n) {
        qvx::LoadedModel part;
        qvx::ModelReadReport r;
        EXPECT_TRUE(qvx::Read3dsBytes(part, whole.substr(0, n), "cut.3ds", r));
        for (const auto& o : part.objects)
            EXPECT_EQ(o.normals.size(), o.vertices.size());
    }
}

TEST(Read3ds, FilesThatAreRefused)
{
    qvx::LoadedModel model;
    qvx::ModelReadReport report;
    // The id differs from the main chunk's 0x4D4D in its last digit only.
    EXPECT_FALSE(qvx::Read3dsBytes(model, Chunk(0x4D4C, ""), "x.3ds", report));
    // The texts are compared whole, so a change of wording in the reader has to be made here too.
    EXPECT_EQ(report.error, "Unable to load PRIMARY chuck from file: x.3ds!");
    qvx::test::TempFolder folder;
    EXPECT_FALSE(qvx::Read3dsFile(model, folder.File("none.3ds"), report));
    EXPECT_EQ(report.error, "Unable to find the file: " + folder.File("none.3ds") + "!");
    std::ofstream(folder.File("good.3ds"), std::ios::binary) << Main(Chunk(0x3D3D, Object("q", kQuad)));
    EXPECT_TRUE(qvx::Read3dsFile(model, folder.File("good.3ds"), report));
    EXPECT_EQ(model.objects.size(), 1u);
}

} // namespace
