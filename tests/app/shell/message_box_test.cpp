// The real message box that ShowMessage shows when no test answers in its place: a
// text meant to be copied (a path, an address) can be selected.
#include "app/shell/message_box.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(MessageBoxText, AskedForItCanBeSelectedByMouseAndKeyboard)
{
    const TMessageBoxRunner previous = SetMessageBoxRunner({});
    NMessage m;
    m.icon = QMessageBox::Information;
    m.text = "It is here:\n\n/data/MistHeron/autosave_backup/";
    m.selectable = true;
    bool seen = false;
    Qt::TextInteractionFlags flags;
    QString text;
    // Read from inside the box's own loop, then closed as the user would.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        seen = true;
        for (QLabel* label : box->findChildren<QLabel*>())
            if (label->text() == m.text) {
                text = label->text();
                flags = label->textInteractionFlags();
            }
        box->done(QMessageBox::Ok);
    });
    ShowMessage(m);
    SetMessageBoxRunner(previous);
    ASSERT_TRUE(seen) << "no modal box";
    EXPECT_EQ(text, m.text);
    EXPECT_TRUE(flags & Qt::TextSelectableByMouse);
    EXPECT_TRUE(flags & Qt::TextSelectableByKeyboard);
}

} // namespace
