// The right-hand side of the 3D layer editor: the property editor of the current
// object (box and plane sizes and divisions, a camera's field of view and default
// mark), the object list, the tool bar that adds, duplicates and deletes objects, and
// OK; and the small dialog that renames an object. The panels work on the editor's
// working copies and reach the editor through gDialog3D. GUI thread only.
#pragma once

#include "_vazav/panel/view_list3d.h"
#include "zelk/scene3d/object3d.h"

#include <QDialog>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QSlider;
class QSpinBox;
class QToolBar;
class QVBoxLayout;

class Widget3DPanelProp : public QWidget {
    Q_OBJECT
public:
    explicit Widget3DPanelProp(QWidget* parent = nullptr);

    bool updating = false;
    QVBoxLayout* layout = nullptr;
    QLabel* axisLabel[3] = {};
    QLineEdit* sizeEdit[3] = {};
    QLabel* unitLabel[3] = {};
    QLabel* divLongLabel = nullptr;
    QLabel* divShortLabel = nullptr;
    QSpinBox* divLong = nullptr;
    QSpinBox* divShort = nullptr;
    QLabel* fovLabel = nullptr;
    QSlider* fovSlider = nullptr;
    QLabel* fovValue = nullptr;
    QCheckBox* defaultCamera = nullptr;
    QPushButton* updateButton = nullptr;
    zelk::TPrimitive3D shownKind = zelk::Primitive3DNone;

    QSize sizeHint() const override;
    // Shows the current object's properties; nothing without one.
    void applyProperty();
    // Shows the controls of one kind of object.
    void switchPanel(zelk::TPrimitive3D kind);

public slots:
    void onEditControl();
    void onSlider(int v);
    void onCheck(bool b);
    void onButton(bool);

private:
    // The view redrawn, then the view widget and this panel repainted.
    void Refresh();
    // The long-side division is meaningless on a square face: shown as 1, disabled.
    void SquareRule(bool square);
};

class Widget3DPanelList : public QWidget {
    Q_OBJECT
public:
    explicit Widget3DPanelList(QWidget* parent = nullptr);

    std::unique_ptr<zelk::CVazavViewList3D> model;
    QScrollBar* scrollBar = nullptr;

    // The name dialog's answer in place of the user (a test's); empty restores exec.
    using TRenamer = std::function<bool(QString* name)>;
    static TRenamer SetRenamer(TRenamer renamer);

public slots:
    void onScroll(int value);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

class Widget3DPanel : public QWidget {
    Q_OBJECT
public:
    explicit Widget3DPanel(QWidget* parent = nullptr);

    Widget3DPanelProp* prop = nullptr;
    Widget3DPanelList* list = nullptr;
    QToolBar* toolBar = nullptr;
    QAction* actAddBox = nullptr;
    QAction* actAddPlane = nullptr;
    QAction* actAddCamera = nullptr;
    QAction* actDuplicate = nullptr;
    QAction* actDelete = nullptr;
    QPushButton* okButton = nullptr;

    QSize sizeHint() const override;
    // Enables the commands the current object allows.
    void updateControl();

public slots:
    void onAddBox(bool);
    void onAddPlane(bool);
    void onAddCamera(bool);
    void onDuplicate(bool);
    void onDelete(bool);
};

class Dialog3DProp : public QDialog {
    Q_OBJECT
public:
    static int gPosX, gPosY;
    static bool gPosInit;

    explicit Dialog3DProp(QWidget* parent = nullptr);
    QLineEdit* nameEdit = nullptr;

    QSize sizeHint() const override { return QSize(1, 1); }
    void setName(const QString& name);
    QString getName() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};
