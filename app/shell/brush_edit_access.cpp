/*
 * Keeps one maker, replaced by a later install, and calls it anew for each request.
 */
#include "app/shell/brush_edit_access.h"

#include <QtGlobal>

namespace {

TBrushEditMaker& Maker()
{
    // Built on first use, so even an install during static initialisation finds it ready.
    static TBrushEditMaker maker;
    return maker;
}

} // namespace

void InstallBrushEditMaker(TBrushEditMaker maker) { Maker() = std::move(maker); }

IBrushEditDialog* GetBrushEdit(QWidget* parent)
{
    if (!Maker()) {
        qWarning("The brush editor is used before it is installed");
        return nullptr;
    }
    return Maker()(parent);
}
