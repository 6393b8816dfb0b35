// A script brush drawn through the real stroke engine onto a small layer, and the
// folder of the script fixtures (tests/data/bs).
#pragma once

#include "_vazav/brush/brush_density.h"
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/brush_script.h"
#include "_vazav/brush/vazav_brush.h"
#include "_vazav/dab/brush_draw.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelk {
namespace {

constexpr int W = 64, H = 64;

// tests/data/bs, found from this file's path (relative to the build directory when
// the compiler was handed a relative one).
QString DataDir()
{
    const QString self = QStringLiteral(__FILE__);
    QStringList bases{QDir::currentPath(), QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()};
    bases << QFileInfo(bases[1]).path() << QFileInfo(QFileInfo(bases[1]).path()).path();
    for (const QString& base : bases) {
        const QFileInfo file(QFileInfo(self).isAbsolute() ? self : base + "/" + self);
        const QString dir = file.dir().absoluteFilePath(QStringLiteral("../../data/bs"));
        if (QFileInfo::exists(dir + "/paint_rect.bs")) return QDir::cleanPath(dir);
    }
    return QString();
}

// A layer of 32, 8 or 1 bits (target kind 4, 2, 1) bound to a stroke engine that
// draws with the real renderer.
struct NScriptStroke {
    explicit NScriptStroke(const std::wstring& script, int kind = 4, CImageTile<CImage8>* select = nullptr)
    {
        CVazavBrushDraw::InstallDrawService();
        CBrushScriptState::SetFolder(DataDir().toStdWString());
        info.SetType(BrushProgram);
        info.SetSize(10.0, true);
        info.m_prop.m_fileName = script;
        stroke.SetInfo(&info);
        update = CVazavBrushUpdateInfo(&info);
        EXPECT_TRUE(density.ResizeDensity(W, H));
        EXPECT_TRUE(layer.Resize(W, H) && copy.Resize(W, H));
        EXPECT_TRUE(layer8.Resize(W, H) && copy8.Resize(W, H));
        EXPECT_TRUE(layer1.Resize(W, H) && copy1.Resize(W, H));
        if (kind == 2) brush.Set8(nullptr, &layer8, &copy8, select, &density);
        else if (kind == 1) brush.Set1(nullptr, &layer1, &copy1, select, &density);
        else brush.Set32(nullptr, &layer, &copy, select, &density);
        brush.SetCanvas(W, H, 350, 0.0, 1.0);
        brush.SetType(BrushProgram);
        brush.SetSeed(7);
    }
    // Script dabs wait for the stroke to set its direction.
    bool Draw(std::vector<CVector2<double>> points = {{32.0, 32.0}, {40.0, 32.0}, {48.0, 32.0}, {56.0, 32.0}})
    {
        for (const CVector2<double>& p : points) stroke.Add(CStrokePoint(p.x, p.y, 1.0));
        CDirtyRect dirty(W, H, 128);
        NRECT rect;
        return brush.Update(&stroke, &update, &rect, &dirty);
    }
    TBpp32 Pixel(int x, int y) const { return layer.PixelGetAverage(x, y, 0); }

    CBrushInfo info;
    CBrushStroke stroke;
    CVazavBrushUpdateInfo update;
    CImageTile<CImage32> layer, copy;
    CImageTile<CImage8> layer8, copy8;
    CImageTile<CImage1> layer1, copy1;
    CVazavBrushDensity density;
    CVazavBrush brush;
};

} // namespace
} // namespace zelk
