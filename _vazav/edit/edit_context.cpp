/*
 * Keeps the one installed view service for the whole process; the setter replaces it, the getter
 * reads it.
 */
#include "_vazav/edit/edit_context.h"

#include "zelk/core/installed_service.h"

namespace zelk {

namespace {

CInstalledService<NEditViewService> g_viewService("edit view");

} // namespace

void SetEditViewService(const NEditViewService& service) { g_viewService.Set(service); }

NEditViewService EditViewService() { return g_viewService.Get(); }

} // namespace zelk
