// The cursor numbers the canvas answers and the canvas window turns into cursors.
// The numbers are a contract with the window: never renumber them. A front end may
// draw its own cursors for the numbers the window shows as the arrow.
#pragma once

namespace zelk::cursor {

constexpr int Arrow = 0;
constexpr int Forbidden = 1;
constexpr int Busy = 2;
constexpr int Eraser = 3;
constexpr int Move = 4;
constexpr int Rotate = 5;
constexpr int TextBeam = 6;
constexpr int Divide = 7;
constexpr int Bucket = 8;
constexpr int Spoit = 9;
constexpr int Ruler = 10;
constexpr int Gradient = 11;
constexpr int Cross = 12;
constexpr int Brush = 13;
constexpr int BrushStraight = 14;
constexpr int BrushSnap = 15;
constexpr int BrushDisabled = 16;
constexpr int HandOpen = 17;
constexpr int HandRotate = 18;
constexpr int ZoomIn = 19;
constexpr int ZoomOut = 20;
// Each select shape has four numbers in a row: new, add, subtract, intersect.
constexpr int SelectRect = 21;
constexpr int SelectMove = 22;
constexpr int SelectWand = 26;
constexpr int SelectLasso = 30;
constexpr int SelectPolygon = 34;
constexpr int SelectEllipse = 38;
constexpr int Stamp = 42;
constexpr int StampGet = 43;
constexpr int Pattern = 44;
constexpr int MoveMany = 45;
constexpr int MoveSelect = 46;
constexpr int MoveSelectCopy = 47;
constexpr int Path = 48;
constexpr int Resize = 49;
constexpr int PathAdd = 50;
constexpr int PathSub = 51;
constexpr int PathWidth = 52;
constexpr int ResizeX = 53;
constexpr int ResizeY = 54;
constexpr int ResizeVertex = 55;
constexpr int PathInsert = 56;
constexpr int PathDelete = 57;
constexpr int LayerPick = 58;

} // namespace zelk::cursor
