#include "app/dialogs/misc/dialog_material_caption.h"

#include "zelk/core/libzelk.h"
#include "zelk/core/string_util.h"

QString MaterialWidthCaption(int pixels, int dpi)
{
    if (dpi <= 0) return QString();
    const double mm = zelk::Pixel2Cm(pixels, dpi) * 10.0;
    return QString::fromStdString(zelk::DoubleToString(mm, 2)) + " mm";
}
