/*
 * Forwards the transform commands to callbacks installed at run time and held in one shared
 * service. Where a callback is empty, the menu and cancel calls do nothing, while begin and apply
 * return false.
 */
#include "app/shell/heron_qt.h"
#include "zelk/core/installed_service.h"

namespace zelk {

namespace {

CInstalledService<HeronQt::NTransformEntries>& Entries()
{
    static CInstalledService<HeronQt::NTransformEntries> service("transform commands");
    return service;
}

} // namespace

void HeronQt::InstallTransformEntries(const NTransformEntries& entries) { Entries().Set(entries); }

void HeronQt::TransformMenu(int mode)
{
    if (auto menu = Entries().Get().menu) menu(mode);
}

bool HeronQt::BeginTransform(int mode)
{
    auto begin = Entries().Get().begin;
    return begin && begin(mode);
}

bool HeronQt::ApplyTransform()
{
    auto apply = Entries().Get().apply;
    return apply && apply();
}

void HeronQt::CancelTransform()
{
    if (auto cancel = Entries().Get().cancel) cancel();
}

} // namespace zelk
