/*
 * Publishes the imaging table through one atomic pointer, and answers readers with an all-null
 * table until one is installed.
 */
#include "zelk/core/image_service.h"

#include "zelk/core/installed_service.h"

namespace zelk {

namespace {

CServiceMark g_imagingMark("imaging");

} // namespace

namespace detail {

std::atomic<const NImagingService*> g_imagingService{nullptr};

const NImagingService& MissingImagingService()
{
    g_imagingMark.Check();
    static const NImagingService none;
    return none;
}

} // namespace detail

void SetImagingService(const NImagingService* service)
{
    if (!service) return;
    // Pairs with the acquire load in ImagingService, so a worker that sees the pointer also sees
    // the entries written before this call.
    detail::g_imagingService.store(service, std::memory_order_release);
    g_imagingMark.Mark();
}

} // namespace zelk
