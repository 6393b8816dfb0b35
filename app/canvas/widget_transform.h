// The two option panels of a running transform of the selected content, shown below
// the canvas tabs: WidgetTransform for the rotate/zoom and the four-corner transforms,
// WidgetTransformMesh for the mesh transform. The central area makes both, hidden;
// starting a transform fills and shows one, committing or cancelling hides both.
// Their controls set options of the active canvas window's floating transform, and
// their OK and Cancel buttons end it. Every slot does nothing without an active
// canvas window. GUI thread only.
#pragma once

#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class WidgetCanvas;

namespace zelk {
class CVazavViewFloating;
}

class WidgetTransform : public QWidget {
    Q_OBJECT

public:
    explicit WidgetTransform(QWidget* parent = nullptr);

    QLabel* AngleLabel() const { return m_angle; }
    QPushButton* FlipButton() const { return m_flip; }
    QComboBox* AnchorBox() const { return m_anchor; }
    QCheckBox* PerspectiveBox() const { return m_persp; }
    QComboBox* FilterBox() const { return m_filter; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

    // The angle label from the active canvas's floating transform: the turn of a
    // rotate/zoom transform, empty for the other kinds.
    void updateCaption();
    // A turn in radians as the label shows it: in degrees within (-180, 180],
    // truncated toward zero to a tenth, then the unit.
    static QString Caption(double radians);

public slots:
    void onFlip(bool);
    void onPersp();
    void onButtonOk();
    void onButtonCancel();
    void onFilterSelect(int idx);
    void onAnchorSelect(int idx);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QLabel* m_angle = nullptr;
    QPushButton* m_flip = nullptr;
    QComboBox* m_anchor = nullptr;
    QCheckBox* m_persp = nullptr;
    QComboBox* m_filter = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_ok = nullptr;
};

class WidgetTransformMesh : public QWidget {
    Q_OBJECT

public:
    // Items of the column and row boxes: item i is i + 1 divisions.
    static constexpr int DIVISIONS_MAX = 12;

    explicit WidgetTransformMesh(QWidget* parent = nullptr);

    QComboBox* ColumnBox() const { return m_cols; }
    QComboBox* RowBox() const { return m_rows; }
    QComboBox* FilterBox() const { return m_filter; }
    QCheckBox* SymmetryXBox() const { return m_symmX; }
    QCheckBox* SymmetryYBox() const { return m_symmY; }
    QCheckBox* LockBox() const { return m_lock; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

    // Both symmetry boxes into the floating transform.
    void applySymm();

public slots:
    void onDivX(int index);
    void onDivY(int index);
    void onButtonOk();
    void onButtonCancel();
    void onFilterSelect(int idx);
    void onCheckSymm(bool b);
    void onCheckLock(bool b);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    // The mesh follows both boxes: (columns + 1) x (rows + 1) points.
    void resizeMesh();

    QComboBox* m_cols = nullptr;
    QComboBox* m_rows = nullptr;
    QComboBox* m_filter = nullptr;
    QCheckBox* m_symmX = nullptr;
    QCheckBox* m_symmY = nullptr;
    QCheckBox* m_lock = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_ok = nullptr;
};
