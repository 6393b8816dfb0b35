// The 3D layer editor: a modal dialog that edits copies of a 3D vector object's object
// list and scene in an interactive view, with a tool bar of view modes, a help
// caption and the object panel (properties, object list, add / duplicate / delete,
// OK). Nothing in the document changes until OK; the caller then records the undo
// step and writes the copies back with SetStyle.
//
// One dialog serves the whole run (OpenDialog3D); the panels reach it through
// gDialog3D. GUI thread only.
#pragma once

#include "zelk/core/button_type.h"
#include "zelk/core/image.h"
#include "zelk/core/image_view.h"
#include "zelk/core/rect.h"
#include "zelk/scene3d/objects3d_list.h"
#include "zelk/scene3d/scene3d.h"
#include "zelk/scene3d/scene3d_view.h"

#include <QDialog>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QToolBar;
class Widget3DPanel;

namespace zelk {
class CVazavVector;
}

class Widget3D : public QWidget {
    Q_OBJECT
public:
    explicit Widget3D(QWidget* parent = nullptr);
    ~Widget3D() override;

    zelk::TButtonType pressedButton = zelk::ButtonPrimary;
    zelk::CObjects3DList list;
    zelk::CScene3D scene;
    std::unique_ptr<zelk::CScene3DView> view;
    zelk::CImage32 labelX, labelY, labelZ;
    bool held = false;
    zelk::NRECT canvasRect;
    zelk::CImageView canvasBackground;

    // Samples or drops the canvas background, then resizes the view.
    void OnResize();
    void updateCursor();
    void onWheel(bool down);
    void onAddBox();
    void onAddPlane();
    void onAddCamera();
    void onDuplicate();
    void onDelete();
    // The current object of the working list; null without one.
    zelk::CObject3D* Current() const { return list.Active(); }
    // After a move, a zoom step and a property change: Update is offered exactly while
    // the view camera differs from the current camera object.
    void UpdateButtonRule();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // After each object command that changed the list.
    void CommonRefresh();
    void AddNamed(zelk::CObject3D* (*add)(zelk::CObjects3DList*, zelk::TBpp32), zelk::TPrimitive3D kind,
                  const wchar_t* stem);
};

class Dialog3D : public QDialog {
    Q_OBJECT
public:
    static int gPosX, gPosY, gPosW, gPosH;
    static bool gPosInit;

    // Where the composite canvas under a rectangle is sampled from: fills out, sized to
    // dst, by nearest sampling of src; false without a canvas.
    using TCanvasSampler =
        std::function<bool(const zelk::NRECT& src, const zelk::NRECT& dst, zelk::CImage32& out)>;
    static TCanvasSampler SetCanvasSampler(TCanvasSampler sampler);
    // The close question ("Close without applying updates?"); true to close. A test
    // answers in place of the user; empty restores the message box.
    using TCloseQuestion = std::function<bool(QWidget* parent)>;
    static TCloseQuestion SetCloseQuestion(TCloseQuestion question);

    explicit Dialog3D(QWidget* parent = nullptr);
    // Leaves the global empty when it held this editor.
    ~Dialog3D() override;

    QToolBar* toolBar = nullptr;
    Widget3D* widget = nullptr;
    Widget3DPanel* panel = nullptr;
    QLabel* caption = nullptr;
    QAction* actCamera = nullptr;
    QAction* actSelect = nullptr;
    QAction* actMove = nullptr;
    QAction* actRotate = nullptr;
    QAction* actMerge = nullptr;
    QAction* actGround = nullptr;

    // Loads the 3D object's list, scene and rectangle into the working copies.
    void GetStyle(const zelk::CVazavVector* vector);
    // Writes the working copies back into the 3D object.
    void SetStyle(zelk::CVazavVector* vector);
    void updateCaption();

    QSize sizeHint() const override;

    // Samples through the installed sampler; false without one.
    static bool SampleCanvas(const zelk::NRECT& src, const zelk::NRECT& dst, zelk::CImage32& out);

public slots:
    void onButtonOk(bool);
    void onActionCamera(bool checked);
    void onActionSelect(bool);
    void onActionMove(bool);
    void onActionRotate(bool);
    void onActionMerge(bool);
    void onActionGround(bool);

protected:
    void reject() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void SetTool(QAction* tool, int mode);
};

extern Dialog3D* gDialog3D;
extern int gWheelDeltaSum3D;

// The one editor of the run, made on first use.
Dialog3D* OpenDialog3D();
