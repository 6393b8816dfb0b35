// Widgets the program reaches through a global: a destroyed one leaves the global empty,
// and one destroyed while another holds the global leaves that other in place.
#include "app/dialogs/misc/dialog_text_font.h"
#include "app/docks/widget_layer_panel.h"
#include "app/scene3d/dialog_3d.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// make builds a fresh widget, held reads the global as a plain QWidget pointer, and set writes a
// saved pointer back. The last row has no set, so the loop checks set before calling it.
struct NRecordedGlobal {
    const char* name;
    std::function<QWidget*()> make;
    std::function<QWidget*()> held;
    std::function<void(QWidget*)> set;
};

TEST(RecordedGlobals, ADestroyedWidgetLeavesNoGlobalBehindAndAnotherKeepsIts)
{
    const NRecordedGlobal rows[] = {
        {"Dialog3D", [] { return new Dialog3D(nullptr); }, [] { return static_cast<QWidget*>(gDialog3D); },
         [](QWidget* w) { gDialog3D = static_cast<Dialog3D*>(w); }},
        {"WidgetLayerPanel", [] { return new WidgetLayerPanel(nullptr); },
         [] { return static_cast<QWidget*>(gLayerPanel); },
         [](QWidget* w) { gLayerPanel = static_cast<WidgetLayerPanel*>(w); }},
        {"DialogTextFont", [] { return new DialogTextFont(nullptr); },
         [] { return static_cast<QWidget*>(GetTextFontDialog()); }, nullptr},
    };
    for (const NRecordedGlobal& row : rows) {
        SCOPED_TRACE(row.name);
        // Must be read before the first make, because building a widget overwrites the global. It
        // is put back at the end of the row, so a later test in the process finds what was there.
        QWidget* const before = row.held();
        std::unique_ptr<QWidget> first(row.make());
        EXPECT_EQ(row.held(), first.get());
        std::unique_ptr<QWidget> second(row.make());
        // Both widgets are alive here and the newer one holds the global, which is the state the
        // next reset needs. If this fails, the remaining checks mean nothing, hence the assert.
        ASSERT_EQ(row.held(), second.get());
        first.reset();
        EXPECT_EQ(row.held(), second.get()) << "the older one took the newer one's place away";
        second.reset();
        EXPECT_EQ(row.held(), nullptr);
        if (row.set) row.set(before);
    }
}

} // namespace
