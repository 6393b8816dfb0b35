#include "_vazav/layer/overlay_buttons.h"

#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zelk;
using zelk::test::Argb;

namespace {

CImage32 Icon(int w, int h, TBpp32 c)
{
    CImage32 img(w, h);
    img.Fill(c);
    return img;
}

// Four buttons: 1 and 2 overlap (1 added first), 3 is hidden, 4 has no callback. Button 1 answers through the button callback, 2 through the data
// callback.
class OverlayButtons : public ::testing::Test {
protected:
    void SetUp() override
    {
        CVazavViewOverlayButton b1;
        b1.m_id = 1;
        b1.m_visible = true;
        b1.SetImageWithRect(100, 50, Icon(31, 21, Argb(255, 255, 0, 0))); // x 85 .. 115, y 40 .. 60
        b1.m_callback = [this](CVazavViewOverlayButton& b) { log.push_back(b.m_id); };
        list.Add(b1);

        CVazavViewOverlayButton b2;
        b2.m_id = 2;
        b2.m_visible = true;
        b2.SetImageWithRect(120, 50, Icon(20, 20, Argb(255, 0, 0, 255))); // x 110 .. 129, y 40 .. 59
        b2.m_dataCallback = [](void* data) { static_cast<std::vector<int>*>(data)->push_back(20); };
        b2.m_data = &log;
        list.Add(b2);

        CVazavViewOverlayButton b3;
        b3.m_id = 3;
        b3.m_visible = false;
        b3.SetImageWithRect(20, 80, Icon(10, 10, Argb(255, 0, 255, 0)));
        b3.m_callback = [this](CVazavViewOverlayButton&) { log.push_back(3); };
        list.Add(b3);

        CVazavViewOverlayButton b4;
        b4.m_id = 4;
        b4.m_visible = true;
        b4.SetImageWithRect(20, 20, Icon(8, 8, Argb(255, 255, 255, 255)));
        list.Add(b4);
    }

    CVazavViewOverlayButtonList list;
    std::vector<int> log;
};

TEST_F(OverlayButtons, RectangleCentredOnThePoint)
{
    const NRECT& r = list.Buttons()[0].m_rect;
    EXPECT_EQ(r.x, 85);
    EXPECT_EQ(r.y, 40);
    EXPECT_EQ(r.width, 31);
    EXPECT_EQ(r.height, 21);
    const NRECT& r2 = list.Buttons()[1].m_rect;
    EXPECT_EQ(r2.x, 110);
    EXPECT_EQ(r2.width, 20);
}

TEST_F(OverlayButtons, HitTable)
{
    struct Case {
        double x, y;
        int found;   // id of the button Inside gives, 0 for none
        bool taken;  // the press goes no further
        int logged;  // what the callback wrote, 0 for nothing
    };
    const Case cases[] = {
        {85, 40, 1, true, 1},     // top-left corner of 1
        {115, 60, 1, true, 1},    // bottom-right corner of 1
        {84, 50, 0, false, 0},    // just left of 1
        {116, 50, 2, true, 20},   // only 2 there
        {112, 50, 1, true, 1},    // both: the one added first
        {129, 59, 2, true, 20},   // last pixel of 2
        {130, 50, 0, false, 0},   // just right of 2
        {100.9, 50.9, 1, true, 1}, // truncated
        {20, 80, 0, false, 0},     // the hidden 3
        {22, 22, 4, false, 0},    // found, but no callback
        {-1e300, 5, 0, false, 0},
    };
    for (const Case& c : cases) {
        log.clear();
        if (c.x > -1e9) {
            const CVazavViewOverlayButton* b = list.Inside(int(c.x), int(c.y));
            EXPECT_EQ(b ? b->m_id : 0, c.found) << c.x << ", " << c.y;
        }
        EXPECT_EQ(list.Click(c.x, c.y), c.taken) << c.x << ", " << c.y;
        EXPECT_EQ(log.empty() ? 0 : log.back(), c.logged) << c.x << ", " << c.y;
        EXPECT_LE(log.size(), 1u);
    }
}

TEST_F(OverlayButtons, CallbacksDirectly)
{
    CVazavViewOverlayButton b;
    EXPECT_FALSE(b.HasCallback());
    b.DoCallback();
    int hits = 0;
    b.m_dataCallback = [](void* data) { ++*static_cast<int*>(data); };
    b.m_data = &hits;
    EXPECT_TRUE(b.HasCallback());
    b.DoCallback();
    EXPECT_EQ(hits, 1);
    // The button callback takes precedence.
    b.m_callback = [&](CVazavViewOverlayButton&) { hits += 10; };
    b.DoCallback();
    EXPECT_EQ(hits, 11);
}

// Drawn in list order, so the one added last is on top; hidden ones are not drawn.
TEST_F(OverlayButtons, DrawingOrder)
{
    CImage32 display(200, 100);
    display.Fill(Argb(255, 50, 50, 50));
    list.Draw(display);
    EXPECT_EQ(display.PixelGet(112, 50).argb, Argb(255, 0, 0, 255).argb);
    EXPECT_EQ(display.PixelGet(100, 50).argb, Argb(255, 255, 0, 0).argb);
    EXPECT_EQ(display.PixelGet(84, 50).argb, Argb(255, 50, 50, 50).argb);
    EXPECT_EQ(display.PixelGet(20, 20).argb, Argb(255, 255, 255, 255).argb);
    EXPECT_EQ(display.PixelGet(20, 80).argb, Argb(255, 50, 50, 50).argb);
}

} // namespace
