#include "_vazav/event/layer_add_view_centre.h"

#include "_vazav/edit/edit_layer_add.h"
#include "_vazav/view/vazav_view.h"

namespace zelk {

void InstallLayerAddViewCentre()
{
    SetLayerAddViewCentre([](CVazavView* view, double* x, double* y) {
        if (!view) return false;
        // The window's middle by integer halves, as a window position.
        view->ClientToImage(double(view->ClientWidth() / 2), double(view->ClientHeight() / 2), *x, *y);
        return true;
    });
}

} // namespace zelk
