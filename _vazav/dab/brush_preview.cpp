/*
 * Renders sample pictures of a brush by running the real drawing engine on a throwaway 32-bit
 * document. A call that takes an image lays out a wave-shaped stroke of the image's size, prepares
 * a background that suits the brush, draws the stroke into a tiled image and composites that into
 * the result. The random seed, the brush size, the thread's preview mark and the script preview
 * flag are set for the drawing and put back afterwards. Returned strings carry the script error of
 * a program brush and are empty otherwise. Single tips take a shorter path and are drawn straight
 * into the image without an engine.
 */
#include "_vazav/dab/brush_preview.h"

#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/brush_lua.h"
#include "_vazav/brush/brush_script.h"
#include "_vazav/brush/brush_stroke.h"
#include "_vazav/brush/brush_texture.h"
#include "_vazav/brush/vazav_brush.h"
#include "_vazav/document/document_engine.h"
#include "zelk/blend/blt_rect.h"
#include "zelk/blend/plain_circle_fill.h"
#include "zelk/blend/polygon_fill.h"
#include "zelk/core/dirty_rect.h"
#include "zelk/core/mipmap.h"
#include "zelk/core/random.h"
#include "zelk/core/vazav.h"
#include "zelk/panel/vazav_ui.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace zelk {

namespace {

constexpr double kPi = 3.14159265358979323846;

// One flag per thread, so a preview drawn on one thread does not make InPreview true on another.
thread_local bool t_inPreview = false;

// Marks the calling thread as drawing a preview for the lifetime of the object.
class CPreviewMark {
public:
    // Remembers the earlier value, so the end of a nested preview does not clear the mark of the
    // one around it.
    CPreviewMark() : m_outer(t_inPreview) { t_inPreview = true; }
    ~CPreviewMark() { t_inPreview = m_outer; }

private:
    bool m_outer;
};

// Line count and checker period of the interface swatches at the UI scale.
int FrameLines(double uiScale) { return uiScale >= 4.0 ? 4 : uiScale >= 2.0 ? 2 : 1; }

// Four bands of n lines around the edge, not overlapping, so a translucent
// colour is laid once everywhere.
void FrameImage(CImage32& image, int n, TBpp32 colour, uint8_t opacity)
{
    const int w = image.Width(), h = image.Height();
    // Cut to half the shorter side, or the bands would overlap: a 10 by 3 image asked for 4 lines
    // gets 1.
    n = std::min(n, std::min(w, h) / 2);
    // An image one pixel wide or high ends up with n = 0 and gets no frame.
    if (n <= 0) return;
    image.Fill(0, 0, w, n, colour, opacity);
    image.Fill(0, h - n, w, n, colour, opacity);
    // The side bands leave out the rows already covered: for 20 by 10 and n = 2 they span rows 2
    // to 7.
    image.Fill(0, n, n, h - 2 * n, colour, opacity);
    image.Fill(w - n, n, n, h - 2 * n, colour, opacity);
}

// The swatch of a transparent colour source.
void DrawCheckerSwatch(CImage32& swatch, double uiScale)
{
    const int lines = FrameLines(uiScale);
    // At a UI scale of 2 there are 2 frame lines and the checker value is 16, so both grow
    // together.
    swatch.FillChecker(MakeBpp32(0xFFFFFFFFu), MakeBpp32(0xFFE0E0E0u), 8 * lines);
    FrameImage(swatch, lines, MakeBpp32(0xFF808080u), 255);
}

// The swatch of a specified colour.
void DrawColorSwatch(CImage32& swatch, TBpp32 colour, double uiScale)
{
    swatch.Fill(colour);
    // The frame comes after the fill because it is half-transparent black and has to darken the
    // colour beneath it.
    FrameImage(swatch, FrameLines(uiScale), MakeBpp32(0xFF000000u), 128);
}

// The blit reads sources through their line caches, scratch state that does not
// change the pixels, so a source we only read may be const here.
template <class Dst, class Src>
void Composite(Dst& dst, int x, int y, const Src& src, CBltInfo<typename Dst::PixelType>& info)
{
    Src& source = const_cast<Src&>(src);
    BltRect(&info, dst, x, y, source, 0, 0, source.Width(), source.Height());
}

// Shorthand for a blit at full opacity with the other settings left at their defaults.
template <class Dst, class Src>
void Composite(Dst& dst, int x, int y, const Src& src, TBltType type)
{
    CBltInfo<typename Dst::PixelType> info;
    info.type = type;
    info.opacity = 255;
    Composite(dst, x, y, src, info);
}

bool MixesColour(const CBrushUnifiedStroke& s) { return s.MixColorWC() || s.MixColorSmudge() || s.MixColorBlur(); }

} // namespace

bool CBrushPreview::InPreview() { return t_inPreview; }

// Asks in order: the brush's own flag, then the unified flag, then the transparent colour source
// of stroke 0. A unified brush is decided at the second step, so its stroke 0 is not consulted.
bool CBrushPreview::IsEraser(const CBrushInfo* brush)
{
    if (!brush) return false;
    if (brush->IsEraser()) return true;
    if (brush->IsUnified()) return brush->m_unified.Eraser();
    return brush->Stroke0().DrawColorTrans();
}

// Brushes that work on the picture already there need one to show their effect. DrawMix, for
// instance, skips a transparent average and would leave no mark on an empty background.
bool CBrushPreview::CheckerBG(const CBrushInfo* brush)
{
    if (!brush) return false;
    switch (brush->Type()) {
    case BrushBlur:
    case BrushFinger:
    case BrushMix:
    case BrushScatterMix:
    case BrushLiquify: return true;
    default: return false;
    }
}

void CBrushPreview::DrawUnifiedChecker(CImage32* image)
{
    if (!image) return;
    const TBpp32 white = MakeBpp32(0xFFFFFFFFu), grey = MakeBpp32(0xFF808080u);
    // Bit 1 of the column picks the colour, which gives upright stripes two pixels wide: columns 0
    // and 1 grey, 2 and 3 white, 4 and 5 grey again.
    for (int x = 0; x < image->Width(); ++x) image->Fill(x, 0, 1, image->Height(), (x & 2) ? white : grey);
}

// The steps paint over each other, so the last one that applies wins. A brush that matches none
// leaves the image untouched; the caller has to clear it beforehand.
void CBrushPreview::DrawBG(const CBrushInfo* brush, CImage32* image)
{
    if (!brush || !image) return;
    if (IsEraser(brush)) image->Fill(MakeBpp32(0xFFB0B0B0u));
    if (CheckerBG(brush)) {
        // Liquify gets cells eight times as large as the other types, in a lighter grey.
        if (brush->IsLiquify())
            image->FillChecker(MakeBpp32(0xFFFFFFFFu), MakeBpp32(0xFFA0A0A0u), 8 * CVazav::MagShift(4));
        else
            image->FillChecker(MakeBpp32(0xFFFFFFFFu), MakeBpp32(0xFF404040u), CVazav::MagShift(4));
    }
    if (brush->IsUnified() && MixesColour(brush->Stroke0()) && brush->m_unified.DestLayer()) DrawUnifiedChecker(image);
}

// Puts a swatch in the top left corner when the stroke's colour is transparent or specified. Any
// other colour source, and a unified brush, gets none.
void CBrushPreview::DrawDrawColor(const CBrushInfo* brush, CImage32* image, int stroke)
{
    if (!brush || !image || brush->IsUnified()) return;
    const CBrushUnifiedStroke& s = brush->m_unified.Stroke(stroke);
    if (!s.DrawColorTrans() && !s.DrawColorSpec()) return;
    const int size = CVazav::MagInt(14), margin = CVazav::MagInt(4);
    CImage32 swatch;
    if (!swatch.Resize(size, size)) return;
    // Transparent is tested first, so it takes precedence if both sources are reported.
    if (s.DrawColorTrans()) DrawCheckerSwatch(swatch, CVazav::UIMag());
    else DrawColorSwatch(swatch, s.m_colorSpec, CVazav::UIMag());
    Composite(*image, margin, margin, swatch, TBltType::NormalDA);
}

// Fills the stroke with one sine wave sized to the image. It lowers the brush size where needed
// and does not restore it; that is left to the caller.
void CBrushPreview::CreatePreviewStroke(int width, int height, CBrushInfo* brush, CBrushStroke* stroke)
{
    if (!brush || !stroke) return;
    // At most half the image height: with a height of 60, size 50 becomes 30 and size 20 stays.
    brush->SetSize(std::min(0.5 * height, brush->Size()), false);
    stroke->SetInfo(brush);
    stroke->Clear();
    // For 200 by 60 this is min(50, 15) = 15 around centre 30, so the wave runs between 15 and 45.
    const int amplitude = std::min(width / 4, height / 4);
    const int centre = height / 2;
    for (int k = 0; k < STROKE_POINTS; ++k) {
        // Steps of 1/64. At k = 16, t is 0.25 and the sine is -1, so the point lies one amplitude
        // above the centre; at k = 32 it is back on the centre line, halfway across.
        const double t = k * 0.015625;
        CStrokePoint p;
        p.x = (0.05 + 0.9 * t) * width;
        p.y = centre + amplitude * std::sin(-2.0 * kPi * t);
        // Pressure rises from 0 at k = 0 through about 0.71 at k = 16 to its peak of 1 at k = 32,
        // then falls again, so the sample shows thin and thick parts.
        p.pressure = std::sin((1.0 - std::abs(k - 32) * 0.03125) * kPi / 2.0);
        p.speed = t;
        stroke->Add(p);
    }
    // Runs once the points are complete, since it works on the stroke as a whole.
    if (brush->m_postProcess.m_enabled) stroke->ApplyPostProcess(&brush->m_postProcess);
}

// The overload that does the drawing; the others prepare its arguments. The tile gives the canvas
// size on entry and receives the finished layer, background included.
std::string CBrushPreview::DrawStroke(CBrushInfo* brush, CBrushStroke* stroke, CImageTile<CImage32>* tile,
                                      const CImage32* background, bool noDirection, std::vector<std::string>* log)
{
    if (log) log->clear();
    if (!brush || !stroke || !tile || tile->Width() < 1 || tile->Height() < 1) return std::string();
    // A caller that gave no seed still gets a sequence of its own, never the
    // shared one a canvas stroke may be drawing from.
    std::optional<CRandomScope> random;
    if (!CRandomScope::Active()) random.emplace(0);
    const CPreviewMark mark;
    // Every dab's call has a budget of its own; the preview as a whole has this one.
    const CScriptTimeBound bound;

    const int w = tile->Width(), h = tile->Height();
    CVazavEngineParam param;
    auto engine = std::make_unique<CVazavEngine>(param);
    engine->Initialize(w, h, Layer32Bpp);
    CVazavLayer* layer = engine->ActiveLayer();
    if (!layer || !layer->TypeBrush32()) return std::string();
    // The background goes in before UpdateCopy, because the brush is handed the engine's copy next
    // to the layer and both should show the same picture.
    if (background) Composite(layer->Img32(), 0, 0, *background, TBltType::Copy);
    engine->UpdateCopy();
    layer->OnUpdate(false);

    auto engineBrush = std::make_unique<CVazavBrush>();
    engineBrush->SetCanvas(w, h, 150, 0.0, 1.0);
    engineBrush->SetType(brush->Type());
    // The brush now holds pointers into the engine's images, so the engine has to outlive it.
    engineBrush->Set32(engine.get(), &layer->Img32(), &engine->CopyImg32(), nullptr, &engine->Density());
    // From the preview's own generator, so the tip choice and roller order replay.
    engineBrush->SetSeed(uint64_t(unsigned(NRand())));
    // Can only switch direction following off; otherwise the engine's setting stays as it is.
    if (noDirection) engineBrush->SetFollowDir(false);

    CVazavBrushUpdateInfo update(brush);
    // Dark mode replaces the default colours first, so that a specified colour, set further down,
    // still wins.
    if (CVazav::DarkMode() && !brush->TypeEdge()) {
        update.m_color = CVazavUI::BrushColorFore();
        update.m_colorBG = CVazavUI::BrushColorBG();
    }
    if (!brush->IsUnified()) {
        // A transparent colour source is previewed by erasing, which is why such brushes get a
        // visible background from DrawBG.
        if (brush->Stroke0().DrawColorTrans()) engineBrush->SetTmpEraser(true);
        else if (brush->Stroke0().DrawColorSpec()) update.m_color = brush->Stroke0().m_colorSpec;
    }

    NRECT touched;
    CDirtyRect dirty(w, h, CVazavBrush::DIRTY_UNIT);
    std::string error;
    {
        // Scripts may ask whether they draw a preview; only while this one draws.
        const bool outer = CVazavBrushProgram::m_preview;
        CVazavBrushProgram::m_preview = true;
        engineBrush->Update(stroke, &update, 0, stroke->Num(), &touched, &dirty);
        // An empty stroke has no last point to hand to the program, so the closing call is
        // skipped.
        if (brush->IsProgram() && stroke->Num() > 0) {
            const CStrokePoint last = stroke->LastPoint();
            engineBrush->LastProgram(stroke, &update, last.x, last.y, last.pressure);
            // Read after the closing call, so an error raised there is reported too.
            error = engineBrush->ProgramParam().m_error;
        }
        CVazavBrushProgram::m_preview = outer;
    }

    // Copied out while the engine brush still exists; a brush without a Lua object gives an empty
    // log.
    if (log) *log = engineBrush->Lua(0) ? engineBrush->Lua(0)->m_log : std::vector<std::string>();

    tile->Resize(layer->Img32().Width(), layer->Img32().Height());
    for (int row = 0; row < tile->TileRows(); ++row)
        for (int col = 0; col < tile->TileCols(); ++col) tile->CopyTile(col, row, layer->Img32());

    // The brush goes before the engine, since it points at the engine's images.
    engineBrush.reset();
    engine.reset();
    return error;
}

// Adds the background that suits the brush. The tile is checked here already because its size is
// needed before the main overload runs.
std::string CBrushPreview::DrawStroke(CBrushInfo* brush, CBrushStroke* stroke, CImageTile<CImage32>* tile,
                                      bool noDirection, std::vector<std::string>* log)
{
    if (!tile || tile->Width() < 1 || tile->Height() < 1) {
        if (log) log->clear();
        return std::string();
    }
    CImage32 background;
    if (!background.Resize(tile->Width(), tile->Height())) return std::string();
    // DrawBG paints nothing for an ordinary brush, so the image has to start out transparent.
    background.Fill(TBpp32{});
    DrawBG(brush, &background);
    return DrawStroke(brush, stroke, tile, &background, noDirection, log);
}

// The image only supplies the size; its pixels are neither read nor changed here.
std::string CBrushPreview::DrawStroke(CBrushInfo* brush, const CImage32* image, CImageTile<CImage32>* tile,
                                      int seed, std::vector<std::string>* log)
{
    if (!brush || !image || image->Width() < 1 || image->Height() < 1 || !tile) {
        if (log) log->clear();
        return std::string();
    }
    // Going through unsigned keeps a negative seed in 32 bits: -1 becomes 4294967295. While this
    // scope is active the main overload starts no sequence of its own, so the same seed repeats
    // the same preview.
    const CRandomScope random{uint64_t(unsigned(seed))};
    // CreatePreviewStroke may shrink the caller's brush; the size is put back once the stroke is
    // drawn.
    const double saved = brush->Size();
    CBrushStroke stroke;
    CreatePreviewStroke(image->Width(), image->Height(), brush, &stroke);
    const std::string result = DrawStroke(brush, &stroke, tile, false, log);
    brush->SetSize(saved, false);
    return result;
}

// Lays the drawing over the interface checker, so its transparent parts stay recognisable, and
// adds the colour swatch last, on top of the stroke.
void CBrushPreview::Merge(const CBrushInfo* brush, CImage32* image, const CImageTile<CImage32>* tile)
{
    if (!image) return;
    image->FillChecker(CVazavUI::Checker0(), CVazavUI::Checker1(), CVazav::MagShift(8), 0, 0);
    if (tile) Composite(*image, 0, 0, *tile, TBltType::NormalDA);
    DrawDrawColor(brush, image, 0);
}

std::string CBrushPreview::Draw(CBrushInfo* brush, CImage32* image, int seed, std::vector<std::string>* log)
{
    if (!image) return std::string();
    CImageTile<CImage32> tile;
    std::string result;
    if (image->Width() > 0 && image->Height() > 0 && tile.Resize(image->Width(), image->Height()))
        result = DrawStroke(brush, image, &tile, seed, log);
    // Runs even if no stroke could be drawn, so the image ends up as a plain checker rather than
    // keeping old pixels.
    Merge(brush, image, &tile);
    return result;
}

std::string CBrushPreview::Draw(CBrushInfo* brush, CImage32* image, int seed)
{
    std::vector<std::string> log;
    return Draw(brush, image, seed, &log);
}

// Shows one stroke of a unified brush by itself. The changes are made on a copy, so the caller's
// brush keeps its settings.
std::string CBrushPreview::DrawUnifiedStroke(const CBrushInfo* brush, CImage32* image, int stroke, int seed)
{
    if (!brush || stroke < 0 || stroke >= CBrushUnified::STROKE_COUNT) return std::string();
    CBrushInfo copy(*brush);
    for (int i = 0; i < CBrushUnified::STROKE_COUNT; ++i) {
        copy.m_unified.Stroke(i).SetMerge(CBrushUnifiedStroke::MergeNormal_);
        // Only the others are switched off; a chosen stroke that is itself disabled is not
        // switched on.
        if (i != stroke) copy.m_unified.Stroke(i).SetEnabled(false);
    }
    copy.m_opacity = 1.0;
    return Draw(&copy, image, seed);
}

std::string CBrushPreview::DrawForList(const CBrushInfo* brush, CImage32* image, int seed)
{
    // A null brush still goes on to DrawStrokeOnly, which then clears the image.
    if (!brush) return DrawStrokeOnly(nullptr, image, seed);
    CBrushInfo copy;
    // The files are loaded into a copy, which leaves the caller's record as it was.
    copy.Copy(brush);
    CVazavBrushResource store;
    store.LoadBrushFiles2(&copy);
    return DrawStrokeOnly(&copy, image, seed);
}

// Leaves out the interface checker and the swatch: the result is the drawn tile on a transparent
// image.
std::string CBrushPreview::DrawStrokeOnly(CBrushInfo* brush, CImage32* image, int seed)
{
    if (!image) return std::string();
    CImageTile<CImage32> tile;
    std::string result;
    const bool sized = image->Width() > 0 && image->Height() > 0 && tile.Resize(image->Width(), image->Height());
    if (sized) result = DrawStroke(brush, image, &tile, seed, nullptr);
    // Cleared only now, and whether or not drawing succeeded, so a failed preview gives an empty
    // image instead of a stale one.
    image->Fill(TBpp32{});
    if (sized) Composite(*image, 0, 0, tile, TBltType::AddDA);
    return result;
}

// Draws one tip centred, over whatever the image already holds; clearing it is up to the caller. A
// bad stroke index or a missing tip leaves the image unchanged.
void CBrushPreview::DrawUnifiedTip(const CBrushInfo* brush, CImage32* image, int stroke, int tip, TBpp32 colour)
{
    if (!brush || !image || image->Width() < 1 || image->Height() < 1) return;
    if (stroke < 0 || stroke >= CBrushUnified::STROKE_COUNT) return;
    const CBrushUnifiedStroke& s = brush->m_unified.Stroke(stroke);
    const CBrushUnifiedTip* t = s.Tip(tip);
    if (!t) return;
    const int w = image->Width(), h = image->Height();
    // Half the smaller of image width and stroke size: width 64 and size 40 give r = 20, and the
    // circle below gets radius 16.
    const double r = 0.5 * std::min(double(w), brush->SizeU(stroke));
    const double cx = 0.5 * w, cy = 0.5 * h;
    if (t->TypeCircle()) {
        CCircleInfo<TBpp32> info;
        info.color = colour;
        info.opacity = 255;
        info.antiAlias = true;
        CCirclePos pos;
        pos.x = cx;
        pos.y = cy;
        pos.radius = 0.8 * r;
        FillCircle(&info, image, &pos);
    } else if (t->TypeBmp()) {
        const CStrokeMaterialMulti* set = s.Material();
        const CStrokeMaterial* material = set ? set->SM(tip) : nullptr;
        if (!material) return;
        const CImage8& density = material->Density();
        const int k = CMipmapStatic<10>::FitLevel(density.Width(), density.Height(), w, h);
        // The pyramid here has ten levels, so a result of 10 or more names none of them and
        // nothing is drawn.
        if (k >= 10) return;
        // The pyramid keeps the full image at 0, so level k of the fit is k + 1.
        const CImage8* level = material->DensityMipmap().Level(k + 1);
        if (!level) return;
        CBltInfo<TBpp32> info;
        info.type = TBltType::Normal;
        info.color = colour;
        info.opacity = 255;
        // The level holds 8-bit density only; the visible colour comes from info.
        Composite(*image, w / 2 - level->Width() / 2, h / 2 - level->Height() / 2, *level, info);
    } else if (t->TypePath() && t->m_path.Enabled()) {
        // The shape sits in the unit square about (0.5, 0.5); centre it on the
        // origin first so that it lands on the image's centre.
        CBezierPath path = t->m_path.BezierPath();
        // With r = 20 and the centre at (32, 32), the corner (0, 0) moves to (-0.5, -0.5), scales
        // to (-20, -20) and lands on (12, 12). Scaling before the first move would shift the shape
        // off centre.
        path.Move(-0.5, -0.5);
        path.Mul(2.0 * r, 2.0 * r);
        path.Move(cx, cy);
        std::vector<CPolyPoints> polylines;
        if (!path.ExportVertex(polylines)) return;
        CPolygonInfo info;
        info.antiAliasX = true;
        info.antiAliasY = true;
        // Under this rule an outline inside another one cuts a hole instead of being filled over.
        info.rule = CPolygonInfo::EVEN_ODD;
        FillPolygon(&info, image, polylines, colour, 255);
    }
}

} // namespace zelk
