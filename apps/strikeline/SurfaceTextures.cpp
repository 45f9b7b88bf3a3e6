/*
 * Computes surface textures texel by texel from integer hashes of the coordinates and fixed seeds;
 * no state is kept, so a surface gives the same bytes on each call. For each texel, layered noise
 * and a pattern chosen by surface give brightness factors around 1, which are then halved and
 * packed into RGB bytes. A separate lookup picks the surface for an object from words in its name.
 */
#include "apps/strikeline/SurfaceTextures.hpp"

#include <algorithm>
#include <cmath>

namespace sl::client {

namespace {

// Unsigned arithmetic wraps modulo 2^32, so the large products are well defined. The shifts fold
// high bits down into the low ones, the only ones unit() reads.
std::uint32_t hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}

float unit(std::uint32_t h) {
    return static_cast<float>(h & 0xFFFFu) / 65535.0f;
}

// Value noise that tiles every `period` texels.
float noise(float x, float y, int period, std::uint32_t seed) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    auto at = [&](int i, int j) {
        // The double remainder keeps negative indices in range: with period 4, -1 becomes 3, and 4
        // becomes 0, so the last cell blends into the first.
        const auto u = static_cast<std::uint32_t>(((i % period) + period) % period);
        const auto v = static_cast<std::uint32_t>(((j % period) + period) % period);
        return unit(hash(u, v, seed));
    };
    // Smoothstep weights have zero slope at both ends of a cell, which hides creases along the
    // lattice lines; 0.25 becomes about 0.156, while 0.5 stays 0.5.
    const float sx = fx * fx * (3.0f - 2.0f * fx), sy = fy * fy * (3.0f - 2.0f * fy);
    const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

// Fractal noise over the whole texture, tiling: `cells` lattice cells across at the coarsest.
float fractal(int x, int y, int cells, std::uint32_t seed) {
    float sum = 0.0f, weight = 0.5f, total = 0.0f;
    for (int octave = 0; octave < 4; ++octave) {
        // With 4 cells the periods are 4, 8, 16 and 32. Each divides the texture into whole cells,
        // so x = 128 would land on the same lattice point as x = 0.
        const int period = cells << octave;
        const float scale = static_cast<float>(period) / kSurfaceSize;
        sum += weight * noise(static_cast<float>(x) * scale, static_cast<float>(y) * scale, period,
                              seed + static_cast<std::uint32_t>(octave));
        total += weight;
        weight *= 0.5f;
    }
    // The weights add up to 0.9375; dividing by that brings the result back to the full 0 to 1
    // range.
    return sum / total;
}

struct Texel {
    float r, g, b;  // brightness factors about 1
};

Texel grey(float v) {
    return {v, v, v};
}

Texel texel(Surface s, int x, int y) {
    // The factor spaces the seeds so that the four octaves of one surface, which add 0 to 3, never
    // share a seed with another surface.
    const float n = fractal(x, y, 4, static_cast<std::uint32_t>(s) * 977u);
    const float fine = unit(hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                                 static_cast<std::uint32_t>(s)));
    switch (s) {
        case kGround: {
            float v = 0.8f + 0.35f * n + 0.1f * (fine - 0.5f);
            if (fine > 0.985f) v += 0.25f;  // pebbles
            return {v * 1.02f, v, v * 0.96f};
        }
        case kGrass: {
            // Dividing y by 3 gives three rows in a column the same value, so the speckle
            // stretches into short upright blades.
            const float blade =
                unit(hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y / 3), 77u));
            const float v = 0.72f + 0.4f * n + 0.22f * (blade - 0.5f);
            return {v * 0.95f, v * 1.05f, v * 0.9f};
        }
        case kRoad: {
            const float v = 0.82f + 0.18f * n + 0.2f * (fine - 0.5f);
            return grey(v);
        }
        case kPlaster: {
            const float v = 0.86f + 0.24f * n + 0.05f * (fine - 0.5f);
            return grey(v);
        }
        case kBrick: {
            const int course = y / 16;
            // Odd courses shift by half a brick. At x = 20, y = 18 the course is 1 and bx is 36 %
            // 32 = 4, which is inside a brick; the first two rows and columns are mortar.
            const int bx = (x + (course % 2) * 16) % 32;
            const bool mortar = (y % 16) < 2 || bx < 2;
            if (mortar) return grey(1.25f);
            const float tone =
                0.78f + 0.3f * unit(hash(static_cast<std::uint32_t>((x + (course % 2) * 16) / 32),
                                         static_cast<std::uint32_t>(course), 5u));
            const float v = tone + 0.12f * (n - 0.5f);
            return {v * 1.04f, v * 0.98f, v * 0.96f};
        }
        case kRoof: {
            const int row = y / 16;
            const int tx = (x + (row % 2) * 8) % 16;
            const float edge = static_cast<float>(y % 16) / 16.0f;  // tiles lap from the top
            // Brightness climbs within each 16-texel row, from about 0.7 to 1.12 before noise,
            // then drops back at the next row, which reads as an overlapping edge.
            float v = 0.7f + 0.45f * edge + 0.12f * (n - 0.5f);
            if (tx == 0) v *= 0.7f;
            return grey(v);
        }
        case kWood: {
            const int plank = y / 32;
            const bool seam = (y % 32) < 2;
            // Noise bends the sine's phase so the grain wavers, and the plank number shifts it so
            // neighbouring planks do not line up.
            const float grain = 0.5f + 0.5f * std::sin(static_cast<float>(x) * 0.25f + 6.0f * n +
                                                       static_cast<float>(plank) * 1.7f);
            float v = 0.8f + 0.25f * grain + 0.1f * (fine - 0.5f);
            if (seam) v = 0.5f;
            if (x % 64 < 3) v *= 0.8f;  // the slats' edges
            return {v * 1.03f, v, v * 0.95f};
        }
        case kMetal: {
            // x is left out of the hash, so a whole row shares one value and the streaks run along
            // x.
            const float brushed = unit(hash(0u, static_cast<std::uint32_t>(y), 31u));
            const float v = 0.9f + 0.12f * (brushed - 0.5f) + 0.12f * (n - 0.5f);
            return grey(v);
        }
        case kCloth: {
            const bool warp = ((x + y) % 4) < 2;
            const float v = 0.9f + (warp ? 0.06f : -0.06f) + 0.2f * (n - 0.5f);
            return grey(v);
        }
        default:
            return grey(1.0f);
    }
}

bool has(std::string_view name, std::string_view part) {
    return name.find(part) != std::string_view::npos;
}

}  // namespace

std::vector<std::uint8_t> makeSurfaceTexture(Surface surface) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kSurfaceSize) * kSurfaceSize * 3);
    // Brightness is stored halved (0.5 is 1) so that the texture can brighten as well as darken.
    auto store = [](float v) {
        // A factor of 1 is stored as 128 and 1.25 as 159; factors of 2 and above saturate at 255.
        return static_cast<std::uint8_t>(std::clamp(v * 0.5f, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    for (int y = 0; y < kSurfaceSize; ++y)
        for (int x = 0; x < kSurfaceSize; ++x) {
            const Texel t = texel(surface, x, y);
            const std::size_t at = (static_cast<std::size_t>(y) * kSurfaceSize + x) * 3;
            rgb[at] = store(t.r);
            rgb[at + 1] = store(t.g);
            rgb[at + 2] = store(t.b);
        }
    return rgb;
}

// Matching is case-sensitive and the first hit wins, so the order matters: a name with both "Roof"
// and "Door" is a roof, not wood.
Surface surfaceForName(std::string_view name, std::string_view parentName) {
    if (has(name, "Ground") || has(name, "Floor")) return kGround;
    if (has(name, "Grass") || has(name, "Field")) return kGrass;
    if (has(name, "Road") || has(name, "Street") || has(name, "Path")) return kRoad;
    if (has(name, "Roof")) return kRoof;
    if (has(name, "Crate") || has(name, "Deck") || has(name, "Leg") || has(name, "Door") ||
        has(name, "Box"))
        return kWood;
    if (has(name, "Barrel") || has(name, "Cabin") || has(name, "Wheel") || has(name, "Post"))
        return kMetal;
    if (has(name, "Block") || has(name, "Lintel")) return kPlaster;
    if (has(name, "Wall") || has(name, "Fence") || has(name, "Cover")) return kBrick;
    // Only this test reads the parent, and it needs the exact name "Body", so other bodies stay
    // plain.
    if (name == "Body" && (has(parentName, "Car") || has(parentName, "Vehicle"))) return kMetal;
    return kPlain;
}

}  // namespace sl::client
