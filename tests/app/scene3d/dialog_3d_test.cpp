// The 3D layer editor on a canvas's 3D layer: the wheel's notch sums, the tools and
// their captions, the object commands and their names, the property editor's rows,
// the close question, renaming, and the layer dock's property command recording one
// undo step on OK and none on a close.
#include "_vazav/document/engine_settings.h"
#include "_vazav/edit/edit_layer_add.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_vector.h"
#include "_vazav/layer/vector_object.h"
#include "app/docks/layer_property.h"
#include "app/i18n/trans_3d.h"
#include "app/scene3d/dialog_3d.h"
#include "app/scene3d/panel_3d.h"
#include "tests/app/dialogs/hostile_numbers.h"
#include "tests/app/docks/layer_dock_test_util.h"
#include "zelk/core/libzelk_sys.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <string>
#include <vector>

using namespace layerdocktest;

namespace {

class Dialog3DTest : public LayerDockFixture {
protected:
    void SetUp() override
    {
        LayerDockFixture::SetUp();
        m_window = OpenCanvas();
        AddLayer(m_window, zelk::LayerAdd3D);
        m_index = E(m_window).ActiveIndex();
        m_previousQuestion = Dialog3D::SetCloseQuestion([this](QWidget*) {
            ++m_questions;
            return m_closeAnswer;
        });
        m_dialog = OpenDialog3D();
        m_dialog->resize(900, 500);
        m_dialog->GetStyle(Object());
        m_dialog->widget->resize(600, 400);
        m_dialog->widget->OnResize();
        zelk::KeyEventClear();
    }
    void TearDown() override
    {
        if (m_dialog->isVisible()) m_dialog->hide();
        Dialog3D::SetCloseQuestion(m_previousQuestion);
        zelk::HM()->System()->SetWheel(false);
        LayerDockFixture::TearDown();
    }

    const zelk::CVazavVector* Object() const { return E(m_window).LayerAt(m_index)->Vector().List().item(0); }
    Widget3D* W() { return m_dialog->widget; }
    Widget3DPanelProp* Prop() { return m_dialog->panel->prop; }
    void Wheel(int delta)
    {
        QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(W(), &event);
    }
    int Find(const std::wstring& name)
    {
        for (int i = 0; i < W()->list.Count(); ++i)
            if (W()->list.Item(i)->name == name) return i;
        return -1;
    }
    void Select(const std::wstring& name)
    {
        W()->list.SelectOne(Find(name));
        Prop()->applyProperty();
        m_dialog->panel->updateControl();
        m_dialog->updateCaption();
    }

    WidgetCanvas* m_window = nullptr;
    int m_index = -1;
    Dialog3D* m_dialog = nullptr;
    int m_questions = 0;
    bool m_closeAnswer = true;
    Dialog3D::TCloseQuestion m_previousQuestion;
};

TEST_F(Dialog3DTest, WheelNotchesAddUpOnlyInCameraMode)
{
    struct Row {
        std::vector<int> deltas;
        bool invert;
        double distanceChange; // from 600: one step is 20 nearer or farther
    } rows[] = {
        {{60}, false, 0},  {{60, 60}, false, -20}, {{60, -60}, false, 0}, {{360}, false, -20},
        {{119}, false, 0}, {{-120}, true, -20},    {{120}, true, 20},     {{360, 60, 60}, false, -20 - 15},
    };
    for (const Row& r : rows) {
        W()->scene.distance = 600;
        gWheelDeltaSum3D = 0;
        zelk::HM()->System()->SetWheel(r.invert);
        m_dialog->actCamera->setChecked(true);
        m_dialog->onActionCamera(true);
        for (int d : r.deltas) Wheel(-d);
        EXPECT_EQ(W()->scene.distance, 600 + r.distanceChange) << r.deltas.size() << " " << r.invert;
        // One event of 360 leaves nothing over.
        if (r.deltas == std::vector<int>{360}) {
            EXPECT_EQ(gWheelDeltaSum3D, 0);
        }
    }
    // Outside camera mode the wheel does nothing at all.
    zelk::HM()->System()->SetWheel(false);
    m_dialog->actCamera->setChecked(false);
    m_dialog->onActionCamera(false);
    gWheelDeltaSum3D = 0;
    W()->scene.distance = 600;
    Wheel(-240);
    EXPECT_EQ(W()->scene.distance, 600);
    EXPECT_EQ(gWheelDeltaSum3D, 0);
    // Each show starts from no sum.
    gWheelDeltaSum3D = 90;
    m_dialog->show();
    EXPECT_EQ(gWheelDeltaSum3D, 0);
}

TEST_F(Dialog3DTest, ToolsStayExclusiveAndCaptionsFollowTheCurrentObject)
{
    m_dialog->onActionMove(true);
    m_dialog->onActionMove(true);
    EXPECT_TRUE(m_dialog->actMove->isChecked());
    EXPECT_FALSE(m_dialog->actSelect->isChecked());
    EXPECT_EQ(W()->view->mode, zelk::CScene3DView::ModeMove);
    Select(L"Box1");
    EXPECT_EQ(m_dialog->caption->text(), Trans_Str3D(32));
    Select(L"Stage");
    EXPECT_EQ(m_dialog->caption->text(), Trans_Str3D(34));
    W()->onAddCamera();
    m_dialog->updateCaption();
    EXPECT_EQ(m_dialog->caption->text(), Trans_Str3D(35));

    m_dialog->onActionRotate(true);
    m_dialog->actCamera->setChecked(true);
    m_dialog->onActionCamera(true);
    EXPECT_EQ(m_dialog->caption->text(), Trans_Str3D(31));
    EXPECT_FALSE(m_dialog->actMove->isEnabled());
    EXPECT_EQ(W()->view->mode, zelk::CScene3DView::ModeSelect);
    m_dialog->actCamera->setChecked(false);
    m_dialog->onActionCamera(false);
    EXPECT_EQ(W()->view->mode, zelk::CScene3DView::ModeRotate);
    EXPECT_TRUE(m_dialog->actRotate->isEnabled());
}

TEST_F(Dialog3DTest, ObjectCommandsNameByCountersAndRefuseTheStage)
{
    W()->list.counters[zelk::Primitive3DBox - 1] = 3;
    W()->onAddBox();
    W()->onAddBox();
    EXPECT_NE(Find(L"Box4"), -1);
    EXPECT_NE(Find(L"Box5"), -1);
    EXPECT_EQ(W()->list.Active()->name, L"Box5");
    EXPECT_TRUE(W()->view->modified);
    W()->onAddPlane();
    EXPECT_EQ(W()->list.Active()->name, L"Plane" + std::to_wstring(W()->list.counters[2]));

    // The first camera becomes the default one, the second not.
    W()->onAddCamera();
    const int first = W()->list.Current();
    W()->onAddCamera();
    EXPECT_TRUE(W()->list.Item(first)->camera.defaultCamera);
    EXPECT_FALSE(W()->list.Active()->camera.defaultCamera);
    // A copy of either camera is a camera of its own, never a second default one.
    for (const int which : {first, W()->list.Current()}) {
        W()->list.SelectOne(which);
        W()->onDuplicate();
        const zelk::CObject3D* copy = W()->list.Active();
        EXPECT_FALSE(copy->camera.defaultCamera);
        EXPECT_EQ(copy->name, L"Camera" + std::to_wstring(W()->list.counters[zelk::Primitive3DCamera - 1]));
        EXPECT_EQ(Find(copy->name), W()->list.Current());
        int defaults = 0;
        for (int i = 0; i < W()->list.Count(); ++i) defaults += W()->list.Item(i)->camera.defaultCamera;
        EXPECT_EQ(defaults, 1);
    }

    // The stage is neither duplicated nor deleted, and its commands are disabled.
    Select(L"Stage");
    const int count = W()->list.Count();
    W()->onDuplicate();
    W()->onDelete();
    EXPECT_EQ(W()->list.Count(), count);
    EXPECT_FALSE(m_dialog->panel->actDuplicate->isEnabled());
    EXPECT_FALSE(m_dialog->panel->actDelete->isEnabled());

    // A full list takes nothing more and keeps its counters.
    Select(L"Box1");
    while (W()->list.Count() < zelk::CObjects3DList::CAPACITY) W()->list.Add();
    Select(L"Box1");
    const int boxes = W()->list.counters[1];
    W()->view->modified = false;
    W()->onAddBox();
    W()->onDuplicate();
    EXPECT_EQ(W()->list.Count(), zelk::CObjects3DList::CAPACITY);
    EXPECT_EQ(W()->list.counters[1], boxes);
    EXPECT_FALSE(W()->view->modified);
    EXPECT_FALSE(m_dialog->panel->actAddBox->isEnabled());
    EXPECT_FALSE(m_dialog->panel->actDuplicate->isEnabled());
    EXPECT_TRUE(m_dialog->panel->actDelete->isEnabled());
}

TEST_F(Dialog3DTest, PropertyEditorShowsAndEditsTheCurrentObject)
{
    Select(L"Box1");
    // A 100 cube: the long side is any side, so its division shows 1, disabled.
    EXPECT_FALSE(Prop()->divLong->isEnabled());
    EXPECT_EQ(Prop()->divLong->value(), 1);
    EXPECT_FALSE(Prop()->sizeEdit[1]->isHidden());
    Prop()->divLong->setEnabled(true);
    QLineEdit* y = Prop()->sizeEdit[1];
    y->selectAll();
    QTest::keyClicks(y, "50");
    EXPECT_EQ(W()->list.Active()->box.y, 50);
    EXPECT_TRUE(Prop()->divLong->isEnabled());
    Prop()->divLong->setValue(4);
    EXPECT_EQ(W()->list.Active()->divlong, 4);
    // Back into a cube: the stored long-side division becomes 1.
    y->selectAll();
    QTest::keyClicks(y, "100");
    EXPECT_EQ(W()->list.Active()->divlong, 1);
    // What is no finite number is no size.
    for (const char* text : {"abc", "inf", "nan", ""}) {
        y->selectAll();
        QTest::keyClick(y, Qt::Key_Delete);
        QTest::keyClicks(y, text);
        EXPECT_EQ(W()->list.Active()->box.y, 0) << text;
    }

    // The stage plane shows X and Z only.
    Select(L"Stage");
    EXPECT_FALSE(Prop()->sizeEdit[0]->isHidden());
    EXPECT_TRUE(Prop()->sizeEdit[1]->isHidden());
    EXPECT_FALSE(Prop()->sizeEdit[2]->isHidden());
    EXPECT_TRUE(Prop()->divLong->isEnabled());

    // A camera: the field of view, its default mark, and Update while the view differs.
    EXPECT_EQ(Prop()->fovValue->text(), QStringLiteral("90 ") + Trans_Str3D(7));
    W()->onAddCamera();
    EXPECT_TRUE(Prop()->divLong->isHidden());
    EXPECT_FALSE(Prop()->fovSlider->isHidden());
    EXPECT_EQ(Prop()->fovSlider->value(), 90);
    EXPECT_EQ(Prop()->fovValue->text(), QStringLiteral("90 deg"));
    EXPECT_TRUE(Prop()->defaultCamera->isChecked());
    EXPECT_FALSE(Prop()->defaultCamera->isEnabled());
    EXPECT_FALSE(Prop()->updateButton->isEnabled());
    W()->view->modified = false;
    Prop()->fovSlider->setValue(60);
    EXPECT_EQ(W()->scene.angle, 60);
    EXPECT_EQ(Prop()->fovValue->text(), QStringLiteral("60 deg"));
    EXPECT_TRUE(Prop()->updateButton->isEnabled());
    EXPECT_EQ(W()->list.Active()->camera.angle, 90);
    Prop()->updateButton->click();
    EXPECT_EQ(W()->list.Active()->camera.angle, 60);
    EXPECT_FALSE(Prop()->updateButton->isEnabled());
    EXPECT_FALSE(W()->view->modified) << "the slider and Update are no edit of the scene";
}

// A size typed with the desktop's decimal comma is the size meant: the comma once stood
// in the field and the box went flat, 0 cm on that side, without a word.
TEST_F(Dialog3DTest, ASizeTypedWithADecimalCommaIsThatSize)
{
    const hostile_numbers::TDecimalTyping cases[] = {
        {"2,5", "2.5", 2.5}, {"2.5", "2.5", 2.5}, {"0,75", "0.75", 0.75}, {"40", "40", 40}};
    Select(L"Box1");
    hostile_numbers::InEachDecimalMarkLocale(cases, [&](const hostile_numbers::TDecimalTyping& c) {
        QLineEdit* y = Prop()->sizeEdit[1];
        hostile_numbers::TypeInto(y, QString::fromLatin1(c.typed));
        EXPECT_EQ(y->text(), QString::fromLatin1(c.shown));
        EXPECT_DOUBLE_EQ(W()->list.Active()->box.y, c.read);
    });
}

TEST_F(Dialog3DTest, CloseAsksOnlyAfterEditsAndReopensWhereItWas)
{
    m_dialog->show();
    m_dialog->panel->prop->fovSlider->setValue(70);
    m_dialog->close();
    EXPECT_EQ(m_questions, 0);
    m_dialog->move(40, 30);
    m_dialog->resize(820, 470);
    m_dialog->show();
    W()->onAddBox();
    m_closeAnswer = false;
    m_dialog->close();
    EXPECT_EQ(m_questions, 1);
    EXPECT_TRUE(m_dialog->isVisible());
    m_dialog->onActionMove(true);
    m_dialog->actCamera->setChecked(true);
    m_dialog->onActionCamera(true);
    const QPoint at = m_dialog->pos();
    const QSize size = m_dialog->size();
    // Escape asks as the close box does, and a refusal keeps the edits.
    m_closeAnswer = false;
    QTest::keyClick(m_dialog, Qt::Key_Escape);
    EXPECT_EQ(m_questions, 2);
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_TRUE(W()->view->modified);
    m_closeAnswer = true;
    m_dialog->close();
    EXPECT_EQ(m_questions, 3);
    EXPECT_FALSE(m_dialog->isVisible());
    m_dialog->show();
    EXPECT_EQ(m_dialog->pos(), at);
    EXPECT_EQ(m_dialog->size(), size);
    EXPECT_TRUE(m_dialog->actSelect->isChecked());
    EXPECT_FALSE(m_dialog->actMove->isChecked());
    EXPECT_FALSE(m_dialog->actCamera->isChecked());
    EXPECT_FALSE(W()->view->cameraMode);
    EXPECT_EQ(W()->view->mode, zelk::CScene3DView::ModeSelect);
}

TEST_F(Dialog3DTest, RenameKeepsTheNameOnCancelAndTakesAnEmptyOne)
{
    m_dialog->show();
    Widget3DPanelList* list = m_dialog->panel->list;
    ASSERT_GE(list->height(), 40);
    QString offered;
    bool accept = false;
    QString answer;
    const auto previous = Widget3DPanelList::SetRenamer([&](QString* name) {
        offered = *name;
        *name = answer;
        return accept;
    });
    // The top row is the last object (Box1).
    QMouseEvent move(QEvent::MouseMove, QPointF(60, 20), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list, &move);
    QTest::mouseDClick(list, Qt::LeftButton, Qt::NoModifier, QPoint(60, 20));
    EXPECT_EQ(offered, QStringLiteral("Box1"));
    EXPECT_EQ(W()->list.Item(1)->name, L"Box1");
    accept = true;
    QTest::mouseDClick(list, Qt::LeftButton, Qt::NoModifier, QPoint(60, 20));
    EXPECT_EQ(W()->list.Item(1)->name, L"");
    EXPECT_FALSE(W()->view->modified);
    Widget3DPanelList::SetRenamer(previous);
}

TEST_F(Dialog3DTest, LayerPropertyCommandRecordsOneStepOnOkAndNoneOnClose)
{
    const zelk::CObjects3DList& doc = *Object()->Objects3D();
    const int count = doc.Count(), steps = Steps(m_window);
    const QStringList before = Describe(E(m_window));
    // Closed after an edit (the question answered yes): nothing applied.
    QTimer::singleShot(0, [this] {
        gDialog3D->widget->onAddBox();
        gDialog3D->close();
    });
    PropPopup(nullptr, m_index);
    EXPECT_EQ(Object()->Objects3D()->Count(), count);
    EXPECT_EQ(Steps(m_window), steps);

    // The document's counter is kept by a close; the boxes are named past it.
    EXPECT_EQ(Object()->Objects3D()->counters[zelk::Primitive3DBox - 1], 1);
    EXPECT_EQ(gDialog3D->widget->list.Active()->name, L"Box2");

    // OK: two boxes in one step; undo takes both back.
    QTimer::singleShot(0, [] {
        gDialog3D->widget->onAddBox();
        gDialog3D->widget->onAddBox();
        gDialog3D->panel->okButton->click();
    });
    PropPopup(nullptr, m_index);
    EXPECT_EQ(Object()->Objects3D()->Count(), count + 2);
    EXPECT_EQ(Object()->Objects3D()->counters[zelk::Primitive3DBox - 1], 3);
    EXPECT_EQ(Steps(m_window), steps + 1);
    ASSERT_TRUE(m_window->Canvas()->CanUndo());
    m_window->Canvas()->OnUndo();
    EXPECT_EQ(Object()->Objects3D()->Count(), count);
    EXPECT_EQ(Describe(E(m_window)), before);
}

} // namespace
