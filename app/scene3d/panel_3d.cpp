/*
 * Shows the object that is current in the dialog's working list and lets the user change it.
 * Values travel two ways: applyProperty fills the fields from the object with updating set, and
 * the edit handlers read the fields back and redraw the view. Picking a row in the object list can
 * change the current object, so fields, buttons and caption are filled again after it. The tool
 * bar slots pass on to Widget3D, which changes the list and then refreshes this panel. The working
 * data belongs to the dialog and is reached through gDialog3D.
 */
#include "app/scene3d/panel_3d.h"

#include "app/i18n/trans_3d.h"
#include "app/scene3d/dialog_3d.h"
#include "app/shell/man.h"
#include "zelk/core/qt_widgets.h"
#include "zelk/core/vazav.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <string>

int Dialog3DProp::gPosX = 0;
int Dialog3DProp::gPosY = 0;
bool Dialog3DProp::gPosInit = false;

namespace {

// Null without a dialog or an active object; the edit handlers return on it.
zelk::CObject3D* Current() { return gDialog3D ? gDialog3D->widget->Current() : nullptr; }

Widget3DPanelList::TRenamer& Renamer()
{
    static Widget3DPanelList::TRenamer renamer;
    return renamer;
}

// A size typed into a field: what is no finite number is no size, so it reads as 0.
double SizeOf(const QLineEdit* edit)
{
    // textEdited runs on each keystroke, so half-typed text gets here: an empty field or a lone
    // minus fails to parse and gives 0. The word nan does parse, which is why isfinite is tested
    // as well. A negative number passes unchanged.
    bool ok = false;
    const double v = edit->text().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

// Six significant digits: 123.456789 shows as 123.457, and 100 as 100.
QString Number(double v) { return QString::number(v, 'g', 6); }

QPoint Rounded(const QMouseEvent* event) { return event->localPos().toPoint(); }

// The view redrawn without a painter and its widget repainted.
void RedrawView()
{
    if (!gDialog3D) return;
    gDialog3D->widget->view->UpdateView(nullptr);
    gDialog3D->widget->update();
}

} // namespace

// ---- property editor ----

Widget3DPanelProp::Widget3DPanelProp(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    layout = new QVBoxLayout(this);
    auto* blank = new QLabel(this);
    const char* axes[3] = {"X", "Y", "Z"};
    // Sizes are read in the classic form, so a typed decimal comma becomes the point.
    QValidator* number = zelk::NewNumberValidator(-HUGE_VAL, HUGE_VAL, 1000, this);
    for (int i = 0; i < 3; ++i) {
        axisLabel[i] = new QLabel(QString::fromLatin1(axes[i]), this);
        sizeEdit[i] = new QLineEdit(QStringLiteral("100"), this);
        sizeEdit[i]->setValidator(number);
        unitLabel[i] = new QLabel(QStringLiteral("cm"), this);
        auto* row = new QHBoxLayout;
        row->addWidget(axisLabel[i], 1);
        row->addWidget(sizeEdit[i], 2);
        row->addWidget(unitLabel[i], 1);
        layout->addLayout(row);
        // textEdited reports typing but not setText, so filling the size fields does not call the
        // handler.
        connect(sizeEdit[i], &QLineEdit::textEdited, this, &Widget3DPanelProp::onEditControl);
    }
    const auto divRow = [this](QLabel*& label, QSpinBox*& spin, int text) {
        label = new QLabel(Trans_Str3D(text), this);
        spin = new QSpinBox(this);
        // With a minimum of 1 no division count read from here can be 0. The range is set before
        // the connect below, so the step from the spin box's initial 0 to 1 calls no handler.
        spin->setRange(1, zelk::CScene3D::DIV_MAX);
        auto* row = new QHBoxLayout;
        row->addWidget(label, 2);
        row->addWidget(spin, 1);
        layout->addLayout(row);
        // valueChanged fires for setValue too, unlike textEdited, so this path depends on the
        // updating flag. The number is dropped because onEditControl reads the fields itself.
        connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int) { onEditControl(); });
    };
    divRow(divLongLabel, divLong, 1);
    divRow(divShortLabel, divShort, 2);

    fovLabel = new QLabel(Trans_Str3D(6), this);
    fovSlider = new QSlider(Qt::Horizontal, this);
    fovSlider->setRange(30, 135);
    fovValue = new QLabel(QStringLiteral("90 ") + Trans_Str3D(7), this);
    auto* fovRow = new QHBoxLayout;
    fovRow->addWidget(fovLabel, 1);
    fovRow->addWidget(fovSlider, 2);
    fovRow->addWidget(fovValue, 1);
    layout->addLayout(fovRow);
    connect(fovSlider, &QSlider::valueChanged, this, &Widget3DPanelProp::onSlider);

    defaultCamera = new QCheckBox(Trans_Str3D(3), this);
    updateButton = new QPushButton(Trans_Str3D(4), this);
    const auto centred = [this, blank](QWidget* w) {
        auto* row = new QHBoxLayout;
        row->addWidget(blank, 1);
        row->addWidget(w, 2);
        row->addWidget(blank, 1);
        layout->addLayout(row);
    };
    centred(defaultCamera);
    centred(updateButton);
    // clicked is not emitted by setChecked, so applyProperty can set the mark without calling
    // onCheck.
    connect(defaultCamera, &QCheckBox::clicked, this, &Widget3DPanelProp::onCheck);
    connect(updateButton, &QPushButton::clicked, this, &Widget3DPanelProp::onButton);
    layout->addStretch();
}

QSize Widget3DPanelProp::sizeHint() const
{
    return QSize(zelk::CVazav::MagInt(220), zelk::CVazav::MagInt(150));
}

void Widget3DPanelProp::switchPanel(zelk::TPrimitive3D kind)
{
    // applyProperty comes here on each refill, so an unchanged kind returns at once without hiding
    // and showing everything again. Otherwise all fields are hidden first and the kind shows its
    // own; a kind without a case shows none.
    if (kind == shownKind) return;
    shownKind = kind;
    QWidget* all[] = {axisLabel[0], sizeEdit[0], unitLabel[0], axisLabel[1], sizeEdit[1],   unitLabel[1],
                      axisLabel[2], sizeEdit[2], unitLabel[2], divLongLabel, divLong,       divShortLabel,
                      divShort,     fovLabel,    fovSlider,    fovValue,     defaultCamera, updateButton};
    for (QWidget* w : all) w->hide();
    const auto showAxis = [this](int i) {
        axisLabel[i]->show();
        sizeEdit[i]->show();
        unitLabel[i]->show();
    };
    const auto showDivisions = [this] {
        divLongLabel->show();
        divLong->show();
        divShortLabel->show();
        divShort->show();
    };
    switch (kind) {
    case zelk::Primitive3DCamera:
        fovLabel->show();
        fovSlider->show();
        fovValue->show();
        defaultCamera->show();
        updateButton->show();
        break;
    case zelk::Primitive3DBox:
        showAxis(0);
        showAxis(1);
        showAxis(2);
        showDivisions();
        break;
    // A plane has only X and Z sizes, so the Y row stays hidden and onEditControl does not read
    // it.
    case zelk::Primitive3DPlaneXZ:
        showAxis(0);
        showAxis(2);
        showDivisions();
        break;
    default: break;
    }
}

void Widget3DPanelProp::SquareRule(bool square)
{
    // With all sides equal the long division is locked at 1. setValue emits valueChanged if the
    // number changes, which stores the 1 through onEditControl unless updating is set. When the
    // sides differ again the field is enabled but stays at 1 until the user changes it.
    divLong->setEnabled(!square);
    if (square) divLong->setValue(1);
}

void Widget3DPanelProp::applyProperty()
{
    zelk::CObject3D* o = Current();
    if (!o) return;
    // Blocks the handlers while the fields are filled. Without it, setting divLong for a newly
    // picked box would run onEditControl while divShort still shows the previous object's number,
    // and store that number in the new box. There must be no return between here and the reset at
    // the end, or later edits would be ignored.
    updating = true;
    switchPanel(o->kind);
    if (o->kind == zelk::Primitive3DBox) {
        sizeEdit[0]->setText(Number(o->box.x));
        sizeEdit[1]->setText(Number(o->box.y));
        sizeEdit[2]->setText(Number(o->box.z));
        divLong->setValue(o->divlong);
        divShort->setValue(o->divshort);
        SquareRule(o->box.x == o->box.y && o->box.y == o->box.z);
    } else if (o->kind == zelk::Primitive3DPlaneXZ) {
        sizeEdit[0]->setText(Number(o->plane.x));
        sizeEdit[2]->setText(Number(o->plane.z));
        divLong->setValue(o->divlong);
        divShort->setValue(o->divshort);
        SquareRule(o->plane.x == o->plane.z);
    } else if (o->kind == zelk::Primitive3DCamera) {
        const double angle = o->camera.angle;
        // Converting a double outside int's range is undefined, so the angle is clamped first, and
        // the slider then limits it to 30 to 135. An angle of 1e12 becomes 1e9 and shows at 135,
        // 72.8 is cut to 72, and a NaN shows at 90. The label below takes the angle itself, so it
        // can differ from the slider.
        fovSlider->setValue(std::isfinite(angle) ? int(std::clamp(angle, -1e9, 1e9)) : 90);
        fovValue->setText(Number(angle) + QStringLiteral(" deg"));
        defaultCamera->setChecked(o->camera.defaultCamera);
        defaultCamera->setEnabled(!o->camera.defaultCamera);
        if (gDialog3D) gDialog3D->widget->UpdateButtonRule();
    }
    updating = false;
}

void Widget3DPanelProp::Refresh()
{
    RedrawView();
    if (gDialog3D) gDialog3D->panel->update();
}

void Widget3DPanelProp::onEditControl()
{
    // Filling the spin boxes from applyProperty lands here too and must not write back.
    if (updating) return;
    zelk::CObject3D* o = Current();
    if (!o) return;
    if (o->kind == zelk::Primitive3DBox) {
        o->box.x = SizeOf(sizeEdit[0]);
        o->box.y = SizeOf(sizeEdit[1]);
        o->box.z = SizeOf(sizeEdit[2]);
        // Take a box of 100 by 100 by 50 with a long division of 4. When Z becomes 100, 4 is
        // stored first, then SquareRule sets the spin box to 1 and this handler runs nested and
        // stores 1. In the nested call the value no longer changes, so it ends there, and the
        // outer call goes on without touching divlong again.
        o->divlong = divLong->value();
        o->divshort = divShort->value();
        // A cube's long side is any side: setting the box to 1 runs this handler again
        // through the spin box, which stores the 1.
        SquareRule(o->box.x == o->box.y && o->box.y == o->box.z);
        // Comes after all sizes and divisions are stored and before the view is redrawn below, so
        // both work from the finished values.
        o->Refresh();
    } else if (o->kind == zelk::Primitive3DPlaneXZ) {
        o->plane.x = SizeOf(sizeEdit[0]);
        o->plane.z = SizeOf(sizeEdit[2]);
        o->divlong = divLong->value();
        o->divshort = divShort->value();
        SquareRule(o->plane.x == o->plane.z);
        o->Refresh();
    }
    Refresh();
    if (gDialog3D) gDialog3D->widget->view->modified = true;
}

void Widget3DPanelProp::onSlider(int v)
{
    if (updating) return;
    zelk::CObject3D* o = Current();
    if (!o) return;
    if (o->kind == zelk::Primitive3DCamera && gDialog3D) {
        fovValue->setText(QString::number(v) + QStringLiteral(" deg"));
        // The slider turns the angle of the view's camera, not of the camera object. With 90
        // stored in the object, moving to 100 sets only scene.angle; the two now differ, so the
        // Update button is enabled, and onButton is what carries the 100 into the object.
        gDialog3D->widget->scene.angle = v;
        gDialog3D->widget->UpdateButtonRule();
    }
    Refresh();
}

void Widget3DPanelProp::onCheck(bool b)
{
    if (updating) return;
    zelk::CObject3D* o = Current();
    if (!o) return;
    if (o->kind == zelk::Primitive3DCamera && gDialog3D) {
        // Once checked it stays: checking another camera moves the mark there.
        defaultCamera->setEnabled(!b);
        zelk::CObjects3DList& list = gDialog3D->widget->list;
        // SetDefaultCamera takes an index, not the object, and gets -1 for an empty list.
        list.SetDefaultCamera(list.Count() > 0 ? list.Current() : -1);
    }
    Refresh();
}

void Widget3DPanelProp::onButton(bool)
{
    if (updating) return;
    zelk::CObject3D* o = Current();
    if (!o) return;
    if (o->kind == zelk::Primitive3DCamera && gDialog3D) {
        // Takes the aim, distance, rotation and angle of the live view into the camera object. r
        // is a reference, so the writes go straight into the object, and its defaultCamera mark is
        // left alone. UpdateButtonRule has to follow the copy, since it compares the two again to
        // set the button.
        const zelk::CCamera3D& c = gDialog3D->widget->scene;
        zelk::TPrimitive3DCamera& r = o->camera;
        r.ax = c.aim.x;
        r.ay = c.aim.y;
        r.az = c.aim.z;
        r.distance = c.distance;
        r.rx = c.rx;
        r.ry = c.ry;
        r.rz = c.rz;
        r.angle = c.angle;
        o->Refresh();
        gDialog3D->widget->UpdateButtonRule();
    }
    Refresh();
}

// ---- object list ----

Widget3DPanelList::TRenamer Widget3DPanelList::SetRenamer(TRenamer renamer)
{
    // Returns the renamer in force before, so a caller can put it back; installing an empty one
    // brings the name dialog back.
    TRenamer old = std::move(Renamer());
    Renamer() = std::move(renamer);
    return old;
}

Widget3DPanelList::Widget3DPanelList(QWidget* parent)
    : QWidget(parent), model(std::make_unique<zelk::CVazavViewList3D>())
{
    scrollBar = new QScrollBar(Qt::Vertical, this);
    scrollBar->setFocusPolicy(Qt::NoFocus);
    // The model's list and camera are set later, by Dialog3D::GetStyle.
    model->Initialize(scrollBar, 0);
    connect(scrollBar, &QScrollBar::valueChanged, this, &Widget3DPanelList::onScroll);
    setAttribute(Qt::WA_MouseTracking);
    setContentsMargins(0, 0, 0, 0);
}

void Widget3DPanelList::onScroll(int value)
{
    // The signal comes from this same bar, which already holds the value, so setting it again
    // emits nothing and cannot loop.
    scrollBar->setValue(value);
    update();
}

void Widget3DPanelList::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    model->UpdateView(&painter);
}

void Widget3DPanelList::resizeEvent(QResizeEvent*)
{
    // The bar is in no layout and is placed by hand at the right edge, and the model gets the
    // width that is left. At a width of 220 and a bar of 20, the bar starts at 200 and the rows
    // are 200 wide.
    const int bar = zelk::CVazav::MagInt(20);
    scrollBar->setGeometry(width() - bar, 0, bar, height());
    model->OnResize(width() - bar, height());
    update();
}

void Widget3DPanelList::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = Rounded(event);
    // The model takes the press first, because everything after it reads the object that is then
    // current: the view, the fields, the buttons and the caption. Whichever button was pressed, it
    // is passed on as the primary one.
    model->OnMouseDown(p.x(), p.y(), zelk::ButtonPrimary);
    update();
    RedrawView();
    if (gDialog3D) {
        gDialog3D->panel->prop->applyProperty();
        gDialog3D->panel->updateControl();
        gDialog3D->updateCaption();
    }
}

void Widget3DPanelList::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = Rounded(event);
    model->OnMouseUp(p.x(), p.y(), zelk::ButtonPrimary);
    update();
}

void Widget3DPanelList::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = Rounded(event);
    model->OnMouseMove(p.x(), p.y());
    update();
}

void Widget3DPanelList::leaveEvent(QEvent*)
{
    // No more moves arrive once the pointer has left, so the model is told of a point far outside
    // the rows instead of keeping the last one.
    model->OnMouseMove(99999, 99999);
    update();
}

// Accepted without scrolling, so the wheel does not pass on to the parent widget.
void Widget3DPanelList::wheelEvent(QWheelEvent* event) { event->accept(); }

void Widget3DPanelList::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint p = Rounded(event);
    // Qt sends the double click in place of the second press, so the model is asked for the row
    // here, and the press is handed to it at the end. A result of -1 means no row and ends the
    // handler without that press.
    const int i = model->OnDoubleClick();
    if (i == -1) return;
    if (model->list && model->list->item(i)) {
        zelk::CObject3D* o = model->list->item(i);
        QString name = QString::fromStdWString(o->name);
        bool accepted;
        if (Renamer()) {
            // The renamer edits the name in place through the pointer, and its result counts as OK
            // or Cancel.
            accepted = Renamer()(&name);
        } else {
            Dialog3DProp dialog(nullptr);
            dialog.setName(name);
            accepted = dialog.exec() == QDialog::Accepted;
            // The dialog object outlives exec(), so its text can still be read. It is read after a
            // cancel too, but reaches the object only when accepted, and an empty name is then
            // stored like any other.
            name = dialog.getName();
        }
        if (accepted) {
            o->name = name.toStdWString();
            update();
        }
    }
    model->OnMouseDown(p.x(), p.y(), zelk::ButtonPrimary);
}

// ---- panel ----

Widget3DPanel::Widget3DPanel(QWidget* parent) : QWidget(parent)
{
    prop = new Widget3DPanelProp(this);
    list = new Widget3DPanelList(this);
    toolBar = new QToolBar(this);
    toolBar->setIconSize(QSize(zelk::CVazav::MagInt(20), zelk::CVazav::MagInt(20)));
    const auto make = [this](const char* icon, int text, void (Widget3DPanel::*slot)(bool)) {
        QAction* a = CreateAction(QString::fromLatin1(icon), Trans_Str3D(text), this, true);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    actAddBox = make(":/images/3d_add_box", 20, &Widget3DPanel::onAddBox);
    actAddPlane = make(":/images/3d_add_plane", 21, &Widget3DPanel::onAddPlane);
    actAddCamera = make(":/images/3d_add_camera", 22, &Widget3DPanel::onAddCamera);
    actDuplicate = make(":/images/icon_copy", 24, &Widget3DPanel::onDuplicate);
    actDelete = make(":/images/icon_trash", 23, &Widget3DPanel::onDelete);
    toolBar->addAction(actAddBox);
    toolBar->addAction(actAddPlane);
    toolBar->addAction(actAddCamera);
    toolBar->addSeparator();
    toolBar->addAction(actDuplicate);
    toolBar->addSeparator();
    toolBar->addAction(actDelete);
    okButton = new QPushButton(QStringLiteral("Ok"), this);
    // Without keyboard focus the button cannot be pressed by the space key, whose state the view
    // reads. Its click is connected by Dialog3D.
    okButton->setFocusPolicy(Qt::NoFocus);

    setAttribute(Qt::WA_MouseTracking);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Ignored);
    setContentsMargins(0, 0, 0, 0);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(2, 2, 2, 2);
    box->setSpacing(0);
    box->addWidget(prop, 0);
    box->addWidget(list, 0);
    box->addWidget(toolBar, 0);
    box->addWidget(okButton, 0);
}

QSize Widget3DPanel::sizeHint() const { return QSize(zelk::CVazav::MagInt(220), zelk::CVazav::MagInt(200)); }

void Widget3DPanel::updateControl()
{
    const zelk::CObject3D* o = Current();
    // Without a current object the buttons keep their last state. A list at CAPACITY blocks the
    // three add buttons and Duplicate but not Delete, which is the way to make room; the stage can
    // be neither copied nor deleted.
    if (!o || !gDialog3D) return;
    const bool full = gDialog3D->widget->list.Count() >= zelk::CObjects3DList::CAPACITY;
    actAddBox->setEnabled(!full);
    actAddPlane->setEnabled(!full);
    actAddCamera->setEnabled(!full);
    actDuplicate->setEnabled(!full && !o->IsStage());
    actDelete->setEnabled(!o->IsStage());
}

void Widget3DPanel::onAddBox(bool)
{
    // This slot and the four after it only forward. The panel is brought up to date on the way
    // back, when CommonRefresh calls updateControl and refills the fields.
    if (gDialog3D) gDialog3D->widget->onAddBox();
}

void Widget3DPanel::onAddPlane(bool)
{
    if (gDialog3D) gDialog3D->widget->onAddPlane();
}

void Widget3DPanel::onAddCamera(bool)
{
    if (gDialog3D) gDialog3D->widget->onAddCamera();
}

void Widget3DPanel::onDuplicate(bool)
{
    if (gDialog3D) gDialog3D->widget->onDuplicate();
}

void Widget3DPanel::onDelete(bool)
{
    if (gDialog3D) gDialog3D->widget->onDelete();
}

// ---- name dialog ----

Dialog3DProp::Dialog3DProp(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(Trans_Str3D(40));
    zelk::RemoveQuestion(this);
    nameEdit = new QLineEdit(this);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(Trans_Str3D(41), this), 1);
    row->addWidget(nameEdit, 2);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons, 0);
    // exec() returns Accepted or Rejected through these two, and mouseDoubleClickEvent decides by
    // that whether to keep the name.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void Dialog3DProp::setName(const QString& name) { nameEdit->setText(name); }

QString Dialog3DProp::getName() const { return nameEdit->text(); }

void Dialog3DProp::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The first time there is no stored place, so the dialog is positioned by the window that is
    // active.
    if (gPosInit)
        zelk::PlaceDialog(this, gPosX, gPosY);
    else
        zelk::InitDialogPos(this, QApplication::activeWindow());
}

void Dialog3DProp::hideEvent(QHideEvent* event)
{
    // Hiding follows OK and Cancel alike, so the place is kept either way. Unlike Dialog3D, this
    // dialog stores no size. The values are static because each rename builds a new dialog.
    zelk::KeepDialogPlace(this, gPosX, gPosY);
    gPosInit = true;
    QDialog::hideEvent(event);
}
