// A picture drawn into the view image about a point of it: the source's point
// (pivot x, pivot y) lands on (x, y), the picture scaled by scale and turned by
// R(angle) = (cos, -sin; sin, cos) acting on the offset from that point (y down, so a
// positive angle turns clockwise on screen). The pinch previews place the canvas
// picture and the window's last picture with it while two fingers move.
//
// mirror is for a picture that was itself rendered mirrored left to right (the
// canvas of a mirrored view): the pivot counts from the source's right edge, so the
// source point (w - pivot x, pivot y) lands on (x, y), and the turn becomes
// R(-angle), which is the turn a mirrored view makes of the same rotation. The
// picture is not flipped again.
//
// Drawn as one four-corner cell by the texture mapper with the info's sampling,
// wrap and opacity and no mask; pixels outside the mapped quadrilateral stay.
#pragma once

#include "zelk/blend/texmap.h"

namespace zelk {

class CImageView;

// The cell TexmapAt draws: the source corners (0, 0), (w, 0), (w, h), (0, h) in that
// order with the destination points described above.
CTexmapVertex TexmapAtCell(double x, double y, double angle, double scale, bool mirror, int w, int h,
                           double pivotX, double pivotY);

// False, drawing nothing, without an info, destination or source; true otherwise.
bool TexmapAt(const CTexmapInfo* info, CImageView* dst, double x, double y, double angle, double scale,
              bool mirror, const CImage32* src, double pivotX, double pivotY);

} // namespace zelk
