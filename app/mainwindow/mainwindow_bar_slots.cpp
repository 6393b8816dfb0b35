// The slots the option-bar controls reach. Their commands (value labels, paired
// controls, snap guides, selection operations, liquify modes, symmetry presets and
// the move, divide and gradient buttons) come with the command surface of the main
// window; until then a slot only copies the bars into the engine where that is the
// command's first step, and otherwise does nothing.
#include "app/mainwindow/mainwindow.h"

void MainWindow::onBarDotAlphaChange(int) {}
void MainWindow::onBarFillAlphaChange(int) {}
void MainWindow::onBarFillLassoAlphaChange(int) {}
void MainWindow::onBarBucketToleranceChange(int) {}
void MainWindow::onBarWandToleranceChange(int) {}
void MainWindow::onBarFillLassoToleranceChange(int) {}
void MainWindow::onBarLiquifyValueChange(int) {}
void MainWindow::onBarDotPxChange(int) { applyControl(); }
void MainWindow::onBarDotAAChange(bool) { applyControl(); }
void MainWindow::updateBrushPreview() { applyControl(); }
void MainWindow::onBarLiquifyValueReleased() {}
void MainWindow::onBarMoveEach(bool) {}
void MainWindow::onBarMoveDetermin() {}
void MainWindow::onBarMoveLeft(bool) {}
void MainWindow::onBarMoveUp(bool) {}
void MainWindow::onBarMoveDown(bool) {}
void MainWindow::onBarMoveRight(bool) {}
void MainWindow::onDivideButton() {}
void MainWindow::onGradFill(int) {}
void MainWindow::onSnapOff() {}
void MainWindow::onSnapParaButton() {}
void MainWindow::onSnapXY() {}
void MainWindow::onSnapFour() {}
void MainWindow::onSnapRadial() {}
void MainWindow::onSnapCircle() {}
void MainWindow::onSnapCurve() {}
void MainWindow::onSnap3D() {}
void MainWindow::onSnapGrid() {}
void MainWindow::onSnapSettingButton() {}
void MainWindow::onSelectNew() {}
void MainWindow::onSelectAdd() {}
void MainWindow::onSelectSub() {}
void MainWindow::onSelectAnd() {}
void MainWindow::onLiquify0() {}
void MainWindow::onLiquify1() {}
void MainWindow::onLiquify2() {}
void MainWindow::onLiquify3() {}
void MainWindow::onLiquify4() {}
void MainWindow::onLiquifyDone(bool) {}
void MainWindow::onBrushShape(bool) {}
void MainWindow::onDotShape(bool) {}
void MainWindow::onBrushTypeIndex(int) {}
void MainWindow::onDotTypeIndex(int) {}
void MainWindow::onBrushSymmetry(bool) {}
void MainWindow::onBrushSymmetryIndex(int) {}
void MainWindow::onShapeSymmetry(bool) {}
void MainWindow::onShapeSymmetryIndex(int) {}
