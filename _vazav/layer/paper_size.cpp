#include "_vazav/layer/paper_size.h"

namespace zelk {

namespace {

struct NPaperMm {
    int width, height;
};

// Millimetres as the two standards give them, A0 ... A8 then B0 ... B8.
constexpr NPaperMm PAPER_MM[] = {
    {841, 1189}, {594, 841}, {420, 594}, {297, 420}, {210, 297},
    {148, 210},  {105, 148}, {74, 105},  {52, 74},
    {1030, 1456}, {728, 1030}, {515, 728}, {364, 515}, {257, 364},
    {182, 257},   {128, 182},  {91, 128},  {64, 91},
};

} // namespace

void GetPaperSizeCm(double& width, double& height, TPaperSize size)
{
    const int i = int(size);
    if (i < 0 || i >= int(sizeof(PAPER_MM) / sizeof(PAPER_MM[0]))) {
        width = height = 10.0;
        return;
    }
    width = PAPER_MM[i].width / 10.0;
    height = PAPER_MM[i].height / 10.0;
}

} // namespace zelk
