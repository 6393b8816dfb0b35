// The stamp (clone) and pattern dabs. Neither carries paint: the stamp copies the
// layer onto itself from a fixed offset, the pattern marks where the engine later
// shows its pattern images. On colour layers both only mark coverage in the 8-bit
// density; on 8- and 1-bit layers the stamp copies pixels itself.
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/brush_stroke.h"
#include "_vazav/brush/vazav_brush.h"
#include "_vazav/dab/brush_draw.h"
#include "_vazav/layer/layer_type.h"
#include "zelk/blend/blend_math.h"
#include "zelk/blend/circle_dab.h"
#include "zelk/blend/circle_fill.h"
#include "zelk/blend/dither_table.h"
#include "zelk/blend/image_pixel_blend.h"
#include "zelk/core/airbrush_table.h"

#include <cmath>
#include <cstdint>

namespace zelk {

namespace {

// Reads one pixel of a sparse image: a tile that was never allocated answers with its base colour
// instead of stored pixels. x and y must already lie inside the image, since a negative value
// would give a negative remainder.
template <class TTiled>
typename TTiled::PixelType TiledGet(const TTiled& img, int x, int y)
{
    constexpr int N = TTiled::TILE;
    if (const auto* tile = img.Tile(x / N, y / N)) return tile->PixelGet(x % N, y % N);
    return img.TileColor(x / N, y / N);
}

// Anything outside the mask image reads as 0, so a dab is cut off at the mask's border.
uint32_t MaskAt(const CImageTile<CImage8>& mask, int x, int y)
{
    if (x < 0 || y < 0 || x >= mask.Width() || y >= mask.Height()) return 0;
    return TiledGet(mask, x, y).v;
}

// Sub-samples of the n x n grid (steps sx, sy) inside the disc, as 0..255.
uint32_t Coverage(int n, int sx, int sy, int j, int i, double cx, double cy, double r)
{
    // Centre and pixel are put on a grid of n steps per pixel. With n = 4 and cx = 10.5 the centre
    // is at step 42, so pixel 10 starts at ox = -2 and its samples lie at -2, -1, 0 and 1.
    const int64_t ox = int64_t(n) * j - int64_t(std::trunc(n * cx));
    const int64_t oy = int64_t(n) * i - int64_t(std::trunc(n * cy));
    const int64_t rr = int64_t(std::trunc(n * r));
    const uint64_t limit = uint64_t(rr * rr);
    uint32_t inside = 0, samples = 0;
    for (int b = 0; b < n; b += sy) {
        for (int a = 0; a < n; a += sx) {
            const int64_t dx = ox + a, dy = oy + b;
            inside += uint64_t(dx * dx + dy * dy) < limit ? 1 : 0;
            ++samples;
        }
    }
    return samples ? inside * 255 / samples : 0;
}

// Writes into a tile, allocating it on first need. If the tile is absent and the value equals its
// base colour, nothing would change, so no memory is spent. A failed allocation drops the pixel
// silently.
template <class TTiled>
void WritePixel(TTiled* dst, int x, int y, typename TTiled::PixelType v, uint32_t alpha, bool destAlpha)
{
    constexpr int N = TTiled::TILE;
    const int col = x / N, row = y / N;
    auto* tile = dst->Tile(col, row);
    if (!tile) {
        if (v.v == dst->TileColor(col, row).v) return;
        tile = dst->TileAllocNC(col, row);
        if (!tile) return;
    }
    if (destAlpha) tile->PixelSetDA(x % N, y % N, v, uint8_t(alpha));
    else tile->PixelSet(x % N, y % N, v, uint8_t(alpha));
}

// The % operator keeps the sign of v, hence the second step: -3 in a size of 10 gives -3, then 7.
// size must be above zero, which FillCircleStamp checks before its loop.
int Wrap(int64_t v, int size) { return int(((v % size) + size) % size); }

} // namespace

// Copies each covered pixel from the offset position in the same image, blending by opacity, rim
// coverage and mask. There is no snapshot of the source, so with an offset shorter than the dab
// the scan order affects the result. info->color is not read. False means bad arguments, an empty
// clip or a failed soft table; true does not promise that a pixel changed.
template <class TTiled>
bool FillCircleStamp(const CCircleInfo<typename TTiled::PixelType>* info, TTiled* dst, const CCirclePos* pos,
                     const CMaskTexture<>* mask, int offsetX, int offsetY)
{
    if (!info || !dst || !pos || dst->Width() <= 0 || dst->Height() <= 0) return false;
    TClipFillInfo clip;
    if (!FillCircleClipping(pos, dst, &clip) || clip.width <= 0 || clip.height <= 0) return false;
    const double cx = pos->x, cy = pos->y, r = pos->radius;
    const uint32_t opacity = std::min<uint32_t>(info->opacity, 255);
    CAirBrushTable soft;
    if (info->airbrush && !soft.Create(r, int(opacity), info->airbrushProfile, info->airbrushPower)) return false;
    // Positions are in 1/32 pixel from here on, in 64 bits so that the squared distances have
    // room.
    const int64_t X0 = int64_t(std::trunc(32.0 * cx)), Y0 = int64_t(std::trunc(32.0 * cy));
    const int64_t R = int64_t(std::trunc(32.0 * r)), R2 = R * R;
    const int64_t rimIndex = int64_t(std::trunc(4.0 * r));
    const int n = std::max(1, info->sampleScale);
    const int sx = std::max(1, info->sampleStepX), sy = std::max(1, info->sampleStepY);
    const CImageTile<CImage8>* maskImage = mask ? mask->mask : nullptr;
    const int mx = mask ? mask->maskOffsetX : 0, my = mask ? mask->maskOffsetY : 0;
    const int width = dst->Width(), height = dst->Height();
    if (info->dither) CDitherTable::Prepare();

    for (int i = clip.y; i < clip.y + clip.height; ++i) {
        for (int j = clip.x; j < clip.x + clip.width; ++j) {
            // Up to radius 3 the corner test is skipped and w stays 1, which sends every pixel to
            // Coverage: a tiny disc can sit inside a pixel without reaching any corner.
            int w = 1;
            // w counts the pixel's corners inside the disc. A disc is convex, so 4 means fully
            // covered and needs no sampling; 1 to 3 is the rim and gets sampled.
            if (r > 3.0) {
                w = 0;
                for (int k = 0; k < 4; ++k) {
                    const int64_t dx = 32 * int64_t(j) - X0 + ((k & 1) ? 32 : 0);
                    const int64_t dy = 32 * int64_t(i) - Y0 + ((k & 2) ? 32 : 0);
                    w += dx * dx + dy * dy < R2 ? 1 : 0;
                }
                if (w == 0) continue;
            }
            uint32_t u = opacity;
            if (info->airbrush) {
                // Measured from the pixel's centre, so the soft dab sits where the
                // hard one does.
                const int64_t dx = X0 - (32 * int64_t(j) + 16), dy = Y0 - (32 * int64_t(i) + 16);
                const int64_t d2 = dx * dx + dy * dy;
                // Below a radius of 0.5, R is under 16 and R2 / 256 becomes 0, which would be the
                // divisor two lines down.
                if (!(d2 < R2) || R2 / 256 <= 0) continue;
                // The table is indexed by squared distance. For r = 10, rimIndex is 40 and R2 /
                // 256 is 400; a pixel halfway out has d2 / 256 = 100 and lands on entry 10, not
                // 20.
                const int64_t index = (d2 / 256) * rimIndex / (R2 / 256);
                if (index < 0 || index >= soft.TableSize()) continue;
                const uint64_t entry = soft.Table()[index];
                if (entry == 0) continue;
                // The opacity went into soft.Create, so the entry replaces u rather than scaling
                // it.
                u = uint32_t(std::min<uint64_t>(entry, 255));
                // The falloff shapes the rim of larger soft dabs, so w = 4 bypasses Coverage and
                // with it the antiAlias choice. Small ones are still multiplied by their coverage.
                w = r > 3.0 ? 4 : 1;
            }
            if (info->dither) {
                // Dithering turns partial opacity into all or nothing per pixel position; rim
                // coverage and mask still apply afterwards.
                if (int(u) < CDitherTable::Get(j, i)) continue;
                u = 255;
            }
            uint32_t t = u;
            if (w != 4) {
                uint32_t f = Coverage(n, sx, sy, j, i, cx, cy, r);
                if (!info->antiAlias) {
                    // A hard edge needs more than half the samples: 8 of 16 give 127 and are
                    // dropped, 9 give 143 and count as full.
                    if (f < 128) continue;
                    f = 255;
                }
                t = D8(f * u);
            }
            if (maskImage) t = D8(t * MaskAt(*maskImage, j + mx, i + my));
            if (t == 0) continue;
            // The source wraps round the image: in a width of 100, column 95 with offset 10 reads
            // column 5.
            const auto v = TiledGet(*dst, Wrap(int64_t(j) + offsetX, width), Wrap(int64_t(i) + offsetY, height));
            // The opacity is already in t once; taking the base value again would
            // square it.
            WritePixel(dst, j, i, v, t, info->destAlpha);
        }
    }
    return true;
}

// The template's body is in this source file, so other files can link only to the pixel types
// instantiated here.
template bool FillCircleStamp(const CCircleInfo<TBpp8>*, CImageTile<CImage8>*, const CCirclePos*,
                              const CMaskTexture<>*, int, int);
template bool FillCircleStamp(const CCircleInfo<TBpp1>*, CImageTile<CImage1>*, const CCirclePos*,
                              const CMaskTexture<>*, int, int);

namespace {

struct NStampDab {
    const CBrushInfo* info = nullptr;
    bool aa = true;
};

bool Prepare(CVazavBrush* brush, CVazavBrushFragment* f, NStampDab* d)
{
    if (!brush || !f || !f->m_stroke || !f->m_stroke->Info()) return false;
    // The max hides a negative radius from the range test, so the sign is checked separately.
    if (!CircleInRange(f->m_x, f->m_y, std::max(f->m_radius, 1e-9)) || f->m_radius < 0.0) return false;
    d->info = f->m_stroke->Info();
    d->aa = f->m_info ? f->m_info->m_aa : true;
    return true;
}

uint8_t Opacity8(double op)
{
    // Written as a negated comparison so that NaN also ends up as 0. Values between are truncated:
    // 0.5 gives 127.
    if (!(op > 0.0)) return 0;
    if (op >= 1.0) return 255;
    return uint8_t(op * 255.0);
}

// Shared settings for both tools. Without fragmentSampling the rim is sampled on a fixed 4 x 4
// grid instead of the fragment's own.
template <typename T>
CCircleInfo<T> Record(T colour, const CVazavBrushFragment* f, const NStampDab& d, bool fragmentSampling)
{
    CCircleInfo<T> ci;
    ci.color = colour;
    ci.opacity = Opacity8(f->m_opacity);
    ci.antiAlias = d.aa;
    ci.edgeFade = 0;
    ci.sampleScale = fragmentSampling ? f->m_samples : 4;
    ci.sampleStepX = fragmentSampling ? f->m_stepX : 1;
    ci.sampleStepY = fragmentSampling ? f->m_stepY : 1;
    ci.destAlpha = true;
    ci.airbrush = d.info->FirstTipSoftEdge();
    ci.airbrushProfile = 0;
    ci.airbrushPower = 1.0;
    ci.dither = d.info->m_prop.m_dither;
    return ci;
}

void AddDabRect(CVazavBrushFragment* f)
{
    const double r = f->m_radius;
    // The rectangle is in layer coordinates, with two spare pixels per side to absorb the
    // truncation to int.
    f->Update(int(f->m_x - r - 2), int(f->m_y - r - 2), int(2 * r + 4), int(2 * r + 4));
}

// The density buffer is addressed in canvas coordinates, the layer's own pixels are not; only
// density dabs go through here.
CCirclePos CanvasPos(const CVazavBrush* brush, const CVazavBrushFragment* f)
{
    return CCirclePos{f->m_x + brush->LayerOfsX(), f->m_y + brush->LayerOfsY(), f->m_radius};
}

} // namespace

void CVazavBrushDraw::DrawStamp(CVazavBrush* brush, CVazavBrushFragment* f, bool& drawn)
{
    NStampDab d;
    if (!Prepare(brush, f, &d)) return;
    AddDabRect(f);
    CVazavBrushBuffer& buf = brush->Buffer();
    const int kind = brush->TargetKind();
    if (kind == Layer32Bpp) {
        if (!buf.m_density8) return;
        const CCircleInfo<TBpp8> ci = Record(TBpp8{255}, f, d, true);
        const CCirclePos pos = CanvasPos(brush, f);
        const CMaskTexture<> mt = GetCircleMaskTexture(nullptr, 0, buf.m_select, brush);
        FillCircleTile(&ci, buf.m_density8, &pos, &mt);
        drawn = true;
        return;
    }
    const CCirclePos pos{f->m_x, f->m_y, f->m_radius};
    // This dab is placed in layer coordinates, so the layer offset is handed over for the
    // selection lookup, unlike in the density branch.
    const CMaskTexture<> mt =
        GetCircleMaskTexture(nullptr, 0, buf.m_select, brush->LayerOfsX(), brush->LayerOfsY(), brush);
    const int ox = d.info->m_stampOfsX, oy = d.info->m_stampOfsY;
    if (kind == Layer8Bpp && buf.m_layer8) {
        // The colour is a filler, because the stamp takes its pixels from the layer.
        const CCircleInfo<TBpp8> ci = Record(TBpp8{0}, f, d, false);
        FillCircleStamp(&ci, buf.m_layer8, &pos, &mt, ox, oy);
        drawn = true;
    } else if (kind == Layer1Bpp && buf.m_layer1) {
        const CCircleInfo<TBpp1> ci = Record(TBpp1{0}, f, d, false);
        FillCircleStamp(&ci, buf.m_layer1, &pos, &mt, ox, oy);
        drawn = true;
    }
}

void CVazavBrushDraw::DrawPattern(CVazavBrush* brush, CVazavBrushFragment* f, bool& drawn)
{
    NStampDab d;
    if (!Prepare(brush, f, &d)) return;
    AddDabRect(f);
    const int kind = brush->TargetKind();
    if (kind != Layer32Bpp && kind != Layer8Bpp && kind != Layer1Bpp) return;
    CVazavBrushBuffer& buf = brush->Buffer();
    // All three layer kinds end in the density buffer here, so even 8- and 1-bit layers use the
    // canvas position.
    if (!buf.m_density8) return;
    CCircleInfo<TBpp8> ci = Record(TBpp8{255}, f, d, true);
    ci.maxBlend = true;
    const CCirclePos pos = CanvasPos(brush, f);
    const CMaskTexture<> mt = GetCircleMaskTexture(nullptr, 0, buf.m_select, brush);
    FillCircle_Auto(&ci, buf.m_density8, &pos, &mt);
    drawn = true;
}

} // namespace zelk
