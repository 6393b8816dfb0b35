// The document edits a finished polygon goes to: filling it, selecting it, or
// filling it through the brush. The edits live above the edit context, so the
// canvas installs them; an unset one leaves the document as it is.
#pragma once

#include "zelk/core/geometry.h"
#include "zelk/core/pixel.h"

#include <functional>
#include <vector>

namespace zelk {

struct NPolygonEdits {
    using TPoints = std::vector<CVector2<double>>;
    // Points in image pixels, the fill colour, its opacity (0 .. 255) and the
    // selection operation the held keys ask for.
    using TFill = std::function<void(const TPoints&, TBpp32 colour, int opacity, int selectOp)>;
    using TSelect = std::function<void(const TPoints&, int selectOp)>;
    // curve: the points are the controls of a curve, not corners.
    using TBrushFill = std::function<void(const TPoints&, bool option, bool curve)>;

    TFill fillPolygon, fillLine, fillFrame, fillLasso;
    TSelect selectPolygon, selectLasso;
    TBrushFill fillBrush;
};

} // namespace zelk
