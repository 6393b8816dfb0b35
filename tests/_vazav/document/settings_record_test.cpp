#include "_vazav/document/engine_settings.h"

#include "_vazav/document/document_core.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>

#include <cmath>
#include <memory>

using namespace zelk;

TEST(SettingsRecord, ConstructorAndProductDefaults)
{
    CVazavSystem s;
    EXPECT_EQ(s.CopyDpi(), 600);
    EXPECT_EQ(s.SelectDisplayMode(), 1);
    EXPECT_TRUE(s.Ruler());
    EXPECT_TRUE(s.Grid().Enabled());
    EXPECT_EQ(s.RotateStep(), 30);
    EXPECT_EQ(s.ThumbSize(), 36);
    EXPECT_EQ(s.AnchorSize(), 7.0);
    EXPECT_EQ(s.TabletAPI(), 0);
    EXPECT_FALSE(s.RightSpoit());
    EXPECT_TRUE(s.LiveRedraw());
    EXPECT_FALSE(s.EventThread());
    EXPECT_EQ(s.FrameGapX(), 2);
    EXPECT_EQ(s.FrameGapY(), 6);
    EXPECT_EQ(s.FrameGapUnit(), 0);
    EXPECT_FALSE(s.FrameGapPixels());
    EXPECT_EQ(s.DisplayByte(), 1);
    EXPECT_EQ(CVazavSystem::FormColor(), 0xff808080u);
    EXPECT_EQ(s.ZoomList().size(), 25u);
    // The one dither screen of 1-bit fills: the circle screen of 60 lines at 600 dpi.
    EXPECT_EQ(s.Dither().Type(), DitherScreen);
    EXPECT_EQ(s.Dither().Screen().CellWidth(), 7);
    EXPECT_FALSE(s.Dither().Exists(3, 3, 0));
    EXPECT_TRUE(s.Dither().Exists(3, 3, 255));

    s.SetProductDefaults();
    EXPECT_EQ(s.SelectDisplayMode(), 3);
    EXPECT_FALSE(s.Ruler());
    EXPECT_FALSE(s.Grid().Enabled());
    EXPECT_EQ(s.LayerFolderType(), 1);
    EXPECT_EQ(s.ZoomType(), 1);
    EXPECT_TRUE(s.RightSpoit());
}

TEST(SettingsRecord, EdgeCasesOfTheSetters)
{
    CVazavSystem s;
    struct Dpi {
        int set, stored;
    };
    for (const Dpi& c : {Dpi{0, 600}, Dpi{72, 72}, Dpi{-5, 600}, Dpi{1200, 1200}}) {
        s.SetCopyDpi(c.set);
        EXPECT_EQ(s.CopyDpi(), c.stored) << c.set;
    }
    struct Tablet {
        int set, stored;
        bool wintab, tabletPC;
    };
    for (const Tablet& c : {Tablet{-3, 0, true, true}, Tablet{7, 2, false, true}, Tablet{1, 1, true, false},
                            Tablet{0, 0, true, true}, Tablet{2, 2, false, true}}) {
        s.SetTabletAPI(c.set);
        EXPECT_EQ(s.TabletAPI(), c.stored) << c.set;
        EXPECT_EQ(s.WintabEnabled(), c.wintab) << c.set;
        EXPECT_EQ(s.TabletPCEnabled(), c.tabletPC) << c.set;
    }
    struct Gap {
        int set, stored;
    };
    for (const Gap& c : {Gap{-1, 0}, Gap{0, 0}, Gap{37, 37}, Gap{10000, 10000}, Gap{10001, 10000},
                         Gap{INT_MIN, 0}, Gap{INT_MAX, 10000}}) {
        s.SetFrameGapX(c.set);
        s.SetFrameGapY(c.set);
        EXPECT_EQ(s.FrameGapX(), c.stored) << c.set;
        EXPECT_EQ(s.FrameGapY(), c.stored) << c.set;
    }
    for (int unit : {1, 0, 2, -1}) {
        s.SetFrameGapUnit(unit);
        EXPECT_EQ(s.FrameGapPixels(), unit == 1) << unit;
    }
    const CVazavCore coreA(nullptr, nullptr, nullptr, &s);
    const CVazavCore coreB(nullptr, nullptr, nullptr, &s);
    const CVazavCore* docA = &coreA;
    const CVazavCore* docB = &coreB;
    s.SetCopyPos(12, 34, docA);
    int x = -1, y = -1;
    s.GetCopyPos(x, y, docA);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 34);
    s.GetCopyPos(x, y, docB);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    s.GetCopyPos(x, y, nullptr);
    EXPECT_EQ(x, 0);

    s.SetHighDepthLayers(1);
    EXPECT_EQ(s.LayerARGB(), Layer64Bpp);
    EXPECT_EQ(s.LayerDensity(), Layer16Bpp);
    s.SetHighDepthLayers(2);
    EXPECT_EQ(s.LayerARGB(), Layer32Bpp);
}

TEST(SettingsRecord, FineZoomStepsInterpolateEachPair)
{
    CVazavSystem s;
    s.SetZoomConstant2();
    const std::vector<double>& z = s.ZoomList();
    ASSERT_EQ(z.size(), 73u);
    EXPECT_EQ(z.front(), 0.015625);
    EXPECT_EQ(z.back(), 64.0);
    const double coarse[25] = {0.015625, 0.02078125, 0.03125, 0.0415625, 0.0625, 0.083125, 0.125,
                               0.16625,  0.25,       0.3325,  0.5,       0.665,  1,        1.5,
                               2,        3,          4,       6,         8,      12,       16,
                               24,       32,         48,      64};
    for (int i = 0; i < 24; ++i) {
        const double a = coarse[i], b = coarse[i + 1];
        EXPECT_DOUBLE_EQ(z[3 * i], a) << i;
        EXPECT_DOUBLE_EQ(z[3 * i + 1], a + (b - a) / 5) << i;
        EXPECT_DOUBLE_EQ(z[3 * i + 2], (a + b) / 2) << i;
    }
    // 1, 1.1, 1.25, 1.5, 1.6, 1.75, 2
    const double aroundOne[] = {1, 1.1, 1.25, 1.5, 1.6, 1.75, 2};
    for (int i = 0; i < 7; ++i) EXPECT_DOUBLE_EQ(z[36 + i], aroundOne[i]) << i;
    for (size_t i = 1; i < z.size(); ++i) EXPECT_LT(z[i - 1], z[i]) << i;
    s.SetZoomConstant();
    EXPECT_EQ(s.ZoomList().size(), 25u);
}

TEST(SettingsRecord, ConfigFileGoesThroughTheSetters)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("Config.ini");
    {
        QSettings w(path, QSettings::IniFormat);
        w.setValue("env/tabletAPI", 9);
        w.setValue("env/copyDpi", 0);
        w.setValue("env/rotate", 0);
        w.setValue("env/rightSpoit", true);
        w.setValue("env/zoomType", "not a number");
        w.setValue("view/gridPixelX", 2);
        w.setValue("view/gridPixelY", 99999);
        w.setValue("view/gridCmX", "nan");
        w.setValue("view/gridMmY", 5000.5);
        w.setValue("view/gridSub", -2);
        w.setValue("view/gridDivX", 0);
        w.setValue("view/gridUnit", 2);
        w.setValue("view/grid", false);
        w.setValue("anime/onionColorNext", 4278255360u);
        w.sync();
        ASSERT_EQ(w.status(), QSettings::NoError);
    }
    const QSettings r(path, QSettings::IniFormat);
    CVazavSystem s;
    s.ReadSettings(r);
    EXPECT_EQ(s.TabletAPI(), 2);
    EXPECT_EQ(s.CopyDpi(), 600);
    // Kept as read; the rotate command treats it as 1.
    EXPECT_EQ(s.RotateStep(), 0);
    EXPECT_TRUE(s.RightSpoit());
    EXPECT_EQ(s.ZoomType(), 0);
    const CVazavGrid& g = s.Grid();
    EXPECT_EQ(g.PixelX(), 5);
    EXPECT_EQ(g.PixelY(), 1000);
    EXPECT_EQ(g.CmX(), 0.1);
    EXPECT_EQ(g.MmY(), 1000.0);
    EXPECT_EQ(g.Subdiv(), 1);
    EXPECT_EQ(g.DivX(), 1);
    EXPECT_TRUE(g.UnitMm());
    EXPECT_FALSE(g.Enabled());
    EXPECT_EQ(s.OnionNextColor(), 0xff00ff00u);
    // Absent keys keep the defaults.
    EXPECT_TRUE(s.ShowGuides());
    EXPECT_EQ(s.LayerFolderType(), 0);
}
