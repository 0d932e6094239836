// Reading OBJ and 3DS models and writing STL at the sizes users bring: a 1M-triangle OBJ (about 29 MB),
// 200,000 3DS faces, 1M STL triangles.

#include "codecs/ObjModel.h"
#include "codecs/Read3ds.h"
#include "codecs/StlWriter.h"

#include <assimp/cimport.h>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string_view>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A grid of side x side cells in two triangles each, as OBJ text.
std::string GridObj(int side)
{
    std::string text;
    // A vertex line takes 23 bytes and the two faces of a cell at most 46 at side 708. The
    // estimate of 30 and 40 then reserves about 35.1 million bytes for at most 34.6 million, so
    // the text grows without being copied.
    text.reserve(static_cast<std::size_t>(side + 1) * (side + 1) * 30 + static_cast<std::size_t>(side) * side * 40);
    char line[96];
    for (int j = 0; j <= side; ++j)
        for (int i = 0; i <= side; ++i) {
            // Heights run from 0 to 0.010 in an uneven pattern, so neighbouring facets differ in
            // slope: i = 1, j = 2 gives 13 % 11 = 2, a height of 0.002.
            std::snprintf(line, sizeof line, "v %.4f %.4f %.4f\n", i * 0.01, 0.001 * ((i * 7 + j * 3) % 11), j * 0.01);
            text += line;
        }
    text += "g grid\n";
    // OBJ counts vertices from 1, and a row holds side + 1 of them. At side 708 the second row
    // starts at 710 and the last vertex is 502,681.
    const auto id = [side](int i, int j) { return 1 + i + (side + 1) * j; };
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            // Both triangles share the diagonal from (i, j) to (i + 1, j + 1) and run round the
            // cell in the same sense.
            std::snprintf(line, sizeof line, "f %d %d %d\nf %d %d %d\n", id(i, j), id(i + 1, j), id(i + 1, j + 1),
                          id(i, j), id(i + 1, j + 1), id(i, j + 1));
            text += line;
        }
    return text;
}

// The text is made once, outside the timed loop; the parse and the release of the model are both
// timed.
void BM_ReadObj(benchmark::State& state)
{
    const std::string text = GridObj(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto model = qvx::glmReadOBJText("grid.obj", text);
        benchmark::DoNotOptimize(model->triangles.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
// A side of 708 gives 2 x 708 x 708 = 1,002,528 triangles.
BENCHMARK(BM_ReadObj)->Arg(708)->Unit(benchmark::kMillisecond);

// Read, centred and scaled, winding flipped, facet and vertex normals: what a shared model costs.
void BM_ReadAndPrepareObj(benchmark::State& state)
{
    const std::string text = GridObj(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Read again each round, because the steps below change the model in place.
        auto model = qvx::glmReadOBJText("grid.obj", text);
        qvx::glmCenterAndScale(*model);
        // The flip comes before the facet normals, whose direction follows from the order of the
        // vertices. The vertex normals come last, as they are built from the facet normals.
        qvx::glmFlipWinding(*model);
        qvx::glmComputeFaceNormals(*model);
        qvx::glmVertexNormals(*model, 20.0f);
        benchmark::DoNotOptimize(model->normals.size());
    }
}
BENCHMARK(BM_ReadAndPrepareObj)->Arg(708)->Unit(benchmark::kMillisecond);

// The same text through an outside model library with no post-processing: our read must not be slower.
void BM_OutsideLibraryReadsObj(benchmark::State& state)
{
    const std::string text = GridObj(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Flags of 0 ask for no post-processing. The "obj" hint names the format, as a block of
        // memory has no file extension to tell it by.
        const aiScene* scene = aiImportFileFromMemory(text.data(), static_cast<unsigned>(text.size()), 0, "obj");
        if (!scene || scene->mNumMeshes == 0) {
            state.SkipWithError(aiGetErrorString());
            break;
        }
        benchmark::DoNotOptimize(scene->mMeshes[0]->mNumFaces);
        // The scene belongs to the library and has to be given back through this call, so its
        // release is part of the timed work.
        aiReleaseImport(scene);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_OutsideLibraryReadsObj)->Arg(708)->Unit(benchmark::kMillisecond);

// Puts a 3DS chunk header, a 2-byte id and a 4-byte length, before the body. The length counts the
// header too, so a body of 2 bytes gives 8. Nested chunks are built from the inside out, since the
// body must be complete before its length is known. The numbers are copied in the byte order of
// the machine, which matches the format on a little-endian one.
std::string Chunk(std::uint16_t id, const std::string& body)
{
    std::string out(6, '\0');
    const auto length = static_cast<std::uint32_t>(body.size() + 6);
    std::memcpy(out.data(), &id, 2);
    std::memcpy(out.data() + 2, &length, 4);
    return out + body;
}

// Objects of 60,000 vertices and 50,000 faces each (a 3DS count holds 16 bits).
std::string Faces3ds(int objects)
{
    std::string editor;
    for (int o = 0; o < objects; ++o) {
        std::string vertices(2, '\0'), faces(2, '\0');
        // Each count goes into the first two bytes of its body, ahead of the entries, and must
        // agree with the loops below.
        const std::uint16_t nv = 60000, nf = 50000;
        std::memcpy(vertices.data(), &nv, 2);
        std::memcpy(faces.data(), &nf, 2);
        for (int i = 0; i < nv; ++i) {
            // Points form a grid 300 wide and 200 deep, with each object on its own level.
            const float v[3] = {static_cast<float>(i % 300), static_cast<float>(i / 300), static_cast<float>(o)};
            vertices.append(reinterpret_cast<const char*>(v), sizeof v);
        }
        for (int i = 0; i < nf; ++i) {
            // The highest index used is 49,999 + 300 = 50,299, below the 60,000 vertices. The
            // fourth value fills the flags that follow the three corners in a 3DS face.
            const std::uint16_t f[4] = {static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i + 1),
                                        static_cast<std::uint16_t>(i + 300), 0};
            faces.append(reinterpret_cast<const char*>(f), sizeof f);
        }
        const std::string mesh = Chunk(0x4110, vertices) + Chunk(0x4120, faces);
        // The name must end in a zero byte before the mesh chunk starts. It is added as a string
        // of one character, because a "\0" literal would append nothing.
        editor += Chunk(0x4000, "part" + std::to_string(o) + std::string(1, '\0') + Chunk(0x4100, mesh));
    }
    return Chunk(0x4D4D, Chunk(0x3D3D, editor));
}

// Model and report are new each round, so objects do not pile up from one read to the next. The
// argument of 4 objects makes 200,000 faces.
void BM_Read3ds(benchmark::State& state)
{
    const std::string bytes = Faces3ds(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        qvx::LoadedModel model;
        qvx::ModelReadReport report;
        qvx::Read3dsBytes(model, bytes, "bench.3ds", report);
        benchmark::DoNotOptimize(model.objects.size());
    }
}
BENCHMARK(BM_Read3ds)->Arg(4)->Unit(benchmark::kMillisecond);

// Lays the triangles in a row along x, each 0.001 further on, so the coordinates differ from one
// to the next.
std::vector<qvx::StlTriangle> Triangles(int count)
{
    std::vector<qvx::StlTriangle> triangles(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        triangles[static_cast<std::size_t>(i)] = {{0.0f, 0.0f, 1.0f},
                                                  {{i * 0.001f, 0.0f, 0.1f}, {i * 0.001f + 0.001f, 0.0f, 0.1f},
                                                   {i * 0.001f, 0.001f, 0.12f}}};
    return triangles;
}

// The bytes of the export as the file receives them, piece by piece (the disk left out).
void StlBytes(benchmark::State& state, bool binary)
{
    const auto triangles = Triangles(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::size_t bytes = 0;
        // The sink refers to the byte count of this round and returns true for each piece. Marking
        // the data as used keeps the compiler from dropping the work of forming it.
        const qvx::StlSink count = [&](std::string_view piece) {
            bytes += piece.size();
            benchmark::DoNotOptimize(piece.data());
            return true;
        };
        if (binary)
            qvx::PutStlBinary("bench", triangles, count);
        else
            qvx::PutStlText("bench", triangles, count);
        benchmark::DoNotOptimize(bytes);
    }
}

// Both forms run through StlBytes on the same triangles, so their times can be compared directly.
void BM_StlBinary(benchmark::State& state) { StlBytes(state, true); }
BENCHMARK(BM_StlBinary)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_StlText(benchmark::State& state) { StlBytes(state, false); }
BENCHMARK(BM_StlText)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The whole export of the binary form to a file in the temporary folder, flushed to the disk.
void BM_StlBinaryFile(benchmark::State& state)
{
    const auto triangles = Triangles(static_cast<int>(state.range(0)));
    // The path turns into a std::string by itself only where native paths are made of char, as on
    // POSIX systems.
    const std::string path = std::filesystem::temp_directory_path() / "qvx-bench-export.stl";
    for (auto _ : state) {
        std::string error;
        // Each round writes to the same path, and the file is removed once after the loop, outside
        // the timing.
        if (!qvx::WriteStlFile(path, "bench", triangles, true, error))
            state.SkipWithError(error.c_str());
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_StlBinaryFile)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
