// The width and height fields of a new-canvas page with their unit boxes, and what the
// page stores beside them: each side's pixels and the unit its text is written in
// (which always equals its unit box's index). Side 0 is the width, side 1 the height.
#pragma once

#include <QString>

class QComboBox;
class QLineEdit;
class QWidget;

class CCanvasSides {
public:
    enum TSide : int { Width = 0, Height = 1 };

    // Makes the two fields (with their first texts) and the two unit boxes, owned by
    // page: the fields take the number validator and no input-method composition.
    void Build(QWidget* page, const QString& width, const QString& height);

    QLineEdit* Edit(int side) const { return m_edit[side]; }
    QComboBox* UnitBox(int side) const { return m_unitBox[side]; }
    int Px(int side) const { return m_px[side]; }
    int StoredUnit(int side) const { return m_unit[side]; }
    int BoxUnit(int side) const;

    // Pixels stored and written as an integer, whatever the unit.
    void SetPx(int side, int px);
    // Pixels and unit stored as they are; the unit box follows without a signal.
    void SetStored(int side, int px, int unit);
    // A unit the user chose: the text rewritten from the stored pixels when it differs.
    void UnitChosen(int side, int unit, int dpi);
    // UnitChosen, then the box shows the unit.
    void SetUnit(int side, int unit, int dpi);
    // The side's text read into its stored pixels.
    void Reread(int side, int dpi);
    // A remembered text shown in the side's unit. It is read into the stored pixels unless
    // it is just what they are written as (a length cut to two decimals does not give its
    // pixels back), so that a damaged or hand-edited pixel value cannot make another size
    // than the one shown.
    void RestoreText(int side, const QString& text, int dpi);
    // Width and height change places: texts, unit boxes, pixels and units.
    void Exchange();

private:
    QLineEdit* m_edit[2] = {};
    QComboBox* m_unitBox[2] = {};
    int m_px[2] = {1600, 1200};
    int m_unit[2] = {0, 0};
};
