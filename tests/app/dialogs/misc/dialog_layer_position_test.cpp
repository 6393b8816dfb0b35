// The layer and panel material dialogs reopen, within one run, where they were last
// closed.
#include "app/dialogs/misc/dialog_layer_merge.h"
#include "app/dialogs/misc/dialog_layer_opacity.h"
#include "app/dialogs/misc/dialog_layer_prop.h"
#include "app/dialogs/misc/dialog_layer_rotate.h"
#include "app/dialogs/misc/dialog_material_divide.h"
#include "app/dialogs/misc/dialog_material_koma.h"
#include "app/dialogs/misc/dialog_material_prop.h"

#include <gtest/gtest.h>

#include <QDialog>

#include <functional>
#include <memory>

namespace {

TEST(LayerDialogPositions, EachDialogReopensWhereItWasClosed)
{
    // Outlives every dialog made below, since the factories capture it by reference and the rotate
    // dialog is given its address.
    const zelk::CImage32 picture(30, 20);
    struct NDialogCase {
        const char* name;
        // A factory rather than a dialog, because each case needs two separate instances of the
        // same type.
        std::function<std::unique_ptr<QDialog>()> make;
    } const cases[] = {
        {"merge", [] { return std::make_unique<DialogLayerMerge>(); }},
        {"opacity", [] { return std::make_unique<DialogLayerOpacity>(50); }},
        {"properties",
         [&] {
             return std::make_unique<DialogLayerProp>(picture, NLayerPropRows{true, true, true, true},
                                                      NLayerPropPreview{});
         }},
        {"rotate", [&] { return std::make_unique<DialogLayerRotate>(&picture, true); }},
        {"divide", [] { return std::make_unique<DialogMaterialDivide>(); }},
        {"frame", [] { return std::make_unique<DialogMaterialKoma>(); }},
        {"frame property", [] { return std::make_unique<DialogMaterialProp>(); }},
    };
    int shift = 0;
    for (const NDialogCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The point differs for each case, from (120, 80) and (127, 94) up to (162, 164), so a
        // position left by the dialog before cannot pass for this one's own.
        const QPoint where(120 + shift, 80 + 2 * shift);
        shift += 7;
        {
            // The inner scope destroys this dialog before the second is built, so the position has
            // to be kept outside the instance.
            std::unique_ptr<QDialog> first = c.make();
            first->show();
            first->move(where);
            first->hide();
        }
        std::unique_ptr<QDialog> again = c.make();
        again->show();
        EXPECT_EQ(again->pos(), where);
        again->hide();
    }
}

} // namespace
