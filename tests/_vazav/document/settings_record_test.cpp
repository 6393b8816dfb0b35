/*
 * Checks the values a fresh CVazavSystem starts with, the ranges its setters keep, and its way
 * through an INI file. The reading tests share one path: a QSettings in an inner scope puts raw
 * values into a temporary file and is destroyed, which flushes it, then a second QSettings on that
 * file feeds ReadSettings of a fresh CVazavSystem. The optional callback of ReadSettings gets the
 * key and text of a value that is refused, and a refused value leaves the setting as it was.
 * WriteSettings is checked both through the stored codes and by reading its file into a second
 * object.
 */
#include "_vazav/document/engine_settings.h"

#include "_vazav/document/document_core.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>

#include <cmath>
#include <memory>
#include <vector>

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
    // The point is the same in both calls, so the third argument alone, 0 against 255, decides the
    // answer.
    EXPECT_FALSE(s.Dither().Exists(3, 3, 0));
    EXPECT_TRUE(s.Dither().Exists(3, 3, 255));

    // Runs on the object checked above, so each value below shows a setting that this call
    // changes. A plain constructed object keeps the other set, which is what the reading tests
    // fall back on for absent keys.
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
    // The order matters because one object takes all the values: -5 comes after 72 was stored, so
    // the expected 600 shows that zero and negative values go back to 600 and do not keep the
    // previous number.
    for (const Dpi& c : {Dpi{0, 600}, Dpi{72, 72}, Dpi{-5, 600}, Dpi{1200, 1200}}) {
        s.SetCopyDpi(c.set);
        EXPECT_EQ(s.CopyDpi(), c.stored) << c.set;
    }
    struct Tablet {
        int set, stored;
        bool wintab, tabletPC;
    };
    // The choice is clamped to 0 .. 2, so -3 becomes 0 and 7 becomes 2. 0 enables both interfaces,
    // 1 only Wintab and 2 only Tablet PC; the two flags follow the stored value, not the one
    // passed in.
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
    // Gaps are clamped to 0 .. 10000, with both ends themselves allowed. The INT_MIN and INT_MAX
    // rows would expose a range check that does arithmetic on the value before comparing it.
    for (const Gap& c : {Gap{-1, 0}, Gap{0, 0}, Gap{37, 37}, Gap{10000, 10000}, Gap{10001, 10000},
                         Gap{INT_MIN, 0}, Gap{INT_MAX, 10000}}) {
        s.SetFrameGapX(c.set);
        s.SetFrameGapY(c.set);
        EXPECT_EQ(s.FrameGapX(), c.stored) << c.set;
        EXPECT_EQ(s.FrameGapY(), c.stored) << c.set;
    }
    // Only unit 1 means pixels. Codes outside 0 and 1 are accepted by the call and count as not
    // pixels.
    for (int unit : {1, 0, 2, -1}) {
        s.SetFrameGapUnit(unit);
        EXPECT_EQ(s.FrameGapPixels(), unit == 1) << unit;
    }
    // Two documents over one settings object, so that a position kept per document can be told
    // from one kept for the whole program.
    const CVazavCore coreA(nullptr, nullptr, nullptr, &s);
    const CVazavCore coreB(nullptr, nullptr, nullptr, &s);
    const CVazavCore* docA = &coreA;
    const CVazavCore* docB = &coreB;
    s.SetCopyPos(12, 34, docA);
    // Starting from -1 shows that GetCopyPos really writes its outputs.
    int x = -1, y = -1;
    s.GetCopyPos(x, y, docA);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 34);
    // The position was stored for docA. For another document the outputs are set to 0, not left
    // alone: x and y still hold 12 and 34 when this call begins.
    s.GetCopyPos(x, y, docB);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    s.GetCopyPos(x, y, nullptr);
    EXPECT_EQ(x, 0);

    s.SetHighDepthLayers(1);
    EXPECT_EQ(s.LayerARGB(), Layer64Bpp);
    EXPECT_EQ(s.LayerDensity(), Layer16Bpp);
    // Only 1 was seen to switch the deep layers on; 2 gives the 32-bit kind again, so the argument
    // is not a plain zero or nonzero flag.
    s.SetHighDepthLayers(2);
    EXPECT_EQ(s.LayerARGB(), Layer32Bpp);
}

TEST(SettingsRecord, FineZoomStepsInterpolateEachPair)
{
    CVazavSystem s;
    s.SetZoomConstant2();
    const std::vector<double>& z = s.ZoomList();
    // The 25 coarse steps form 24 pairs. Each pair gives its lower end and two steps in between,
    // and the last coarse step closes the list: 24 * 3 + 1 = 73.
    ASSERT_EQ(z.size(), 73u);
    EXPECT_EQ(z.front(), 0.015625);
    EXPECT_EQ(z.back(), 64.0);
    const double coarse[25] = {0.015625, 0.02078125, 0.03125, 0.0415625, 0.0625, 0.083125, 0.125,
                               0.16625,  0.25,       0.3325,  0.5,       0.665,  1,        1.5,
                               2,        3,          4,       6,         8,      12,       16,
                               24,       32,         48,      64};
    for (int i = 0; i < 24; ++i) {
        // Steps lie at a fifth and at half of the way from a to b. For the pair 1.5 and 2 that
        // gives 1.5, 1.6 and 1.75; the 2 is the first entry of the next pair.
        const double a = coarse[i], b = coarse[i + 1];
        EXPECT_DOUBLE_EQ(z[3 * i], a) << i;
        EXPECT_DOUBLE_EQ(z[3 * i + 1], a + (b - a) / 5) << i;
        EXPECT_DOUBLE_EQ(z[3 * i + 2], (a + b) / 2) << i;
    }
    // 1, 1.1, 1.25, 1.5, 1.6, 1.75, 2
    const double aroundOne[] = {1, 1.1, 1.25, 1.5, 1.6, 1.75, 2};
    // coarse[12] is 1, so its fine steps start at index 3 * 12 = 36, and the seven values cover
    // the pairs 1 to 1.5 and 1.5 to 2 with the closing 2 at index 42.
    for (int i = 0; i < 7; ++i) EXPECT_DOUBLE_EQ(z[36 + i], aroundOne[i]) << i;
    // Strictly rising also means that no value is doubled where two pairs meet.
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
        // Forces the file out now so that status() can report a failed write. Without that check a
        // missing file would read as all defaults and fail further down with misleading values.
        w.sync();
        ASSERT_EQ(w.status(), QSettings::NoError);
    }
    const QSettings r(path, QSettings::IniFormat);
    CVazavSystem s;
    std::vector<QString> refused;
    s.ReadSettings(r,
                   [&](const QString& key, const QString& value) { refused.push_back(key + "=" + value); });
    // No setting stores the tablet interface or the copy resolution: both stay.
    EXPECT_EQ(s.TabletAPI(), 0);
    EXPECT_EQ(s.CopyDpi(), 600);
    // The step is kept in 1 .. 90.
    EXPECT_EQ(s.RotateStep(), 1);
    EXPECT_TRUE(s.RightSpoit());
    EXPECT_EQ(s.ZoomType(), 0);
    const CVazavGrid& g = s.Grid();
    // The pixel spacing is clamped to 5 .. 1000, so 2 is raised and 99999 lowered. The millimetre
    // spacing has the same upper end, and the subdivision and division counts do not go below 1.
    EXPECT_EQ(g.PixelX(), 5);
    EXPECT_EQ(g.PixelY(), 1000);
    // Not a number: the default stays.
    EXPECT_EQ(g.CmX(), 1.0);
    EXPECT_EQ(g.MmY(), 1000.0);
    EXPECT_EQ(g.Subdiv(), 1);
    EXPECT_EQ(g.DivX(), 1);
    // Code 2 is the division grid.
    EXPECT_TRUE(g.UnitDiv());
    EXPECT_FALSE(g.Enabled());
    // The decimal 4278255360 in the file is 0xff00ff00.
    EXPECT_EQ(s.OnionNextColor(), 0xff00ff00u);
    // Absent keys keep the defaults.
    EXPECT_TRUE(s.ShowGuides());
    EXPECT_EQ(s.LayerFolderType(), 0);
    // Only text that is not a usable number is reported, in the order it was met. Numbers outside
    // a range, such as 99999 or -2, are clamped without a report.
    EXPECT_EQ(refused, (std::vector<QString>{"env/zoomType=not a number", "view/gridCmX=nan"}));
}

// The stored codes of the grid units: pixel 0, cm 1, division 2, mm 3; others ignored on
// reading and stored as 0.
TEST(SettingsRecord, GridUnitCodesAndTheirWayBack)
{
    // For the codes 0 to 3 unitBefore differs from unitAfter, so a reading that did nothing would
    // fail. For the ignored codes 4 and -1 the two are equal, because the unit set before must
    // survive.
    struct NCase {
        const char* stored;
        int unitBefore;
        int unitAfter;
    };
    const NCase cases[] = {
        {"0", CVazavGrid::UnitCm_, CVazavGrid::UnitPixel_},
        {"1", CVazavGrid::UnitPixel_, CVazavGrid::UnitCm_},
        {"2", CVazavGrid::UnitCm_, CVazavGrid::UnitDiv_},
        {"3", CVazavGrid::UnitCm_, CVazavGrid::UnitMm_},
        {"4", CVazavGrid::UnitMm_, CVazavGrid::UnitMm_},
        {"-1", CVazavGrid::UnitDiv_, CVazavGrid::UnitDiv_},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const NCase& c : cases) {
        const QString path = dir.filePath(QString("unit%1.ini").arg(c.stored));
        {
            QSettings w(path, QSettings::IniFormat);
            w.setValue("view/gridUnit", QString(c.stored));
        }
        const QSettings r(path, QSettings::IniFormat);
        CVazavSystem s;
        s.Grid().SetUnit(c.unitBefore);
        s.ReadSettings(r);
        EXPECT_EQ(s.Grid().Unit(), c.unitAfter) << c.stored;
    }
    // Pairs of a unit and the code written for it. Inch has no code of its own and is written as
    // 0, so it comes back as pixel.
    const int written[][2] = {{CVazavGrid::UnitPixel_, 0},
                              {CVazavGrid::UnitCm_, 1},
                              {CVazavGrid::UnitDiv_, 2},
                              {CVazavGrid::UnitMm_, 3},
                              {CVazavGrid::UnitInch_, 0}};
    for (const auto& w : written) {
        CVazavSystem s;
        s.Grid().SetUnit(w[0]);
        QSettings out(dir.filePath("out.ini"), QSettings::IniFormat);
        s.WriteSettings(out);
        EXPECT_EQ(out.value("view/gridUnit").toInt(), w[1]) << w[0];
    }
}

TEST(SettingsRecord, ReadingClampsTheRotationAndMakesOnionTintsOpaque)
{
    struct NCase {
        const char* rotate;
        int step;
    };
    const NCase cases[] = {{"0", 1}, {"1", 1}, {"45", 45}, {"90", 90}, {"200", 90}, {"-5", 1}, {"x", 30}};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const NCase& c : cases) {
        const QString path = dir.filePath("rot.ini");
        // The rounds share one file name, so the old file goes first and no key of the previous
        // round is left in it.
        QFile::remove(path);
        {
            QSettings w(path, QSettings::IniFormat);
            w.setValue("env/rotate", QString(c.rotate));
            // 255 is 0x000000ff and 16711680 is 0x00ff0000, both with alpha 0. Reading keeps the
            // colour bits and sets alpha to 255, whether the value was stored as a number or as
            // text.
            w.setValue("anime/onionColorPrev", 255u);
            w.setValue("anime/onionColorNext", QString("16711680"));
        }
        const QSettings r(path, QSettings::IniFormat);
        CVazavSystem s;
        s.ReadSettings(r);
        EXPECT_EQ(s.RotateStep(), c.step) << c.rotate;
        EXPECT_EQ(s.OnionPrevColor(), 0xff0000ffu);
        EXPECT_EQ(s.OnionNextColor(), 0xffff0000u);
    }
}

TEST(SettingsRecord, ComboChoicesAreKeptInRange)
{
    struct NCase {
        const char* key;
        const char* stored;
        int expected;
    };
    // A number out of range moves to the nearer end: zoomType is kept in 0 .. 2, zoomDir and
    // layerFolderType in 0 .. 1.
    const NCase cases[] = {{"env/zoomType", "7", 2},        {"env/zoomType", "-1", 0},
                           {"env/zoomType", "2", 2},        {"env/zoomDir", "5", 1},
                           {"env/zoomDir", "0", 0},         {"env/layerFolderType", "9", 1},
                           {"env/layerFolderType", "-4", 0}};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int n = 0;
    for (const NCase& c : cases) {
        const QString path = dir.filePath(QString("c%1.ini").arg(n++));
        {
            QSettings w(path, QSettings::IniFormat);
            w.setValue(c.key, QString(c.stored));
        }
        const QSettings r(path, QSettings::IniFormat);
        CVazavSystem s;
        s.ReadSettings(r);
        // The key picks the getter to check. A row with a new key needs its own branch here, or it
        // would be compared with LayerFolderType.
        const int got = QString(c.key) == "env/zoomType"  ? s.ZoomType()
                        : QString(c.key) == "env/zoomDir" ? s.ZoomDir()
                                                          : s.LayerFolderType();
        EXPECT_EQ(got, c.expected) << c.key << " " << c.stored;
    }
}

TEST(SettingsRecord, WrittenSettingsReadBackTheSame)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CVazavSystem a;
    a.SetProductDefaults();
    a.SetShowGuides(false);
    a.SetShowBrushSize(true);
    a.SetRotateStep(45);
    a.SetWheel(true);
    a.SetZoomType(2);
    a.SetZoomDir(1);
    a.SetRightSpoit(false);
    a.SetRightHanded(false);
    a.SetUndoLayerVisible(false);
    a.SetLayerFolderType(0);
    // Both tints are already opaque, since reading forces alpha to 255 and any other alpha would
    // not come back the same.
    a.SetOnionPrevColor(0xff123456u);
    a.SetOnionNextColor(0xff654321u);
    CVazavGrid& g = a.Grid();
    g.SetEnabled(true);
    g.SetPixelGrid(false);
    g.SetUnit(CVazavGrid::UnitMm_);
    g.SetSubdiv(7);
    // Fractions such as 2.5 and 0.25 are exact in binary, so the comparisons below need no
    // tolerance. The grid values also lie inside the limits applied on reading.
    g.SetCmX(2.5);
    g.SetCmY(0.25);
    g.SetMmX(12.5);
    g.SetMmY(999);
    g.SetPixelX(64);
    g.SetPixelY(6);
    g.SetDivX(3);
    g.SetDivY(99);
    const QString path = dir.filePath("Config.ini");
    {
        QSettings w(path, QSettings::IniFormat);
        a.WriteSettings(w);
    }
    const QSettings r(path, QSettings::IniFormat);
    // b starts from the constructor's values, so a step of 45 instead of 30 can only have come
    // from the file.
    CVazavSystem b;
    int refusals = 0;
    b.ReadSettings(r, [&](const QString&, const QString&) { ++refusals; });
    EXPECT_EQ(refusals, 0);
    EXPECT_FALSE(b.ShowGuides());
    EXPECT_TRUE(b.ShowBrushSize());
    EXPECT_EQ(b.RotateStep(), 45);
    EXPECT_TRUE(b.Wheel());
    EXPECT_EQ(b.ZoomType(), 2);
    EXPECT_EQ(b.ZoomDir(), 1);
    EXPECT_FALSE(b.RightSpoit());
    EXPECT_FALSE(b.RightHanded());
    EXPECT_FALSE(b.UndoLayerVisible());
    EXPECT_EQ(b.LayerFolderType(), 0);
    EXPECT_EQ(b.OnionPrevColor(), 0xff123456u);
    EXPECT_EQ(b.OnionNextColor(), 0xff654321u);
    const CVazavGrid& h = b.Grid();
    EXPECT_TRUE(h.Enabled());
    EXPECT_FALSE(h.PixelGrid());
    EXPECT_TRUE(h.UnitMm());
    EXPECT_EQ(h.Subdiv(), 7);
    EXPECT_EQ(h.CmX(), 2.5);
    EXPECT_EQ(h.CmY(), 0.25);
    EXPECT_EQ(h.MmX(), 12.5);
    EXPECT_EQ(h.MmY(), 999.0);
    EXPECT_EQ(h.PixelX(), 64);
    EXPECT_EQ(h.PixelY(), 6);
    EXPECT_EQ(h.DivX(), 3);
    EXPECT_EQ(h.DivY(), 99);
}

TEST(SettingsRecord, SwitchesTakeOnlyTrueOrFalse)
{
    struct NCase {
        QVariant stored;
        bool guides;
        bool refused;
    };
    // ShowGuides starts as true, so a refused value and a stored "true" both end as true; only the
    // refused flag tells them apart. "false" in any case and "0" switch it off, while an empty
    // string or a raw byte is refused.
    const NCase cases[] = {{QString("false"), false, false}, {QString("FALSE"), false, false},
                           {QString("0"), false, false},     {QString("true"), true, false},
                           {QString("banana"), true, true},  {QString(""), true, true},
                           {QByteArray("\x01"), true, true}, {false, false, false}};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int n = 0;
    for (const NCase& c : cases) {
        const QString path = dir.filePath(QString("b%1.ini").arg(n++));
        {
            QSettings w(path, QSettings::IniFormat);
            w.setValue("view/guides", c.stored);
        }
        const QSettings r(path, QSettings::IniFormat);
        CVazavSystem s;
        bool refused = false;
        s.ReadSettings(r, [&](const QString& key, const QString&) { refused = key == "view/guides"; });
        EXPECT_EQ(s.ShowGuides(), c.guides) << n;
        EXPECT_EQ(refused, c.refused) << n;
    }
}
