/*
 * Keeps the canvas window entry points in one function-local service object, built at first use,
 * so access does not depend on the order of static initialisation.
 */
#include "app/shell/canvas_window_access.h"

#include "zelk/core/installed_service.h"

namespace {

zelk::CInstalledService<NCanvasWindowAccess>& Service()
{
    static zelk::CInstalledService<NCanvasWindowAccess> service("canvas window access");
    return service;
}

} // namespace

void InstallCanvasWindowAccess(const NCanvasWindowAccess& access) { Service().Set(access); }

bool CanvasWindowAccessInstalled() { return Service().Installed(); }

NCanvasWindowAccess CanvasWindowAccess() { return Service().Get(); }
