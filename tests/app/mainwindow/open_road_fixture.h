// The main window the opening tests drive: shown, with a scratch folder, every box
// answered, and no recent lists before or after.
#pragma once

#include "tests/app/mainwindow/open_test_util.h"

namespace opentest {

struct OpenRoad : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<MainWindow> w;
    NMessages boxes;
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ClearRecent();
        w = std::make_unique<MainWindow>();
        w->resize(800, 600);
        w->show();
    }
    void TearDown() override
    {
        CloseAll(*w);
        w.reset();
        ClearRecent();
    }
    QString file(const QString& name) const { return dir.filePath(name); }
    size_t windows() const { return w->Children().size(); }
};

} // namespace opentest
