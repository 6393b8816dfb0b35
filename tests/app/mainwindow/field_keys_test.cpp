// The keys typed in the fields of the docks and bars of the real main window, shown and
// active offscreen on a 400 x 300 picture: Return and Escape end a field's edit and hand
// the keys back without touching an open transform, which the same keys on the canvas
// apply and cancel; Up, Down and Tab are the field's, and elsewhere the window's View >
// Flip and Window > Show/Hide; a Space that a number field cannot take is the canvas's
// pan key.
#include "_vazav/document/floating_content.h"
#include "_vazav/document/tool.h"
#include "_vazav/event/key_state.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/undo.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_info.h"
#include "app/canvas/widget_canvas.h"
#include "app/canvas/widget_central.h"
#include "app/canvas/widget_transform.h"
#include "app/docks/widget_brush_control.h"
#include "app/docks/widget_color.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/menu_rule_sources.h"
#include "app/mainwindow/option_bars.h"
#include "app/shell/window_state_manager.h"
#include "tests/app/mainwindow/command_fixture.h"
#include "tests/app/mainwindow/main_window_fixture.h"
#include "tests/app/mainwindow/open_test_util.h"
#include "zelk/core/image.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/pixel.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

constexpr int kWidth = 400, kHeight = 300;

zelk::CImage32 Picture()
{
    zelk::CImage32 img(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const bool block = x >= 100 && x < 250 && y >= 80 && y < 200;
            img.PixelSet(x, y, zelk::MakeBpp32(block ? 0xFFE01010u : 0xFFFFFFFFu));
        }
    return img;
}

class FieldKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_window = std::make_unique<NWindow>(1);
        W()->resize(1400, 900);
        W()->show();
        QApplication::setActiveWindow(W());
        ASSERT_TRUE(QTest::qWaitForWindowActive(W()));
        if (const WindowStateManager* state = W()->findChild<WindowStateManager*>()) {
            ASSERT_TRUE(cmdfix::WaitFor([state] { return !state->Restoring(); }))
                << "the window never settled";
        }
        m_canvas = new WidgetCanvas(nullptr, nullptr);
        zelk::CImage32 picture = Picture();
        ASSERT_TRUE(m_canvas->Initialize(&picture));
        W()->AfterInitChild(m_canvas, L"picture");
        ASSERT_EQ(W()->AC(), m_canvas);
        // The window ends any transform on a canvas it sees become active.
        QElapsedTimer settle;
        settle.start();
        cmdfix::WaitFor([&] { return settle.elapsed() > 400; });
        W()->onSelectAll();
    }
    void TearDown() override
    {
        if (m_canvas) m_canvas->CancelTransform();
        zelk::HM()->Tool()->SetBrushPen();
        W()->applyControl();
        opentest::NMessages boxes;
        boxes.answer = QMessageBox::No;
        opentest::CloseAll(*W());
        m_window.reset();
    }

    MainWindow* W() const { return m_window->w.get(); }
    const zelk::CVazavViewFloating& Floating() const { return *m_canvas->Canvas()->View()->Floating(); }
    int Steps() const { return m_canvas->Canvas()->Data()->Undo()->Count(); }

    QLineEdit* SizeField() const
    {
        return static_cast<WidgetBrushControl*>(W()->DockContent(TMenuPanel::BrushControl))->SizeEdit();
    }
    QLineEdit* RedField() const { return W()->ColorDock()->Info()->RGBCode()->m_red; }
    QSpinBox* KerningBox() const
    {
        W()->setDivTool();
        return W()->Bars().divide.kerning;
    }
    QSpinBox* KerningBoxAt2() const
    {
        QSpinBox* box = KerningBox();
        box->setValue(2);
        return box;
    }

    // The field takes the keyboard focus, as a click gives it, with its text selected.
    static void Focus(QWidget* field)
    {
        field->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(field->hasFocus());
        if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
        if (auto* box = qobject_cast<QAbstractSpinBox*>(field)) box->selectAll();
    }
    // A key goes where the keyboard focus is, as a user's does: to the window when no
    // widget has it.
    void Type(Qt::Key key) const
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : W();
        QTest::keyClick(target, key);
    }
    void TypeDigits(const char* digits) const
    {
        for (const char* d = digits; *d; ++d) Type(Qt::Key(Qt::Key_0 + (*d - '0')));
    }

    std::unique_ptr<NWindow> m_window;
    WidgetCanvas* m_canvas = nullptr;
};

// A number typed in a dock or bar field and confirmed with Return, or the field left with
// Escape, while a free transform is open: the field keeps the number and gives the keys
// back, and the transform stays open with its panel, the picture as it was, until the
// same key on the canvas applies or cancels it.
TEST_F(FieldKeys, ReturnAndEscapeInAFieldEndItsEditAndLeaveTheOpenTransformToTheCanvas)
{
    struct NRow {
        const char* name;
        std::function<QWidget*()> field;
        Qt::Key key;
    };
    const NRow rows[] = {
        {"Brush Control size, Return", [this] { return SizeField(); }, Qt::Key_Return},
        {"Brush Control size, Escape", [this] { return SizeField(); }, Qt::Key_Escape},
        {"Color R, Enter", [this] { return RedField(); }, Qt::Key_Enter},
        {"Color R, Escape", [this] { return RedField(); }, Qt::Key_Escape},
        {"frame divide kerning, Return", [this] { return KerningBox(); }, Qt::Key_Return},
        {"frame divide kerning, Escape", [this] { return KerningBox(); }, Qt::Key_Escape},
    };
    for (const NRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Before the transform opens: a change of tool would end it.
        QWidget* field = row.field();
        W()->onSelectTransformFree();
        ASSERT_TRUE(Floating().TransformMode());
        const zelk::CVector2<double> corner = Floating().FreeV(2);
        m_canvas->Canvas()->View()->Floating()->SetFreeV(2, corner.x - 40, corner.y - 30);
        const int steps = Steps();

        ASSERT_NO_FATAL_FAILURE(Focus(field));
        TypeDigits("12");
        Type(row.key);
        EXPECT_FALSE(field->hasFocus());
        const auto* edit = qobject_cast<QLineEdit*>(field);
        if (edit) EXPECT_EQ(edit->text(), QString("12"));
        if (const auto* box = qobject_cast<QSpinBox*>(field)) EXPECT_EQ(box->value(), 12);
        EXPECT_TRUE(Floating().TransformMode()) << "the field's key ended the transform";
        EXPECT_FALSE(W()->Central()->Transform()->isHidden());
        EXPECT_EQ(Steps(), steps);

        // The keys are the canvas's again: the same key now applies or cancels.
        Type(row.key);
        EXPECT_FALSE(Floating().TransformMode());
        EXPECT_EQ(Steps(), row.key == Qt::Key_Escape ? steps : steps + 1);
        m_canvas->CancelTransform();
    }
}

// Up and Down typed in a dock or bar field move within it or step its number, and Tab
// goes on to the next field: the view stays as it is and every dock stays shown. With
// no field in the focus the same keys are the window's: Down flips the view, Up sets it
// straight, Tab hides every dock and shows them again.
TEST_F(FieldKeys, UpDownAndTabInAFieldAreTheFieldsAndElsewhereTheWindowsCommands)
{
    const auto staysInTheField = [](QWidget* field) { EXPECT_TRUE(field->hasFocus()); };
    const auto goesOn = [](QWidget* field) {
        EXPECT_FALSE(field->hasFocus());
        EXPECT_NE(QApplication::focusWidget(), nullptr);
    };
    const auto kerningIs = [](int value) {
        return [value](QWidget* field) { EXPECT_EQ(static_cast<QSpinBox*>(field)->value(), value); };
    };
    struct NRow {
        const char* name;
        // Null: the focus is nowhere in particular and the window takes the keys.
        std::function<QWidget*()> field;
        Qt::Key key;
        bool flipped, docksShown;
        std::function<void(QWidget*)> check;
    };
    const NRow rows[] = {
        {"Color R, Down", [this] { return RedField(); }, Qt::Key_Down, false, true, staysInTheField},
        {"Color R, Up", [this] { return RedField(); }, Qt::Key_Up, false, true, staysInTheField},
        {"Color R, Tab", [this] { return RedField(); }, Qt::Key_Tab, false, true,
         [this](QWidget*) { EXPECT_TRUE(W()->ColorDock()->Info()->RGBCode()->m_green->hasFocus()); }},
        {"Brush Control size, Down", [this] { return SizeField(); }, Qt::Key_Down, false, true,
         staysInTheField},
        {"Brush Control size, Tab", [this] { return SizeField(); }, Qt::Key_Tab, false, true, goesOn},
        {"frame divide kerning, Up", [this] { return KerningBoxAt2(); }, Qt::Key_Up, false, true,
         kerningIs(3)},
        {"frame divide kerning, Down", [this] { return KerningBoxAt2(); }, Qt::Key_Down, false, true,
         kerningIs(1)},
        {"frame divide kerning, Tab", [this] { return KerningBoxAt2(); }, Qt::Key_Tab, false, true, goesOn},
        {"window, Down", nullptr, Qt::Key_Down, true, true, nullptr},
        {"window, Up", nullptr, Qt::Key_Up, false, true, nullptr},
        {"window, Tab", nullptr, Qt::Key_Tab, false, false, nullptr},
        {"window, Tab again", nullptr, Qt::Key_Tab, false, true, nullptr},
    };
    const zelk::CVazavViewInfo& view = *m_canvas->Canvas()->View()->Info();
    ASSERT_FALSE(view.UseMirror());
    QDockWidget* colorDock = W()->Dock(TMenuPanel::Color);
    ASSERT_TRUE(colorDock->isVisible());
    for (const NRow& row : rows) {
        SCOPED_TRACE(row.name);
        if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
        QWidget* field = row.field ? row.field() : nullptr;
        if (field) ASSERT_NO_FATAL_FAILURE(Focus(field));
        const auto* edit = qobject_cast<QLineEdit*>(field);
        const QString text = edit ? edit->text() : QString();
        Type(row.key);
        EXPECT_EQ(view.UseMirror(), row.flipped);
        EXPECT_EQ(colorDock->isVisible(), row.docksShown);
        if (row.check) row.check(field);
        if (edit) EXPECT_EQ(edit->text(), text);
    }
}

// Space typed while a number field of a dock or bar has the focus: the field cannot take
// it, so its edit ends and the Space is the canvas's pan key, held until its release
// wherever the release arrives. A field that takes text keeps its Space.
TEST_F(FieldKeys, SpaceInANumberFieldIsThePanKeyAndInATextFieldItsOwn)
{
    auto* text = new QLineEdit(W()->Dock(TMenuPanel::Color)->widget());
    text->show();
    struct NRow {
        const char* name;
        std::function<QWidget*()> field;
        bool pans;
    };
    const NRow rows[] = {
        {"Brush Control size", [this] { return SizeField(); }, true},
        {"Color R", [this] { return RedField(); }, true},
        {"frame divide kerning", [this] { return KerningBox(); }, true},
        {"a text field", [text] { return text; }, false},
    };
    for (const NRow& row : rows) {
        for (const bool releaseInAField : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (releaseInAField ? ", released in a field" : ""));
            if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
            QWidget* field = row.field();
            ASSERT_NO_FATAL_FAILURE(Focus(field));
            text->setText("ab");
            text->setCursorPosition(1);
            const auto* edit = qobject_cast<QLineEdit*>(field);
            const QString before = edit ? edit->text() : QString();
            QTest::keyPress(field, Qt::Key_Space);
            EXPECT_EQ(zelk::IsKeydown(zelk::key::Space), row.pans);
            EXPECT_EQ(field->hasFocus(), !row.pans);
            if (edit) EXPECT_EQ(edit->text(), row.pans ? before : QString("a b"));
            // The focus may have gone to another field meanwhile: the release still ends the pan.
            if (releaseInAField) ASSERT_NO_FATAL_FAILURE(Focus(RedField()));
            QTest::keyRelease(QApplication::focusWidget() ? QApplication::focusWidget() : W(), Qt::Key_Space);
            EXPECT_FALSE(zelk::IsKeydown(zelk::key::Space));
            zelk::KeyEventClear();
        }
    }
}

// A Space pressed while a floating dock is the active window, in a number field or with
// the focus nowhere in it, is the canvas's pan key; the click on the canvas that makes
// the main window active keeps it held until its release. The keyboard going to another
// program forgets it.
TEST_F(FieldKeys, SpaceHeldInAFloatingDockPansAcrossTheClickOnTheCanvas)
{
    QDockWidget* dock = W()->Dock(TMenuPanel::BrushControl);
    dock->setFloating(true);
    dock->show();
    struct NRow {
        const char* name;
        std::function<QWidget*()> focus; // null: the dock itself
    };
    const NRow rows[] = {
        {"the focus nowhere in the dock", nullptr},
        {"the size field", [this] { return SizeField(); }},
    };
    for (const NRow& row : rows) {
        SCOPED_TRACE(row.name);
        zelk::KeyEventClear();
        QApplication::setActiveWindow(dock);
        ASSERT_TRUE(QTest::qWaitForWindowActive(dock));
        if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
        if (row.focus) ASSERT_NO_FATAL_FAILURE(Focus(row.focus()));
        QTest::keyPress(QApplication::focusWidget() ? QApplication::focusWidget() : dock, Qt::Key_Space);
        EXPECT_TRUE(zelk::IsKeydown(zelk::key::Space));
        QApplication::setActiveWindow(W());
        ASSERT_TRUE(QTest::qWaitForWindowActive(W()));
        EXPECT_TRUE(zelk::IsKeydown(zelk::key::Space)) << "the click on the canvas forgot the Space";
        QTest::keyRelease(QApplication::focusWidget() ? QApplication::focusWidget() : W(), Qt::Key_Space);
        EXPECT_FALSE(zelk::IsKeydown(zelk::key::Space));
    }
    QTest::keyPress(W(), Qt::Key_Space);
    ASSERT_TRUE(zelk::IsKeydown(zelk::key::Space));
    QApplication::setActiveWindow(nullptr);
    EXPECT_FALSE(zelk::IsKeydown(zelk::key::Space)) << "a Space released in another program stayed held";
    dock->setFloating(false);
    QApplication::setActiveWindow(W());
}

// A key held when a menu opens and let go while it is open reaches the menu, not the
// window: the window must still learn of the release, or the canvas pans at the next
// drag and the layer list takes the next click as a Shift click.
TEST_F(FieldKeys, KeyLetGoWhileAMenuIsOpenIsNoLongerHeld)
{
    QMenu context(W()->Dock(TMenuPanel::Layer)->widget());
    context.addAction("entry");
    struct NRow {
        const char* name;
        std::function<QMenu*()> menu;
        Qt::Key key;
        int held;
    };
    const NRow rows[] = {
        {"a dock's context menu, Space", [&] { return &context; }, Qt::Key_Space, zelk::key::Space},
        {"a dock's context menu, Shift", [&] { return &context; }, Qt::Key_Shift, zelk::key::Shift},
        {"the menu bar's Layer menu, Space", [this] { return W()->findChild<QMenu*>("menu_Layer"); },
         Qt::Key_Space, zelk::key::Space},
    };
    for (const NRow& row : rows) {
        SCOPED_TRACE(row.name);
        zelk::KeyEventClear();
        if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
        QTest::keyPress(W(), row.key);
        ASSERT_TRUE(zelk::IsKeydown(row.held));
        QMenu* menu = row.menu();
        ASSERT_NE(menu, nullptr);
        menu->popup(W()->mapToGlobal(QPoint(600, 400)));
        ASSERT_TRUE(cmdfix::WaitFor([menu] { return QApplication::activePopupWidget() == menu; }));
        QTest::keyRelease(menu, row.key);
        menu->close();
        EXPECT_FALSE(zelk::IsKeydown(row.held));
    }
}

} // namespace
