// The overlay draws by the settings record of its document: switching the guides or the
// last-stroke display there changes what the whole overlay image shows, and switching it
// back gives the image before. On a 100 x 80 canvas centred in a 300 x 200 window.
#include "tests/_vazav/view/view_test_util.h"

#include "_vazav/brush/stroke.h"
#include "_vazav/view/view_overlay.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace view_overlay_record_test {

using namespace zelk;
using namespace zelk::test;

namespace {

std::vector<uint32_t> Pixels(const CImage32& image)
{
    std::vector<uint32_t> out;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) out.push_back(image.PixelGetNC(x, y).argb);
    return out;
}

TEST(OverlayRecord, EachSwitchOfTheRecordChangesTheOverlayAndBack)
{
    struct NRow {
        const char* name;
        std::function<bool(const CVazavSystem&)> read;
        std::function<void(CVazavSystem&, bool)> write;
    };
    const NRow rows[] = {
        {"guides", [](const CVazavSystem& s) { return s.ShowGuides(); },
         [](CVazavSystem& s, bool on) { s.SetShowGuides(on); }},
        {"last stroke", [](const CVazavSystem& s) { return s.ShowLastStroke(); },
         [](CVazavSystem& s, bool on) { s.SetShowLastStroke(on); }},
    };
    CStroke stroke;
    for (const double x : {20.0, 60.0}) {
        CStrokePoint p;
        p.x = x, p.y = 30.0;
        stroke.Data().push_back(p);
    }
    for (const NRow& row : rows) {
        SCOPED_TRACE(row.name);
        NViewDoc d(100, 80, 300, 200);
        d.Set(1.0, 0.0, false);
        d.doc.Guides().push_back({CVazavGuideData::DirVertical, 50.0});
        d.view.Aux()->SetSources(nullptr, &stroke);
        const bool first = row.read(d.settings);
        d.view.UpdateAux();
        const std::vector<uint32_t> before = Pixels(*d.view.ViewAux());
        row.write(d.settings, !first);
        d.view.UpdateAux();
        EXPECT_TRUE(Pixels(*d.view.ViewAux()) != before) << "the overlay did not follow the record";
        row.write(d.settings, first);
        d.view.UpdateAux();
        EXPECT_TRUE(Pixels(*d.view.ViewAux()) == before) << "switched back, the overlay is not as it was";
    }
}

// With the overlay frozen the overlay image stays as it is whatever the record says;
// thawed, the next redraw follows the record again.
TEST(OverlayRecord, AFrozenOverlayStaysUntilThawed)
{
    NViewDoc d(100, 80, 300, 200);
    d.Set(1.0, 0.0, false);
    d.doc.Guides().push_back({CVazavGuideData::DirVertical, 50.0});
    d.settings.SetShowGuides(true);
    d.view.UpdateAux();
    const std::vector<uint32_t> shown = Pixels(*d.view.ViewAux());
    d.settings.SetOverlayFreeze(true);
    d.settings.SetShowGuides(false);
    d.view.UpdateAux();
    EXPECT_TRUE(Pixels(*d.view.ViewAux()) == shown) << "a frozen overlay was redrawn";
    d.settings.SetOverlayFreeze(false);
    d.view.UpdateAux();
    EXPECT_TRUE(Pixels(*d.view.ViewAux()) != shown) << "the thawed overlay did not follow the record";
}

} // namespace

} // namespace view_overlay_record_test
