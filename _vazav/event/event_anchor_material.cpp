// The hit test of the current material's handles.
#include "_vazav/event/event_anchor.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/layer/layer.h"

#include <vector>

namespace zelk {

// The first handle in order within reach wins, not the nearest: the handles of a
// small material overlap, and a fixed order keeps the one dragged predictable.
int CVazavEventAnchor::OnMaterial(CVazavEvent* context, int x, int y)
{
    const CVazavEngine* core = context ? context->Core() : nullptr;
    const CVazavLayer* layer = core ? core->ActiveLayer() : nullptr;
    if (!layer) return -1;
    const CVazavLayerOverlay::TMaterialList& list = layer->Overlay().Materials();
    const CVazavLayerOverlayData* material = list.item(list.current());
    if (!material) return -1;
    double distance = 0;
    switch (material->Kind()) {
    case CVazavLayerOverlayData::KindImage:
    case CVazavLayerOverlayData::KindFrameRect: {
        const std::vector<CVector2<double>> handles = material->GetCoordinate8();
        for (size_t i = 0; i < handles.size(); ++i)
            if (NearToAnchor(context, x, y, handles[i].x, handles[i].y, distance)) return int(i);
        return -1;
    }
    case CVazavLayerOverlayData::KindFramePoly: {
        const std::vector<CVector2<double>>& points = material->Prop().m_points;
        const int n = int(points.size());
        for (int k = 0; k < n; ++k)
            if (NearToAnchor(context, x, y, points[size_t(k)].x, points[size_t(k)].y, distance)) return k;
        for (int k = 0; k < n; ++k) {
            const CVector2<double>& a = points[size_t(k)];
            const CVector2<double>& b = points[size_t((k + 1) % n)];
            if (NearToAnchor(context, x, y, (a.x + b.x) * 0.5, (a.y + b.y) * 0.5, distance)) return n + k;
        }
        return -1;
    }
    }
    return -1;
}

} // namespace zelk
