// Writes the built-in brush textures: native packages whose first layer is an 8-bit
// grey picture (dark marks the paper's grain). Built on demand (the make_brush_textures
// target) and run once from this folder; the packages it writes are committed.
//   make_brush_textures OUTPUT_FOLDER
#include "_vazav/document/document_engine.h"
#include "_vazav/layer/layer.h"
#include "_vazav/qvp/file_qvp.h"
#include "_vazav/qvp/qvo_save_info.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {

using namespace zelk;

constexpr int SIDE = 256;

// A small fixed generator, so that every run writes the same pictures.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed)
{
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
double Noise(int x, int y, uint32_t seed)
{
    return (Hash(uint32_t(x), uint32_t(y), seed) & 0xFFFF) / 65535.0;
}

// Value noise at one scale, wrapping at SIDE so the texture tiles.
double Smooth(double x, double y, int cell, uint32_t seed)
{
    const int n = SIDE / cell;
    const double gx = x / cell, gy = y / cell;
    const int x0 = int(std::floor(gx)), y0 = int(std::floor(gy));
    const double fx = gx - x0, fy = gy - y0;
    auto at = [&](int i, int j) { return Noise(((i % n) + n) % n, ((j % n) + n) % n, seed); };
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const double b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

const double PI = 3.14159265358979;

double Canvas(int x, int y)
{
    // Two threads crossing, each with its own unevenness.
    const double warp = 0.5 + 0.5 * std::sin(2 * PI * x / 8.0);
    const double weft = 0.5 + 0.5 * std::sin(2 * PI * y / 8.0);
    return 0.55 * std::max(warp, weft) + 0.45 * Smooth(x, y, 16, 3);
}
double Cloth(int x, int y)
{
    const bool over = ((x / 4) + (y / 4)) % 2 == 0;
    const double thread =
        over ? 0.5 + 0.5 * std::sin(PI * (x % 4) / 4.0) : 0.5 + 0.5 * std::sin(PI * (y % 4) / 4.0);
    return 0.7 * thread + 0.3 * Noise(x, y, 5);
}
double Grain(int x, int y) { return Noise(x, y, 7); }
double Grain2(int x, int y) { return 0.5 * Smooth(x, y, 4, 11) + 0.5 * Smooth(x, y, 32, 13); }
double Sketch(int x, int y)
{
    return 0.6 * Smooth(x, y, 8, 17) + 0.25 * Smooth(x, y, 2, 19) + 0.15 * Noise(x, y, 23);
}

// The layer's name is the texture's name in the brush editor's lists: its file's name
// without the suffix, the same in every language, as a picture texture is listed by
// its file name.
bool Write(const std::string& path, const std::wstring& name, const std::function<double(int, int)>& paper)
{
    std::unique_ptr<CVazavEngine> e = std::make_unique<CVazavEngine>(nullptr, nullptr, nullptr, nullptr);
    e->Initialize(SIDE, SIDE, Layer8Bpp);
    CVazavLayer* layer = e->LayerAt(0);
    if (!layer || !layer->Is8Bpp()) return false;
    layer->SetName(name);
    CImageTile<CImage8>& img = layer->Img8();
    for (int y = 0; y < SIDE; ++y)
        for (int x = 0; x < SIDE; ++x) {
            const double v = std::clamp(paper(x, y), 0.0, 1.0);
            CImage8* tile = img.TileAlloc(x / IMAGE_TILE_SIZE, y / IMAGE_TILE_SIZE);
            if (tile)
                tile->PixelSetNC(x % IMAGE_TILE_SIZE, y % IMAGE_TILE_SIZE, TBpp8{uint8_t(40 + v * 215)});
        }
    layer->OnUpdate(true);
    layer->Edit();
    CQVOSaveInfo info;
    return CVazavFileQVP::Save(e.get(), std::wstring(path.begin(), path.end()), &info);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_brush_textures OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    const struct {
        const char* name;
        std::function<double(int, int)> paper;
    } textures[] = {{"preset_canvas", Canvas},
                    {"preset_cloth", Cloth},
                    {"preset_noise", Grain},
                    {"preset_noise2", Grain2},
                    {"preset_sketch", Sketch}};
    for (const auto& t : textures)
        if (!Write(folder + t.name + ".qvp", std::wstring(t.name, t.name + std::strlen(t.name)), t.paper)) {
            std::fprintf(stderr, "make_brush_textures: %s not written\n", t.name);
            return 1;
        }
    return 0;
}
