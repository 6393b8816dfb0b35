// The resolution-only and comic guide edits: one small step each, none when the value
// is already the document's or while the lock flag is held, and a guide kept within
// what its drawing can take.
#include "_vazav/edit/edit_document_settings.h"
#include "_vazav/layer/undo_act.h"
#include "tests/_vazav/edit/layer_action_test_util.h"
#include "tests/_vazav/layer/undo_snapshot_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zelk {
namespace {

using test::NLayerActionDoc;
using test::Poke;

struct NSettingsDoc : NLayerActionDoc {
    NSettingsDoc() : NLayerActionDoc(120, 80)
    {
        CVazavLayer* l = Add(Layer32Bpp, L"a", 10);
        Poke(l->Img32(), 30, 20, MakeBpp32(0xFF445566u));
        e.SetActive(0);
        e.SetDpi(350);
    }
    int Steps() const { return h.Count() + h.Undone(); }
};

TEST(CanvasDpi, OneStepTouchingNoPixelAndNoneWithoutAChange)
{
    NSettingsDoc d;
    const std::string before = test::DocState(d.e);
    EXPECT_FALSE(EventCanvasDpi(d, 350));
    EXPECT_EQ(d.Steps(), 0);
    ASSERT_TRUE(EventCanvasDpi(d, 700));
    EXPECT_EQ(d.e.Dpi(), 700);
    EXPECT_EQ(d.Steps(), 1);
    EXPECT_EQ(d.h.NextUndo()->m_kind, UndoDpi);
    ASSERT_TRUE(EventCanvasDpi(d, 0)) << "0 stands for the default";
    EXPECT_EQ(d.e.Dpi(), 600);
    EXPECT_FALSE(EventCanvasDpi(d, -3)) << "already the default";
    CVazavUndoAct::Undo(&d.e, nullptr, &d.h, nullptr);
    CVazavUndoAct::Undo(&d.e, nullptr, &d.h, nullptr);
    EXPECT_EQ(test::DocState(d.e), before);
    {
        NEditLock held(d);
        EXPECT_FALSE(EventCanvasDpi(d, 72));
    }
    EXPECT_EQ(d.e.Dpi(), 350);
}

TEST(ComicGuideEdit, OneStepUndoneAndNoneForTheSameGuide)
{
    NSettingsDoc d;
    const CVazavComicGuide before = d.e.ComicGuide();
    CVazavComicGuide g = before;
    EXPECT_FALSE(EventComicGuide(d, g));
    g.m_enabled = g.m_visible = true;
    g.m_outerWidth = 21.4;
    ASSERT_TRUE(EventComicGuide(d, g));
    EXPECT_TRUE(SameComicGuide(d.e.ComicGuide(), g));
    EXPECT_EQ(d.h.NextUndo()->m_name, "Change ComicGuide");
    EXPECT_FALSE(EventComicGuide(d, g));
    EXPECT_EQ(d.Steps(), 1);
    CVazavUndoAct::Undo(&d.e, nullptr, &d.h, nullptr);
    EXPECT_TRUE(SameComicGuide(d.e.ComicGuide(), before));
}

TEST(ComicGuideEdit, ValuesAreBoundedToWhatTheDrawingCanTake)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(),
                 inf = std::numeric_limits<double>::infinity();
    struct NCase {
        double value;
        int unit, dpi;
        double bounded;
    };
    const NCase cases[] = {
        {12.5, CVazavComicGuide::UNIT_CM, 350, 12.5},
        {-0.2, CVazavComicGuide::UNIT_CM, 600, -0.2}, // a small canvas's proposal stays
        {nan, CVazavComicGuide::UNIT_CM, 350, 0},
        {1e308, CVazavComicGuide::UNIT_PX, 350, 32760},
        {-inf, CVazavComicGuide::UNIT_PX, 350, -32760},
        {1e308, CVazavComicGuide::UNIT_INCH, 2400, 32760.0 / 2400},
        {1e308, CVazavComicGuide::UNIT_CM, 600, 32760 * 2.54 / 600},
    };
    for (const NCase& c : cases) {
        CVazavComicGuide g;
        g.m_outerWidth = g.m_innerHeight = c.value;
        g.m_outerWidthUnit = g.m_innerHeightUnit = c.unit;
        g.m_bleed = g.m_spineWidth = c.value;
        const CVazavComicGuide b = BoundedComicGuide(g, c.dpi);
        EXPECT_DOUBLE_EQ(b.m_outerWidth, c.bounded) << c.value << " unit " << c.unit;
        EXPECT_DOUBLE_EQ(b.m_innerHeight, c.bounded) << c.value << " unit " << c.unit;
        EXPECT_TRUE(std::isfinite(b.m_bleed) && std::fabs(b.m_bleed) <= 32760 * 2.54 / c.dpi + 1e-9);
        EXPECT_TRUE(std::isfinite(b.m_spineWidth) &&
                    std::fabs(b.m_spineWidth) <= 32760 * 2.54 / c.dpi + 1e-9);
    }
}

} // namespace
} // namespace zelk
