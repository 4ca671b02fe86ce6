/*
 * Gives the benchmarks one BGRX picture per screen size. The first call for a size loads a PPM
 * from the KEL_BENCH_SCENES folder, or else synthesises one, and caches it in a static map, so
 * later calls return the same Scene.
 */
#include "scene.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <string>

namespace kel::bench {

namespace {

// Fails unless the header is P6 with maxValue 255 and a size equal to out.width and out.height,
// which the caller must set first.
bool loadPpm(const std::string& path, Scene& out)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int width = 0;
    int height = 0;
    int maxValue = 0;
    if (!(in >> magic >> width >> height >> maxValue) || magic != "P6" || maxValue != 255 || width != out.width ||
        height != out.height)
        return false;
    in.get();
    std::vector<char> rgb(static_cast<std::size_t>(width) * height * 3);
    if (!in.read(rgb.data(), static_cast<std::streamsize>(rgb.size())))
        return false;
    out.bgrx.resize(static_cast<std::size_t>(width) * height * 4);
    // Reorders each RGB triple as B, G, R plus a zero byte: source bytes 3-5 become target bytes
    // 4-7.
    for (std::size_t i = 0, o = 0; i < rgb.size(); i += 3, o += 4) {
        out.bgrx[o] = static_cast<std::uint8_t>(rgb[i + 2]);
        out.bgrx[o + 1] = static_cast<std::uint8_t>(rgb[i + 1]);
        out.bgrx[o + 2] = static_cast<std::uint8_t>(rgb[i]);
        out.bgrx[o + 3] = 0;
    }
    return true;
}

// Windows of flat colour with text-like strokes over a noisy gradient wallpaper.
void synthesise(Scene& out)
{
    out.bgrx.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    // The fixed seed makes every run draw the same noise.
    std::minstd_rand noise(1);
    std::uint8_t* p = out.bgrx.data();
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x, p += 4) {
            // For 1920x1080 the window covers x 193 to 959 and y 136 to 809.
            const bool window = x > out.width / 10 && x < out.width / 2 && y > out.height / 8 && y < out.height * 3 / 4;
            if (window) {
                const bool ink = (y % 18 < 11) && ((x * 7 + y * 3) % 13 < 4);
                const std::uint8_t v = ink ? 30 : 250;
                p[0] = p[1] = p[2] = v;
            } else {
                const auto n = static_cast<int>(noise() % 24);
                p[0] = static_cast<std::uint8_t>(120 + (x * 80 / out.width) + n);
                p[1] = static_cast<std::uint8_t>(90 + (y * 100 / out.height) + n);
                p[2] = static_cast<std::uint8_t>(60 + ((x + y) * 60 / (out.width + out.height)) + n);
            }
            p[3] = 0;
        }
    }
}

} // namespace

const Scene& scene(int width, int height)
{
    static std::map<std::pair<int, int>, Scene> scenes;
    auto [it, added] = scenes.try_emplace({width, height});
    Scene& s = it->second;
    if (added) {
        s.width = width;
        s.height = height;
        const char* folder = std::getenv("KEL_BENCH_SCENES");
        // An unset variable or any load failure, including a size mismatch, falls back to
        // synthesise; the file name carries only the height.
        if (folder == nullptr || !loadPpm(std::string(folder) + "/scene" + std::to_string(height) + ".ppm", s))
            synthesise(s);
    }
    return s;
}

} // namespace kel::bench
