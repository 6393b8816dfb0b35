// A program that never runs the engine's composition root: every use of a service
// must then be refused and reported, never carried out as a silent no-op. A checked
// build (assertions on, or the sanitizer tree) stops at the first such use with the
// service's name; a release build refuses the work and warns once per service.
#include "_vazav/brush/brush_density.h"
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/brush_roller.h"
#include "_vazav/brush/brush_unified.h"
#include "_vazav/brush/vazav_brush.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/layer/undo_refresh.h"
#include "zelk/core/dirty_rect.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/installed_service.h"

#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace zelk {
namespace {

std::vector<std::string>& Messages()
{
    static std::vector<std::string> messages;
    return messages;
}

void Record(QtMsgType, const QMessageLogContext&, const QString& text)
{
    Messages().push_back(text.toStdString());
}

int CountNaming(const std::string& service)
{
    const std::string wanted = "The " + service + " service is used but was never installed";
    int n = 0;
    for (const std::string& m : Messages()) n += m.find(wanted) != std::string::npos;
    return n;
}

// A pen stroke of three points across a white 32-bit layer; true when the engine
// refused it: no dab listed, nothing drawn, the layer untouched.
bool StrokeRefused()
{
    constexpr int W = 128, H = 64;
    CImageTile<CImage32> layer, copy;
    layer.Resize(W, H);
    copy.Resize(W, H);
    layer.Fill(MakeBpp32(0xFFFFFFFFu));
    CVazavBrushDensity density(W, H);
    CVazavBrush engine;
    engine.Set32(nullptr, &layer, &copy, nullptr, &density);
    engine.SetCanvas(W, H, 350, 0.0, 1.0);
    engine.SetType(BrushPen);
    CBrushInfo brush;
    brush.SetPen();
    brush.SetSize(10.0, true);
    CBrushStroke stroke;
    stroke.SetInfo(&brush);
    stroke.m_curve = false;
    for (int x : {20, 60, 100}) stroke.Add(CStrokePoint(x, 32, 1.0));
    CVazavBrushUpdateInfo info(&brush);
    CDirtyRect dirty(W, H, 128);
    NRECT rect;
    const bool drew = engine.Update(&stroke, &info, &rect, &dirty);
    bool untouched = true;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) untouched &= layer.PixelGetAverage(x, y, 0).argb == 0xFFFFFFFFu;
    return !drew && rect.IsNull() && engine.FragList(0).empty() && untouched;
}

struct NUse {
    const char* service;
    std::function<bool()> refused;
};

void PrintTo(const NUse& use, std::ostream* os) { *os << use.service; }

const NUse kUses[] = {
    {"brush draw", &StrokeRefused},
    {"brush document", [] { return !CVazavBrush::DocumentService().applyLiquify; }},
    {"edit view", [] { return !EditViewService().addDirty; }},
    {"undo refresh", [] { return !UndoRefreshService().viewEdit; }},
    // The roller falls back to the tips in order.
    {"tip index",
     [] {
         CBrushUnifiedStroke stroke;
         const int count = stroke.TipNum();
         return CVazavBrushRoller::TipIndex(5, CBrushInputControlData(), 7, stroke) ==
                (count > 0 ? 5 % count : 0);
     }},
};

class MissingService : public ::testing::TestWithParam<NUse> {
protected:
    void SetUp() override
    {
        Messages().clear();
        m_previous = qInstallMessageHandler(&Record);
    }
    void TearDown() override { qInstallMessageHandler(m_previous); }

private:
    QtMessageHandler m_previous = nullptr;
};

TEST_P(MissingService, IsRefusedAndReported)
{
    const NUse& use = GetParam();
#if ZELK_MISSING_SERVICE_FATAL
    qInstallMessageHandler(nullptr); // the fatal message goes to the dying child's stderr
    EXPECT_DEATH(use.refused(),
                 std::string("The ") + use.service + " service is used but was never installed");
#else
    EXPECT_TRUE(use.refused());
    EXPECT_TRUE(use.refused());
    // One warning however often the service is asked for.
    EXPECT_EQ(CountNaming(use.service), 1);
#endif
}

INSTANTIATE_TEST_SUITE_P(EveryService, MissingService, ::testing::ValuesIn(kUses),
                         [](const ::testing::TestParamInfo<NUse>& info) {
                             std::string name = info.param.service;
                             for (char& c : name)
                                 if (c == ' ') c = '_';
                             return name;
                         });

// A table installed, even as an empty one, is no longer reported; one never
// installed reads as the empty table.
TEST(InstalledService, OnlyATableNeverInstalledIsReported)
{
    struct NTable {
        int (*answer)() = nullptr;
    };
    Messages().clear();
    const QtMessageHandler previous = qInstallMessageHandler(&Record);
    CInstalledService<NTable> table("test table");
    EXPECT_FALSE(table.Installed());
#if ZELK_MISSING_SERVICE_FATAL
    qInstallMessageHandler(nullptr);
    EXPECT_DEATH(table.Get(), "The test table service is used but was never installed");
    qInstallMessageHandler(&Record);
#else
    EXPECT_EQ(table.Get().answer, nullptr);
    EXPECT_EQ(CountNaming("test table"), 1);
#endif
    Messages().clear();
    table.Set(NTable{});
    EXPECT_TRUE(table.Installed());
    EXPECT_EQ(table.Get().answer, nullptr);
    table.Set(NTable{[] { return 42; }});
    ASSERT_NE(table.Get().answer, nullptr);
    EXPECT_EQ(table.Get().answer(), 42);
    EXPECT_TRUE(Messages().empty());
    qInstallMessageHandler(previous);
}

} // namespace
} // namespace zelk
