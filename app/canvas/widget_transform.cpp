/*
 * Builds the controls of both panels and turns what the user does with them into calls on the
 * active canvas window's floating transform. That transform is looked up afresh in each slot, so
 * no panel holds a pointer that a window switch or a finished transform would leave stale. Most
 * boxes listen to signals Qt sends only for user actions, so code may preset them without running
 * a slot; the mesh division boxes also react to changes made by code, and rely on it to correct
 * each other. OK goes through TransformCommands, Cancel to the window itself.
 */
#include "app/canvas/widget_transform.h"

#include "_vazav/document/floating_content.h"
#include "_vazav/heron/heron_canvas.h"
#include "app/canvas/transform_commands.h"
#include "app/canvas/widget_canvas.h"
#include "app/i18n/trans_rotate.h"
#include "app/i18n/trans_transform.h"
#include "app/shell/heron_qt.h"
#include "zelk/core/angle.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/vazav.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>

#include <cmath>

namespace {

QVBoxLayout* PanelLayout(QWidget* panel)
{
    auto* box = new QVBoxLayout(panel);
    box->setContentsMargins(2, 2, 2, 2);
    return box;
}

// The stretch goes in before any control, so it takes up the spare width on the left and the
// controls gather at the right edge. The row joins the panel's layout first, which then owns it.
QHBoxLayout* Row(QVBoxLayout* panel)
{
    auto* row = new QHBoxLayout();
    panel->addLayout(row);
    row->addStretch();
    return row;
}

// Adds the control at the end of the row, so the order of calls is the order on screen. With
// noFocus a click or Tab does not move the keyboard focus to the control, and keys keep going to
// the widget that had it. Returning W* lets the caller store the exact type.
template <class W>
W* Control(W* w, QHBoxLayout* row, bool noFocus, bool minWidth)
{
    if (noFocus) w->setFocusPolicy(Qt::NoFocus);
    if (minWidth) w->setMinimumWidth(zelk::CVazav::MagInt(10));
    row->addWidget(w);
    return w;
}

// The item order carries meaning: the index 0 to 2 is what the filter slots store and hand to
// SetPreviewFilter, so reordering the ids changes which filter a choice selects.
QComboBox* FilterCombo(QWidget* parent, QHBoxLayout* row)
{
    auto* box = Control(new QComboBox(parent), row, true, true);
    for (int id : {5, 6, 7}) box->addItem(Trans_StrTransform(id));
    return box;
}

// A QWidget subclass with its own paintEvent has to draw PE_Widget itself, or a style sheet's
// background and border do not appear on it.
void PaintBackground(QWidget* w)
{
    QStyleOption option;
    option.initFrom(w);
    QPainter painter(w);
    w->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, w);
}

// The active canvas window and its floating transform, or null for both.
zelk::CVazavViewFloating* Floating(WidgetCanvas** window = nullptr)
{
    // The window is stored even when it has no floating transform, so callers test the returned
    // pointer; when that is not null, the window is not null either.
    WidgetCanvas* w = TransformCommands::ActiveWindow();
    if (window) *window = w;
    return w ? TransformCommands::FloatingOf(w) : nullptr;
}

// A new interpolation for the floating content's preview, then the canvas redrawn.
void PreviewFilter(WidgetCanvas* w, int index)
{
    // Needs a window, which the filter slots ensure by testing Floating() first. The value from
    // BeginWaitCursor() must go back to the matching EndWaitCursor().
    const int cursor = zelk::BeginWaitCursor();
    TransformCommands::SetPreviewFilter(w, index);
    w->onResize();
    zelk::EndWaitCursor(cursor);
}

void CancelOn(WidgetCanvas* w)
{
    if (w) w->CancelTransform();
}

} // namespace

// ---- the rotate/zoom and free transform panel ----

WidgetTransform::WidgetTransform(QWidget* parent) : QWidget(parent)
{
    QVBoxLayout* box = PanelLayout(this);
    auto* description = new QLabel(Trans_StrTransform(0), this);
    description->setMinimumWidth(zelk::CVazav::MagInt(10));
    // The long hint wraps rather than running past a narrow canvas area.
    description->setWordWrap(true);
    box->addWidget(description);

    QHBoxLayout* options = Row(box);
    m_angle = Control(new QLabel(QStringLiteral("0 deg"), this), options, false, false);
    m_flip = Control(new QPushButton(Trans_StrTransform(14), this), options, true, true);
    m_anchor = Control(new QComboBox(this), options, true, true);
    for (int id : {15, 16}) m_anchor->addItem(Trans_StrTransform(id));
    m_persp = Control(new QCheckBox(Trans_StrTransform(4), this), options, true, true);
    m_persp->setChecked(true);
    m_filter = FilterCombo(this, options);

    QHBoxLayout* buttons = Row(box);
    m_cancel = Control(new QPushButton(Trans_StrTransform(2), this), buttons, true, false);
    m_ok = Control(new QPushButton(Trans_StrTransform(1), this), buttons, true, false);

    connect(m_flip, &QPushButton::clicked, this, &WidgetTransform::onFlip);
    connect(m_persp, &QCheckBox::clicked, this, [this]() { onPersp(); });
    connect(m_ok, &QPushButton::clicked, this, [this]() { onButtonOk(); });
    connect(m_cancel, &QPushButton::clicked, this, [this]() { onButtonCancel(); });
    connect(m_filter, QOverload<int>::of(&QComboBox::activated), this, &WidgetTransform::onFilterSelect);
    connect(m_anchor, QOverload<int>::of(&QComboBox::activated), this, &WidgetTransform::onAnchorSelect);
}

// For example, 270 degrees is above 180 and becomes -90, while exactly 180 stays. Only one full
// turn is subtracted, so the label's range holds for input above -180 and up to 540 degrees.
// Truncation shows 12.39 as 12.3 and -12.39 as -12.3.
QString WidgetTransform::Caption(double radians)
{
    double a = zelk::Deg(radians);
    if (a > 180.0) a -= 360.0;
    // A turn typed as 45.5 comes back a hair under it from radians; the nudge keeps
    // its tenth. Adding 0.0 turns a truncated -0 into 0.
    const double tenths = std::trunc(a * 10.0 + (a < 0 ? -1e-7 : 1e-7));
    a = tenths / 10.0 + 0.0;
    return QString::number(a, 'g', 6) + QStringLiteral(" ") + Trans_StrRotate(2);
}

void WidgetTransform::updateCaption()
{
    zelk::CVazavViewFloating* f = Floating();
    if (!f) return;
    m_angle->setText(f->TypeRotZoom() ? Caption(f->TransformRot()) : QString());
}

// The new state comes from the transform, not the button, which keeps none; a flip made elsewhere
// is therefore toggled correctly.
void WidgetTransform::onFlip(bool)
{
    WidgetCanvas* w = nullptr;
    zelk::CVazavViewFloating* f = Floating(&w);
    if (!f) return;
    f->SetTransformFlip(!f->TransformFlip());
    w->onResize();
}

void WidgetTransform::onPersp()
{
    WidgetCanvas* w = nullptr;
    zelk::CVazavViewFloating* f = Floating(&w);
    if (!f) return;
    f->SetPerspective(m_persp->isChecked());
    w->onResize();
}

// Item 0 turns the transform centre on and item 1 turns it off. The index is also kept in HQ(),
// outside the panel, but only when a floating transform exists.
void WidgetTransform::onAnchorSelect(int idx)
{
    zelk::CVazavViewFloating* f = Floating();
    if (!f) return;
    zelk::HQ()->m_transformAnchor = idx;
    f->SetTransformCenter(idx == 0);
}

// The choice is stored in a field separate from the mesh panel's m_meshFilter, so the two panels
// remember their filters independently.
void WidgetTransform::onFilterSelect(int idx)
{
    WidgetCanvas* w = nullptr;
    if (!Floating(&w)) return;
    zelk::HQ()->m_transformFilter = idx;
    PreviewFilter(w, idx);
}

void WidgetTransform::onButtonOk() { TransformCommands::Apply(); }

void WidgetTransform::onButtonCancel() { CancelOn(TransformCommands::ActiveWindow()); }

void WidgetTransform::paintEvent(QPaintEvent*) { PaintBackground(this); }

// ---- the mesh transform panel ----

WidgetTransformMesh::WidgetTransformMesh(QWidget* parent) : QWidget(parent)
{
    QVBoxLayout* box = PanelLayout(this);
    QHBoxLayout* options = Row(box);
    auto divisions = [&](int labelId) {
        Control(new QLabel(Trans_StrTransform(labelId), this), options, false, true);
        auto* combo = Control(new QComboBox(this), options, false, true);
        for (int i = 1; i <= DIVISIONS_MAX; ++i) combo->addItem(QString::number(i));
        combo->setMaxVisibleItems(20);
        // Index 3 is four divisions. It is set before the signals are connected below, so building
        // the panel does not try to resize a mesh.
        combo->setCurrentIndex(3);
        return combo;
    };
    m_cols = divisions(10);
    m_rows = divisions(11);
    m_filter = FilterCombo(this, options);
    // The switches take a row of their own: on one row with the boxes the panel is
    // wider than the canvas area of a 1280-pixel window.
    QHBoxLayout* switches = Row(box);
    m_symmX = Control(new QCheckBox(Trans_StrTransform(17), this), switches, false, false);
    m_symmY = Control(new QCheckBox(Trans_StrTransform(18), this), switches, false, false);
    m_lock = Control(new QCheckBox(Trans_StrTransform(19), this), switches, false, false);

    QHBoxLayout* buttons = Row(box);
    m_cancel = Control(new QPushButton(Trans_StrTransform(2), this), buttons, true, false);
    m_ok = Control(new QPushButton(Trans_StrTransform(1), this), buttons, true, false);

    // The division boxes use currentIndexChanged, which setCurrentIndex() also sends; onDivX and
    // onDivY depend on that. With activated, a box corrected by code would not run its own slot.
    connect(m_cols, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &WidgetTransformMesh::onDivX);
    connect(m_rows, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &WidgetTransformMesh::onDivY);
    connect(m_ok, &QPushButton::clicked, this, [this]() { onButtonOk(); });
    connect(m_cancel, &QPushButton::clicked, this, [this]() { onButtonCancel(); });
    connect(m_filter, QOverload<int>::of(&QComboBox::activated), this, &WidgetTransformMesh::onFilterSelect);
    connect(m_symmX, &QCheckBox::clicked, this, &WidgetTransformMesh::onCheckSymm);
    connect(m_symmY, &QCheckBox::clicked, this, &WidgetTransformMesh::onCheckSymm);
    connect(m_lock, &QCheckBox::clicked, this, &WidgetTransformMesh::onCheckLock);
}

void WidgetTransformMesh::resizeMesh()
{
    WidgetCanvas* w = nullptr;
    zelk::CVazavViewFloating* f = Floating(&w);
    if (!f) return;
    // Index i means i + 1 divisions, which need i + 2 points along the axis: the initial index 3
    // gives 4 divisions and 5 points.
    f->MeshResize(m_cols->currentIndex() + 2, m_rows->currentIndex() + 2);
    w->onResize();
}

// Choosing one column while there is one row moves the row box to index 1. That runs onDivY(1) at
// once, which sizes the mesh to 2 x 3 points, and the call at the end here then asks for the same
// size again.
void WidgetTransformMesh::onDivX(int index)
{
    if (!TransformCommands::ActiveWindow()) return;
    // One division on both axes is no mesh: the other axis takes two (its own
    // change signal resizes the mesh for that box).
    if (index == 0 && m_rows->currentIndex() == 0) m_rows->setCurrentIndex(1);
    resizeMesh();
}

// Mirrors onDivX. The two cannot call each other endlessly, because the correction sets index 1
// and only index 0 triggers one.
void WidgetTransformMesh::onDivY(int index)
{
    if (!TransformCommands::ActiveWindow()) return;
    if (index == 0 && m_cols->currentIndex() == 0) m_cols->setCurrentIndex(1);
    resizeMesh();
}

// Reads both boxes whichever was clicked. Code that presets the boxes must call this itself, since
// setChecked() does not send clicked.
void WidgetTransformMesh::applySymm()
{
    zelk::CVazavViewFloating* f = Floating();
    if (!f) return;
    f->SetMeshSymmX(m_symmX->isChecked());
    f->SetMeshSymmY(m_symmY->isChecked());
}

void WidgetTransformMesh::onCheckSymm(bool) { applySymm(); }

void WidgetTransformMesh::onCheckLock(bool b)
{
    if (zelk::CVazavViewFloating* f = Floating()) f->SetMeshLock(b);
}

void WidgetTransformMesh::onFilterSelect(int idx)
{
    WidgetCanvas* w = nullptr;
    if (!Floating(&w)) return;
    zelk::HQ()->m_meshFilter = idx;
    PreviewFilter(w, idx);
}

void WidgetTransformMesh::onButtonOk() { TransformCommands::Apply(); }

void WidgetTransformMesh::onButtonCancel() { CancelOn(TransformCommands::ActiveWindow()); }

void WidgetTransformMesh::paintEvent(QPaintEvent*) { PaintBackground(this); }
