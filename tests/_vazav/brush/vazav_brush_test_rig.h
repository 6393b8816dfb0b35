// A stroke engine bound to a small 32-bit layer with a recording dab function in
// place of the renderer and a recording blit in place of the layer blit, so that
// listing, drawing and blit bookkeeping can be checked without pixels.
#pragma once

#include "_vazav/brush/brush_density.h"
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/vazav_brush.h"

#include <gtest/gtest.h>

#include <vector>

namespace zelk::test {

// What the dab function saw of one fragment.
struct NDab {
    double x = 0.0;
    double y = 0.0;
    int copy = 0;
    int unified = 0;
    int serial = 0;
    bool first = false;
    double radius = 0.0;
    double distance = 0.0;
};

class CBrushRig {
public:
    static std::vector<NDab>& Dabs()
    {
        static std::vector<NDab> dabs;
        return dabs;
    }
    // Serial of a dab that reports it drew nothing; -1 for none.
    static int& Refuse()
    {
        static int serial = -1;
        return serial;
    }
    static bool& WantsDir()
    {
        static bool on = false;
        return on;
    }

    static void Draw(CVazavBrush* brush, CVazavBrushFragment* f, bool& drawn)
    {
        EXPECT_EQ(brush->SymmIndex(), f->m_copy);
        if (f->m_serial == Refuse()) return;
        f->UpdateNormal();
        drawn = true;
        Dabs().push_back(NDab{f->m_x, f->m_y, f->m_copy, f->m_unified, f->m_serial, f->m_first, f->m_radius,
                              f->m_distance});
    }
    static TFuncDraw Func(int) { return &Draw; }
    static bool NeedsDir(const CBrushInfo*, const CVazavBrush*, int) { return WantsDir(); }

    static NBrushDrawService Service()
    {
        NBrushDrawService s;
        s.getFuncDraw = &Func;
        s.needsDir = &NeedsDir;
        return s;
    }
};

class BrushEngineTest : public ::testing::Test {
protected:
    static constexpr int W = 256;
    static constexpr int H = 128;

    void SetUp() override
    {
        m_saved = CVazavBrush::DrawService();
        CVazavBrush::SetDrawService(CBrushRig::Service());
        CBrushRig::Dabs().clear();
        CBrushRig::Refuse() = -1;
        CBrushRig::WantsDir() = false;
        ASSERT_TRUE(layer.Resize(W, H));
        ASSERT_TRUE(copy.Resize(W, H));
        ASSERT_TRUE(density.ResizeDensity(W, H));
        Bind(engine);
        brush.SetPen();
        brush.SetSize(10.0, true);
        stroke.SetInfo(&brush);
        stroke.m_curve = false;
        info = CVazavBrushUpdateInfo(&brush);
        dirty.Resize(W, H, 128, true);
    }
    void TearDown() override { CVazavBrush::SetDrawService(m_saved); }

    void Bind(CVazavBrush& e)
    {
        e.Set32(nullptr, &layer, &copy, nullptr, &density);
        e.SetCanvas(W, H, 350, 0.0, 1.0);
        e.SetType(BrushPen);
        e.SetBltHook([this](CVazavBrush*, const CBrushInfo*, const CVazavBrushUpdateInfo*, const NRECT* r) {
            blits.push_back(*r);
        });
    }
    void SetType(TBrushType type)
    {
        brush.SetType(type);
        engine.SetType(type);
        info = CVazavBrushUpdateInfo(&brush);
    }
    void AddPoint(double x, double y, double p = 1.0) { stroke.Add(CStrokePoint(x, y, p)); }
    // Adds the points one at a time, updating after each as the canvas input does,
    // then lists the rest of the stroke.
    void DrawPointByPoint(const std::vector<CVector2<double>>& points)
    {
        for (const CVector2<double>& p : points) {
            const int done = stroke.Num();
            AddPoint(p.x, p.y);
            dirty.Clear();
            engine.UpdateCurrent(&stroke, &info, done, &rect, &dirty);
        }
        Finish();
    }
    void Finish()
    {
        const int n = stroke.Num();
        dirty.Clear();
        engine.Update(&stroke, &info, CVazavBrush::GetUpdateIndex(&stroke, n), n, &rect, &dirty);
    }
    static std::vector<CVector2<double>> Line(double x0, double y0, double x1, double y1, int segments)
    {
        std::vector<CVector2<double>> out;
        for (int i = 0; i <= segments; ++i)
            out.emplace_back(x0 + (x1 - x0) * i / segments, y0 + (y1 - y0) * i / segments);
        return out;
    }
    static std::vector<NDab> Copy0(const std::vector<NDab>& dabs)
    {
        std::vector<NDab> out;
        for (const NDab& d : dabs)
            if (d.copy == 0) out.push_back(d);
        return out;
    }

    CImageTile<CImage32> layer;
    CImageTile<CImage32> copy;
    CVazavBrushDensity density;
    CBrushInfo brush;
    CBrushStroke stroke;
    CVazavBrushUpdateInfo info;
    CDirtyRect dirty;
    NRECT rect;
    std::vector<NRECT> blits;
    CVazavBrush engine;

private:
    NBrushDrawService m_saved;
};

} // namespace zelk::test
