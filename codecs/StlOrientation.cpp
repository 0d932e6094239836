/*
 * Gives connected facets one winding, turns each piece outward and then takes the normals from the
 * corners. Corners become point numbers, and pairs of these become directed edge keys that lead
 * from a facet to its neighbours. Each piece is flooded from one seed, which only marks facets as
 * kept or reversed. The facets themselves change once their piece is complete, so the edge table
 * matches the stored order during the flood.
 */
#include "codecs/StlOrientation.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <unordered_map>
#include <utility>

namespace qvx {

namespace {

struct Vec {
    double x, y, z;
};

Vec ToVec(const WZVector3f& p) { return {p.x, p.y, p.z}; }
Vec Minus(const Vec& a, const Vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec Cross(const Vec& a, const Vec& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Twice the area times the unit normal of the corners' order.
Vec AreaNormal(const StlTriangle& t)
{
    const Vec a = ToVec(t.corners[0]);
    // Corners (0,0,0), (1,0,0), (0,1,0) give (0,0,1): up, with length 1 for an area of 0.5.
    return Cross(Minus(ToVec(t.corners[1]), a), Minus(ToVec(t.corners[2]), a));
}

// Corners are the same point when their coordinates are bit for bit the same.
struct PointBits {
    std::uint32_t v[3];
    bool operator==(const PointBits& o) const { return v[0] == o.v[0] && v[1] == o.v[1] && v[2] == o.v[2]; }
};

struct PointBitsHash {
    std::size_t operator()(const PointBits& p) const
    {
        return std::hash<std::uint64_t>()((std::uint64_t{p.v[0]} << 32 | p.v[1]) ^ (std::uint64_t{p.v[2]} * 0x9E3779B97F4A7C15ull));
    }
};

using PointIds = std::unordered_map<PointBits, std::uint32_t, PointBitsHash>;

std::uint64_t PointKey(const WZVector3f& p, PointIds& ids)
{
    PointBits bits{};
    std::memcpy(&bits.v[0], &p.x, 4);
    std::memcpy(&bits.v[1], &p.y, 4);
    std::memcpy(&bits.v[2], &p.z, 4);
    // The size is read before the insert, so new points are numbered 0, 1, 2 and on; a known point
    // keeps its number.
    return ids.emplace(bits, static_cast<std::uint32_t>(ids.size())).first->second;
}

// Both numbers fit in 32 bits, so pair and direction stay apart: 1 to 2 is 0x100000002, 2 to 1 is
// 0x200000001.
std::uint64_t EdgeKey(std::uint64_t from, std::uint64_t to) { return (from << 32) | to; }

void Reverse(StlTriangle& t) { std::swap(t.corners[1], t.corners[2]); }

} // namespace

void OrientOutward(std::vector<StlTriangle>& triangles)
{
    const std::size_t n = triangles.size();
    PointIds ids;
    std::vector<std::array<std::uint64_t, 3>> corners(n);
    // Every directed edge and the facets that run it, as first stored.
    std::unordered_multimap<std::uint64_t, std::size_t> edges;
    for (std::size_t i = 0; i < n; ++i) {
        for (int k = 0; k < 3; ++k)
            corners[i][k] = PointKey(triangles[i].corners[k], ids);
        for (int k = 0; k < 3; ++k)
            edges.emplace(EdgeKey(corners[i][k], corners[i][(k + 1) % 3]), i);
    }
    std::vector<int> state(n, 0); // 0 not reached, 1 kept, -1 reversed
    std::vector<std::size_t> piece;
    std::vector<std::size_t> queue;
    for (std::size_t seed = 0; seed < n; ++seed) {
        if (state[seed] != 0)
            continue;
        piece.clear();
        queue.assign(1, seed);
        state[seed] = 1;
        while (!queue.empty()) {
            const std::size_t i = queue.back();
            queue.pop_back();
            piece.push_back(i);
            for (int k = 0; k < 3; ++k) {
                // The stored order is still in corners, so a facet marked for reversal has its
                // edge turned here before neighbours are compared with it.
                std::uint64_t from = corners[i][k], to = corners[i][(k + 1) % 3];
                if (state[i] < 0)
                    std::swap(from, to);
                // A neighbour agrees when it runs this edge the other way round.
                for (const std::uint64_t key : {EdgeKey(from, to), EdgeKey(to, from)}) {
                    const auto [first, last] = edges.equal_range(key);
                    for (auto it = first; it != last; ++it) {
                        const std::size_t j = it->second;
                        // The first mark stands. Skipping marked facets queues each one once,
                        // which ends the flood.
                        if (j == i || state[j] != 0)
                            continue;
                        // As stored, j runs the edge as key; it must run it as (to, from).
                        state[j] = key == EdgeKey(to, from) ? 1 : -1;
                        queue.push_back(j);
                    }
                }
            }
        }
        // Outward: a positive enclosed volume about the piece's first corner, else up.
        const Vec origin = ToVec(triangles[piece.front()].corners[0]);
        double volume = 0.0, up = 0.0, area = 0.0;
        for (const std::size_t i : piece) {
            const Vec normal = AreaNormal(triangles[i]);
            const double sign = state[i];
            // Six times the signed volume of the tetrahedron from origin to the facet, negative
            // when the facet faces origin.
            volume += sign * Dot(Minus(ToVec(triangles[i].corners[0]), origin), normal);
            up += sign * normal.z;
            area += std::sqrt(Dot(normal, normal));
        }
        // The area normals of a closed surface cancel, so a clear sum upward or downward means an
        // open piece. With volume and up both 0 the seed's order stands.
        const bool encloses = std::fabs(up) <= 1e-4 * area && volume != 0.0;
        const bool turn = encloses ? volume < 0.0 : up < 0.0;
        for (const std::size_t i : piece) {
            // Turning a whole piece undoes its single reversals: a facet marked -1 in a turned
            // piece stays as stored, and one marked 1 is reversed.
            if ((state[i] < 0) != turn)
                Reverse(triangles[i]);
        }
    }
    for (StlTriangle& t : triangles) {
        const Vec normal = AreaNormal(t);
        const double length = std::sqrt(Dot(normal, normal));
        // A zero length would divide by zero, and a NaN or infinite one would spoil the normal;
        // such facets keep theirs.
        if (length > 0.0 && std::isfinite(length))
            t.normal = WZVector3f(static_cast<float>(normal.x / length), static_cast<float>(normal.y / length),
                                  static_cast<float>(normal.z / length));
    }
}

} // namespace qvx
