// The document size dialogs driven through their commands on the real main window: a
// canvas window of a chosen size and resolution holding one painted layer, and the
// dialog the command opens answered as a user would (fields typed, units chosen, OK or
// Cancel).
#pragma once

#include "_vazav/document/document_engine.h"
#include "_vazav/edit/edit_layer_add.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/undo.h"
#include "app/canvas/canvas_prompt.h"
#include "app/canvas/widget_canvas.h"
#include "app/canvas/widget_central.h"
#include "app/mainwindow/mainwindow.h"
#include "tests/app/dialogs/hostile_numbers.h"
#include "tests/app/mainwindow/command_fixture.h"
#include "tests/app/mainwindow/main_window_fixture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace size_test {

// A picture no resample or crop leaves alike: every pixel its own colour.
inline zelk::CImage32 Picture(int w, int h)
{
    zelk::CImage32 img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.PixelSet(x, y,
                         zelk::MakeBpp32(0xFF000000u | uint32_t((x * 7) & 0xFF) << 16 |
                                         uint32_t((y * 13) & 0xFF) << 8 | uint32_t((x ^ y) & 0xFF)));
    return img;
}

class SizeDialogFixture : public ::testing::Test {
protected:
    // A fresh window whose active canvas is w x h at dpi, with layers painted layers.
    void Open(int w, int h, int dpi, int layers = 1)
    {
        CloseAll();
        m_window = std::make_unique<NWindow>(1);
        m_window->w->resize(900, 700);
        m_window->w->show();
        m_canvas = new WidgetCanvas(nullptr, nullptr);
        ASSERT_TRUE(m_canvas->Initialize(w, h, dpi, zelk::Layer32Bpp));
        m_window->w->AfterInitChild(m_canvas, L"sizes");
        const zelk::CImage32 picture = Picture(w, h);
        for (int i = 0; i < layers; ++i)
            ASSERT_EQ(C().RunEdit([&](zelk::CVazavEditContext& e) {
                zelk::EventLayerAdd(e, const_cast<zelk::CImage32*>(&picture), 0, 0, "picture");
                if (zelk::CVazavLayer* l = e.Core()->LayerAt(e.Core()->ActiveIndex())) l->SetName(L"picture");
            }),
                      zelk::THeronGuard::Done);
        C().Data()->Undo()->Clear();
        QCoreApplication::processEvents();
        m_canvas->onResize();
    }
    void TearDown() override
    {
        CloseAll();
        SetCanvasPromptHook(nullptr);
    }
    void CloseAll()
    {
        if (!m_window) return;
        SetCanvasPromptHook([](const NCanvasPrompt& p) {
            return p.kind == NCanvasPrompt::Dialog ? int(QDialog::Rejected) : int(QMessageBox::No);
        });
        m_window->w->Central()->Area()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetCanvasPromptHook(nullptr);
        m_window.reset();
        m_canvas = nullptr;
    }

    zelk::HeronCanvas& C() const { return *m_canvas->Canvas(); }
    const zelk::CVazavEngine& Engine() const { return C().Engine(); }
    cmdfix::NDocSnapshot Snap() const { return cmdfix::Snapshot(Engine()); }
    int Steps() const
    {
        const zelk::CVazavUndo* u = C().Data()->Undo();
        return u->Count() + u->Undone();
    }
    void Undo() { C().OnUndo(); }
    void Redo() { C().OnRedo(); }
    MainWindow* W() const { return m_window->w.get(); }

    // The next dialog of class D that a command runs is shown, edited by edit and closed
    // with OK (accept) or Cancel.
    template <class D>
    void Answer(std::function<void(D&)> edit, bool accept)
    {
        SetCanvasPromptHook([edit, accept](const NCanvasPrompt& p) {
            auto* d = qobject_cast<D*>(p.dialog);
            EXPECT_NE(d, nullptr);
            if (!d) return int(QDialog::Rejected);
            d->show();
            if (edit) edit(*d);
            d->hide();
            return accept ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
    }

    std::unique_ptr<NWindow> m_window;
    WidgetCanvas* m_canvas = nullptr;
};

// As the user types into a field: the text replaced through the keyboard.
inline void Type(QLineEdit* field, const QString& text) { hostile_numbers::TypeInto(field, text); }
// As the user picks a unit from the list.
inline void Choose(QComboBox* units, int index) { units->setCurrentIndex(index); }

} // namespace size_test
