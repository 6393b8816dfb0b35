// The depth test of the filters that have no 64-bit form.
#include "_vazav/heron/heron_filter.h"

#include "_vazav/heron/heron_filter_frame.h"

namespace zelk {

using namespace heron_filter;

bool HeronFilter::Has64Target(HeronCanvas* canvas, bool currentOnly)
{
    NDoc d;
    if (!Take(canvas, d)) return false;
    if (currentOnly) {
        const CVazavLayer* layer = LayerOf(d, d.core->ActiveIndex());
        return layer && layer->Is64Bpp();
    }
    for (int i : d.core->SelectedIndexBitmap())
        if (const CVazavLayer* layer = LayerOf(d, i); layer && layer->Is64Bpp()) return true;
    return false;
}

} // namespace zelk
