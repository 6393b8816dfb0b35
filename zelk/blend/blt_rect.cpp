#include "zelk/blend/blt_rect.h"

namespace zelk {

// Every pair the program blits between is compiled here once; the header's extern
// declarations keep other files from compiling them again.
#define ZELK_BLT_RECT_DEFINE(D, S)                                                              \
    template bool BltRect<D, S>(CBltInfo<D::PixelType>*, D&, int, int, S&, int, int, int, int,  \
                                const CBltRectMask*);
ZELK_BLT_RECT_PAIRS(ZELK_BLT_RECT_DEFINE, blt_rect_detail)
#undef ZELK_BLT_RECT_DEFINE

} // namespace zelk
