// The ISO A and JIS B paper sizes, portrait, in centimetres.
#pragma once

namespace zelk {

enum TPaperSize : int {
    PaperA0 = 0, PaperA1, PaperA2, PaperA3, PaperA4, PaperA5, PaperA6, PaperA7, PaperA8,
    PaperB0 = 9, PaperB1, PaperB2, PaperB3, PaperB4, PaperB5, PaperB6, PaperB7, PaperB8,
};

// The size of a table entry; 10 x 10 for any value outside the table.
void GetPaperSizeCm(double& width, double& height, TPaperSize size);

} // namespace zelk
