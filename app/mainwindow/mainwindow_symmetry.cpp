// The symmetry presets the brush bar's and the fill bar's "Symmetry" boxes choose from.
#include "app/mainwindow/mainwindow.h"

namespace {

using TSym = zelk::CVazavBrushSymmetry;

// Entries 0 .. 9: bilateral, vertical, then rotations by 2 .. 5, each plain and mirrored.
void FillLinesAndRotations(TSym* s)
{
    s[0].SetType(TSym::KIND_LINE);
    s[0].LineType() = 0;
    s[1].SetType(TSym::KIND_LINE);
    s[1].LineType() = 1;
    for (int n = 2; n <= 5; ++n)
        for (int mirror = 0; mirror < 2; ++mirror) {
            TSym& r = s[2 * (n - 1) + mirror];
            r.SetType(TSym::KIND_ROTATE);
            r.RotateType() = 0;
            r.RotateNum() = n;
            r.RotateMirror() = mirror == 1;
        }
}

} // namespace

void MainWindow::initSymmetry()
{
    FillLinesAndRotations(m_brushSymmetry);
    FillLinesAndRotations(m_shapeSymmetry);
    struct NTile {
        int n;
        bool halfDrop;
    };
    const NTile tiles[] = {{2, false}, {3, false}, {4, false}, {2, true}, {4, true}};
    for (int i = 0; i < 5; ++i) {
        TSym& t = m_brushSymmetry[10 + i];
        t.SetType(TSym::KIND_TILE);
        t.SetTileNum(tiles[i].n, tiles[i].n);
        t.SetHalfDrop(tiles[i].halfDrop);
    }
}
