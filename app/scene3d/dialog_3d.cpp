/*
 * Runs the editing window around one working copy of an object list and a scene. Mouse and wheel
 * events go from Widget3D to its CScene3DView, after which the view is repainted and the panel or
 * cursor brought in line. Object commands change the list and end in CommonRefresh, while the tool
 * actions set the view's mode. GetStyle has to load the copies before the window is used, and
 * SetStyle writes them out. The view's modified flag links these steps: showing the dialog clears
 * it, the object commands set it, and reject reads it.
 */
#include "app/scene3d/dialog_3d.h"

#include "_vazav/document/engine_settings.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/vector_object.h"
#include "app/i18n/trans_3d.h"
#include "app/scene3d/panel_3d.h"
#include "app/shell/man.h"
#include "zelk/blend/ui_mag.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/qt_image.h"
#include "zelk/core/qt_widgets.h"
#include "zelk/core/vazav.h"
#include "zelk/core/wait_cursor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

Dialog3D* gDialog3D = nullptr;
int gWheelDeltaSum3D = 0;

// hideEvent stores place and size here and showEvent reads them back; until gPosInit is true the
// 10 by 10 is not used.
int Dialog3D::gPosX = 0;
int Dialog3D::gPosY = 0;
int Dialog3D::gPosW = 10;
int Dialog3D::gPosH = 10;
bool Dialog3D::gPosInit = false;

namespace {

Dialog3D::TCanvasSampler& Sampler()
{
    static Dialog3D::TCanvasSampler sampler;
    return sampler;
}

Dialog3D::TCloseQuestion& CloseQuestion()
{
    static Dialog3D::TCloseQuestion question;
    return question;
}

bool IsStage(const zelk::CObject3D* o) { return o && o->IsStage(); }
bool IsCamera(const zelk::CObject3D* o) { return o && o->kind == zelk::Primitive3DCamera; }

void LoadLabel(const char* path, zelk::CImage32* image)
{
    // Laid on with opaque blue as the key colour: scaled without blending into it.
    if (zelk::GetQtResource(QString::fromLatin1(path), image)) zelk::ApplyUIMagKeyed(image);
}

QPoint Rounded(const QMouseEvent* event) { return event->localPos().toPoint(); }

// Null while the dialog is still being built, because Widget3D is made before the panel pointer is
// set, so callers must test it.
Widget3DPanel* Panel() { return gDialog3D ? gDialog3D->panel : nullptr; }

} // namespace

// ---- Widget3D ----

Widget3D::Widget3D(QWidget* parent) : QWidget(parent)
{
    // The scene is given the list's address and the view the scene's, so the scene is initialised
    // before the view is made, and all three stay members of this widget.
    scene.Initialize(&list);
    view = std::make_unique<zelk::CScene3DView>(&scene, zelk::CVazav::UIMag());
    LoadLabel(":/images/obj3d_x.png", &labelX);
    LoadLabel(":/images/obj3d_y.png", &labelY);
    LoadLabel(":/images/obj3d_z.png", &labelZ);
    scene.labelX = &labelX;
    scene.labelY = &labelY;
    scene.labelZ = &labelZ;
    setAttribute(Qt::WA_MouseTracking);
    setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
}

Widget3D::~Widget3D() = default;

void Widget3D::OnResize()
{
    // Besides real resizes, tool changes, the merge switch and the ground command use this as
    // their redraw, so with merge on each of them samples the canvas again.
    const bool merge = gDialog3D && gDialog3D->actMerge && gDialog3D->actMerge->isChecked();
    if (!merge) {
        view->background = nullptr;
    } else if (canvasRect.width != 0 && canvasRect.height != 0) {
        // background points at a member, so it stays valid between calls; a failed sampling sets
        // it to null rather than leaving the last picture. With merge on but an empty canvasRect
        // neither branch runs and the pointer keeps its value.
        zelk::NWaitCursor wait;
        const zelk::NRECT r = view->ImgRect(width(), height());
        view->background =
            Dialog3D::SampleCanvas(canvasRect, r, canvasBackground) ? &canvasBackground : nullptr;
    }
    view->OnResize(nullptr, width(), height());
    update();
}

void Widget3D::UpdateButtonRule()
{
    // For other kinds the button is left as it is, since switchPanel hides it there. The live
    // scene is compared with the stored camera, so this must run after the view has handled the
    // input.
    const zelk::CObject3D* o = Current();
    Widget3DPanel* panel = Panel();
    if (!IsCamera(o) || !panel) return;
    panel->prop->updateButton->setEnabled(!scene.IsSame(o->camera));
}

void Widget3D::updateCursor()
{
    // Later tests override earlier ones. With Move still checked and the camera tool on, the shape
    // goes from SizeAll, or Forbidden for a stage or camera, to a hand, closed while a button is
    // held.
    const zelk::CObject3D* o = Current();
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (gDialog3D) {
        if (gDialog3D->actMove->isChecked()) {
            shape = Qt::SizeAllCursor;
            if (IsStage(o) || IsCamera(o)) shape = Qt::ForbiddenCursor;
        }
        if (gDialog3D->actRotate->isChecked() && (IsStage(o) || IsCamera(o))) shape = Qt::ForbiddenCursor;
        if (gDialog3D->actCamera->isChecked()) shape = held ? Qt::ClosedHandCursor : Qt::OpenHandCursor;
    }
    setCursor(shape);
}

void Widget3D::mousePressEvent(QMouseEvent* event)
{
    held = true;
    const QPoint p = Rounded(event);
    // Any button but the right one counts as primary. The choice is kept so that the release can
    // report it to the view again.
    pressedButton = event->button() == Qt::RightButton ? zelk::ButtonSecondary : zelk::ButtonPrimary;
    view->OnMouseDown(nullptr, p.x(), p.y(), pressedButton);
    update();
    if (Widget3DPanel* panel = Panel()) {
        panel->list->update();
        panel->prop->applyProperty();
        panel->updateControl();
    }
    updateCursor();
}

void Widget3D::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = Rounded(event);
    view->OnMouseMove(nullptr, p.x(), p.y());
    update();
    UpdateButtonRule();
    updateCursor();
}

void Widget3D::mouseReleaseEvent(QMouseEvent* event)
{
    held = false;
    const QPoint p = Rounded(event);
    view->OnMouseUp(nullptr, p.x(), p.y(), pressedButton);
    update();
    updateCursor();
}

void Widget3D::wheelEvent(QWheelEvent* event)
{
    // Accepted before the tool is tested, so a wheel turn outside camera mode is swallowed here
    // instead of passing on to the parent.
    event->accept();
    if (!gDialog3D || !gDialog3D->actCamera->isChecked()) return;
    int d = event->angleDelta().y();
    const zelk::CVazavSystem* system = zelk::HM()->System();
    if (system && system->Wheel()) d = -d;
    // Wheels of fine steps add up to one notch; a notch zooms one step however far it
    // went, and what is left over is dropped.
    gWheelDeltaSum3D += d;
    // Three events of 50 give 50, 100 and 150: the third zooms one step and the sum returns to 0.
    // A turn back counts against the sum, so 90 followed by -60 leaves 30 and zooms nothing.
    if (std::abs(gWheelDeltaSum3D) >= 120) {
        onWheel(gWheelDeltaSum3D < 0);
        gWheelDeltaSum3D = 0;
    }
}

void Widget3D::onWheel(bool down)
{
    if (down)
        view->OnWheelDown(nullptr);
    else
        view->OnWheelUp(nullptr);
    update();
    UpdateButtonRule();
}

void Widget3D::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Other handlers pass the view a null painter and then call update(); the widget is painted
    // here, when Qt delivers the paint event.
    view->Display(&painter);
}

void Widget3D::resizeEvent(QResizeEvent*) { OnResize(); }

void Widget3D::CommonRefresh()
{
    view->UpdateView(nullptr);
    update();
    if (Widget3DPanel* panel = Panel()) {
        panel->list->update();
        panel->prop->applyProperty();
        panel->updateControl();
    }
    view->modified = true;
}

void Widget3D::AddNamed(zelk::CObject3D* (*add)(zelk::CObjects3DList*, zelk::TBpp32), zelk::TPrimitive3D kind,
                        const wchar_t* stem)
{
    // A failed add returns before the counter moves, so it uses up no number. The name follows the
    // counter and not the objects present: from a counter of 2 the next box is Box3, however many
    // boxes the list holds.
    zelk::CObject3D* o = add(&list, zelk::CObject3D::ColorDefault());
    if (!o) return;
    const int counter = ++list.counters[kind - 1];
    o->name = stem + std::to_wstring(counter);
    CommonRefresh();
}

void Widget3D::onAddBox() { AddNamed(&zelk::SceneAddBox, zelk::Primitive3DBox, L"Box"); }

void Widget3D::onAddPlane() { AddNamed(&zelk::SceneAddPlane, zelk::Primitive3DPlaneXZ, L"Plane"); }

void Widget3D::onAddCamera()
{
    zelk::CObject3D* o = list.Add();
    if (!o) return;
    o->SetCamera(&scene);
    const int counter = ++list.counters[zelk::Primitive3DCamera - 1];
    o->name = L"Camera" + std::to_wstring(counter);
    // Counted after the new object has become a camera, so 1 means it is the only one, and it
    // becomes the default.
    if (list.ObjectNum(zelk::Primitive3DCamera) == 1) o->camera.defaultCamera = true;
    CommonRefresh();
}

void Widget3D::onDuplicate()
{
    const zelk::CObject3D* o = Current();
    // Tests the same limits as updateControl, so the command keeps to them whatever state the
    // button is in.
    if (!o || o->IsStage() || list.Count() >= zelk::CObjects3DList::CAPACITY) return;
    int index = -1;
    zelk::CObject3D* copy = list.Duplicate(&index);
    if (!copy) return;
    // A copied camera is a camera of its own: named by the counter as a new one is, and
    // never a second default camera.
    if (copy->kind == zelk::Primitive3DCamera) {
        copy->camera.defaultCamera = false;
        copy->name = L"Camera" + std::to_wstring(++list.counters[zelk::Primitive3DCamera - 1]);
    }
    CommonRefresh();
}

void Widget3D::onDelete()
{
    const zelk::CObject3D* o = Current();
    if (!o || o->IsStage()) return;
    list.DeleteActive();
    CommonRefresh();
}

// ---- Dialog3D ----

Dialog3D::TCanvasSampler Dialog3D::SetCanvasSampler(TCanvasSampler sampler)
{
    // The old sampler goes back to the caller, who can install it again later. Moving from a
    // std::function leaves its content unspecified, so the next line assigns it at once.
    TCanvasSampler old = std::move(Sampler());
    Sampler() = std::move(sampler);
    return old;
}

bool Dialog3D::SampleCanvas(const zelk::NRECT& src, const zelk::NRECT& dst, zelk::CImage32& out)
{
    return Sampler() && Sampler()(src, dst, out);
}

Dialog3D::TCloseQuestion Dialog3D::SetCloseQuestion(TCloseQuestion question)
{
    TCloseQuestion old = std::move(CloseQuestion());
    CloseQuestion() = std::move(question);
    return old;
}

// Comparing with this matters when a second dialog has been built: its constructor took over the
// global, and the older one must not clear that entry.
Dialog3D::~Dialog3D()
{
    // Its panels, destroyed after this body, find no editor rather than a dying one.
    if (gDialog3D == this) gDialog3D = nullptr;
}

Dialog3D::Dialog3D(QWidget* parent) : QDialog(parent)
{
    // The panels reach the dialog through the global while they are built.
    gDialog3D = this;
    setWindowTitle(Trans_Str3D(0));
    zelk::RemoveQuestion(this);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setAttribute(Qt::WA_MouseTracking);
    setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);

    toolBar = new QToolBar(this);
    toolBar->setOrientation(Qt::Vertical);
    toolBar->setIconSize(QSize(zelk::CVazav::MagInt(20), zelk::CVazav::MagInt(20)));
    const auto make = [this](const char* icon, int text, bool checkable) {
        QAction* a = CreateAction(QString::fromLatin1(icon), Trans_Str3D(text), this, true);
        a->setCheckable(checkable);
        return a;
    };
    actCamera = make(":/images/3d_add_camera", 10, true);
    actSelect = make(":/images/3d_select", 11, true);
    actMove = make(":/images/3d_move", 12, true);
    actRotate = make(":/images/3d_rotate", 13, true);
    actMerge = make(":/images/3d_merge_canvas", 14, true);
    actGround = make(":/images/3d_ground", 16, false);
    actSelect->setChecked(true);
    // triggered fires for a user's click but not for setChecked, so SetTool and hideEvent can
    // change the checks without running these slots again.
    connect(actCamera, &QAction::triggered, this, &Dialog3D::onActionCamera);
    connect(actSelect, &QAction::triggered, this, &Dialog3D::onActionSelect);
    connect(actMove, &QAction::triggered, this, &Dialog3D::onActionMove);
    connect(actRotate, &QAction::triggered, this, &Dialog3D::onActionRotate);
    connect(actMerge, &QAction::triggered, this, &Dialog3D::onActionMerge);
    connect(actGround, &QAction::triggered, this, &Dialog3D::onActionGround);
    toolBar->addAction(actCamera);
    toolBar->addSeparator();
    toolBar->addAction(actSelect);
    toolBar->addAction(actMove);
    toolBar->addAction(actRotate);
    toolBar->addSeparator();
    toolBar->addAction(actMerge);
    toolBar->addAction(actGround);

    // The actions must exist before the view widget, whose handlers read them, and the widget
    // before the panel, whose Current() tests only the global and then goes through
    // gDialog3D->widget.
    widget = new Widget3D(this);
    caption = new QLabel(this);
    caption->setContentsMargins(4, 4, 4, 4);
    // A long help line is cut at the view's edge rather than widening the dialog, so
    // the size the user left it at comes back whatever the last tool's help was.
    caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    panel = new Widget3DPanel(this);
    connect(panel->okButton, &QPushButton::clicked, this, &Dialog3D::onButtonOk);

    auto* top = new QHBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    top->addWidget(toolBar, 1);
    auto* centre = new QVBoxLayout;
    centre->addWidget(widget, 99);
    centre->addWidget(caption, 1);
    top->addLayout(centre, 99);
    top->addWidget(panel, 50);
}

QSize Dialog3D::sizeHint() const { return QSize(zelk::CVazav::MagInt(700), zelk::CVazav::MagInt(400)); }

void Dialog3D::GetStyle(const zelk::CVazavVector* vector)
{
    if (!vector) return;
    widget->list.Copy(vector->Objects3D());
    widget->scene.Copy(&vector->Scene3D());
    const zelk::NRECT& r = vector->Rect();
    // The view works from an origin of 0, 0, while canvasRect keeps the place in the document for
    // sampling. A rectangle at 120, 80 of 300 by 200 gives a docRect of 0, 0, 300, 200. Both must
    // be set before OnResize.
    widget->view->docRect = zelk::NRECT(0, 0, r.width, r.height);
    widget->view->mode = zelk::CScene3DView::ModeSelect;
    widget->canvasRect = r;
    widget->OnResize();
    // The list model is pointed at the working copies themselves, so it follows later edits
    // without being loaded again.
    panel->list->model->list = &widget->list.items;
    panel->list->model->camera = &widget->scene;
    panel->prop->applyProperty();
}

void Dialog3D::SetStyle(zelk::CVazavVector* vector)
{
    // Without an object list in the target nothing is written, the scene included. AfterEdit runs
    // last, when both parts are in place.
    if (!vector || !vector->Objects3D()) return;
    vector->Objects3D()->Copy(&widget->list);
    vector->Scene3D().Copy(&widget->scene);
    vector->Objects3D()->AfterEdit();
}

void Dialog3D::updateCaption()
{
    const zelk::CObject3D* o = widget->Current();
    // 30 stays when no tool below applies. With Rotate on a camera object the number goes to 33,
    // then 35; if the camera tool is on too, 31 replaces it, so that test has to come last.
    int text = 30;
    const auto refuse = [&](int tool) {
        text = tool;
        if (IsStage(o)) text = 34;
        if (IsCamera(o)) text = 35;
    };
    if (actMove->isChecked()) refuse(32);
    if (actRotate->isChecked()) refuse(33);
    if (actCamera->isChecked()) text = 31;
    caption->setText(Trans_Str3D(text));
}

void Dialog3D::onButtonOk(bool) { accept(); }

// The three tools are disabled but keep their checks, which is how the earlier mode comes back:
// with Move checked, turning the camera on gives ModeSelect, and turning it off finds Move and
// gives ModeMove.
void Dialog3D::onActionCamera(bool checked)
{
    widget->view->cameraMode = checked;
    actSelect->setEnabled(!checked);
    actMove->setEnabled(!checked);
    actRotate->setEnabled(!checked);
    int mode = zelk::CScene3DView::ModeSelect;
    if (!checked) {
        if (actMove->isChecked()) mode = zelk::CScene3DView::ModeMove;
        if (actRotate->isChecked()) mode = zelk::CScene3DView::ModeRotate;
    }
    widget->view->mode = mode;
    widget->OnResize();
    updateCaption();
}

void Dialog3D::SetTool(QAction* tool, int mode)
{
    // The tools share no action group, so only one stays checked because of these lines. Clicking
    // the tool already checked would uncheck it; this checks it again.
    actSelect->setChecked(tool == actSelect);
    actMove->setChecked(tool == actMove);
    actRotate->setChecked(tool == actRotate);
    widget->view->mode = mode;
    widget->OnResize();
    updateCaption();
}

void Dialog3D::onActionSelect(bool) { SetTool(actSelect, zelk::CScene3DView::ModeSelect); }

void Dialog3D::onActionMove(bool) { SetTool(actMove, zelk::CScene3DView::ModeMove); }

void Dialog3D::onActionRotate(bool) { SetTool(actRotate, zelk::CScene3DView::ModeRotate); }

// Qt flips the check before it emits triggered, so OnResize already reads the new state.
void Dialog3D::onActionMerge(bool) { widget->OnResize(); }

void Dialog3D::onActionGround(bool)
{
    zelk::CObject3D* o = widget->Current();
    if (!o || o->IsStage()) return;
    o->SetBottom(0);
    widget->OnResize();
    widget->view->modified = true;
}

// Every way out but OK comes here: the close box (through QDialog's close event) and
// Escape alike ask before edits are dropped.
void Dialog3D::reject()
{
    if (widget->view->modified) {
        const bool close =
            CloseQuestion()
                ? CloseQuestion()(this)
                : QMessageBox::warning(this, QString(), Trans_Str3D(5), QMessageBox::Ok | QMessageBox::Cancel,
                                       QMessageBox::NoButton) != QMessageBox::Cancel;
        // Returning without the base call keeps the dialog visible, and QDialog's close event then
        // ignores the close.
        if (!close) return;
    }
    QDialog::reject();
}

void Dialog3D::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (gPosInit) {
        zelk::PlaceDialog(this, gPosX, gPosY);
        resize(gPosW, gPosH);
    } else {
        zelk::InitDialogPos(this, parentWidget() ? parentWidget() : QApplication::activeWindow());
    }
    updateCaption();
    gWheelDeltaSum3D = 0;
    // Cleared on showing, so loading the copies beforehand cannot raise the question in reject.
    widget->view->modified = false;
    panel->updateControl();
}

void Dialog3D::hideEvent(QHideEvent* event)
{
    zelk::KeepDialogPlace(this, gPosX, gPosY);
    gPosW = width();
    gPosH = height();
    gPosInit = true;
    // Runs after OK and cancel alike, so the next opening starts with the select tool. setChecked
    // does not run the tool slots, so enabling, mode and cameraMode are reset one by one. actMerge
    // is not touched and keeps its setting.
    actSelect->setEnabled(true);
    actMove->setEnabled(true);
    actRotate->setEnabled(true);
    actCamera->setChecked(false);
    actSelect->setChecked(true);
    actMove->setChecked(false);
    actRotate->setChecked(false);
    widget->view->mode = zelk::CScene3DView::ModeSelect;
    widget->view->cameraMode = false;
    // The view reads the space key's state; a key released while the dialog was gone
    // would otherwise stay held.
    zelk::KeyEventUp(zelk::CScene3DView::KeySpace);
    QDialog::hideEvent(event);
}

Dialog3D* OpenDialog3D()
{
    // The constructor stores the new dialog in gDialog3D, so the result of new is not needed.
    // Having no parent, it is not deleted by Qt along with another window.
    if (!gDialog3D) new Dialog3D(nullptr);
    return gDialog3D;
}
