// A stroke engine bound to a small canvas at any of the five layer depths, with one
// brush record, one stroke and its drawing context, for the dab renderer tests.
#pragma once

#include "_vazav/brush/brush_density.h"
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/brush_stroke.h"
#include "_vazav/brush/vazav_brush.h"
#include "_vazav/dab/brush_draw.h"
#include "_vazav/layer/layer_type.h"
#include "tests/zelk/blend/circle_dab_model.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace zelk::test {

class BrushDrawFixture : public ::testing::Test {
protected:
    static constexpr int W = 300;
    static constexpr int H = 260;

    BrushDrawFixture() : density(W, H)
    {
        layer1.Resize(W, H);
        layer8.Resize(W, H);
        layer16.Resize(W, H);
        layer32.Resize(W, H);
        layer64.Resize(W, H);
        copy1.Resize(W, H);
        copy8.Resize(W, H);
        copy16.Resize(W, H);
        copy32.Resize(W, H);
        copy64.Resize(W, H);
        stroke.SetInfo(&info);
    }

    // The engine on a layer of the kind (1 .. 5), with the selection or none.
    void Bind(int kind, CImageTile<CImage8>* select = nullptr)
    {
        switch (kind) {
        case Layer1Bpp: brush.Set1(nullptr, &layer1, &copy1, select, &density); break;
        case Layer8Bpp: brush.Set8(nullptr, &layer8, &copy8, select, &density); break;
        case Layer16Bpp: brush.Set16(nullptr, &layer16, &copy16, select, &density); break;
        case Layer32Bpp: brush.Set32(nullptr, &layer32, &copy32, select, &density); break;
        default: brush.Set64(nullptr, &layer64, &copy64, select, &density); break;
        }
    }

    // A first dab: sampled on the 11 x 11 grid, full opacity.
    CVazavBrushFragment Dab(double x, double y, double r)
    {
        CVazavBrushFragment f(&stroke, &update);
        f.m_x = x;
        f.m_y = y;
        f.m_radius = r;
        f.m_samples = 11;
        f.m_stepX = 1;
        f.m_stepY = 1;
        return f;
    }

    bool Draw(TFuncDraw func, CVazavBrushFragment& f)
    {
        bool drawn = false;
        func(&brush, &f, drawn);
        return drawn;
    }

    CImageTile<CImage8>& D8() { return density.Density8(); }
    CImageTile<CImage16>& D16() { return *density.UnifiedDensity(0); }

    CVazavBrushDensity density;
    CImageTile<CImage1> layer1, copy1;
    CImageTile<CImage8> layer8, copy8;
    CImageTile<CImage16> layer16, copy16;
    CImageTile<CImage32> layer32, copy32;
    CImageTile<CImage64> layer64, copy64;
    CVazavBrush brush;
    CBrushInfo info;
    CBrushStroke stroke;
    CVazavBrushUpdateInfo update;
};

// Whether anything but 0 was written anywhere in the image.
template <class TImage>
bool AnyPainted(CImageTile<TImage>& img)
{
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x)
            if (Raw(Get(img, x, y)) != 0) return true;
    return false;
}

} // namespace zelk::test
