// The Qt helper's view of the canvas windows in a real multi-document area: the list in
// creation order, the window numbers of a document shown in several windows, and the
// already-open check by file name. The canvas windows are small widgets holding real
// canvases, reached through the same installed access the program's canvas window uses.
#include "_vazav/document/document_engine.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "app/shell/canvas_window_access.h"
#include "app/shell/heron_qt.h"

#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>

namespace zelk {
namespace {

// Stands in for the canvas window. WidgetCanvas is only a handle here: the access
// turns these widgets into that pointer type and back.
class NTestCanvasWidget : public QWidget {
public:
    explicit NTestCanvasWidget(std::unique_ptr<HeronCanvas> c) : canvas(std::move(c)) {}
    std::unique_ptr<HeronCanvas> canvas;
};

WidgetCanvas* AsWindow(NTestCanvasWidget* w) { return reinterpret_cast<WidgetCanvas*>(w); }
NTestCanvasWidget* AsTest(WidgetCanvas* c) { return reinterpret_cast<NTestCanvasWidget*>(c); }

NCanvasWindowAccess TestAccess()
{
    NCanvasWindowAccess access;
    access.window = [](QWidget* w) { return AsWindow(dynamic_cast<NTestCanvasWidget*>(w)); };
    access.canvas = [](WidgetCanvas* c) { return AsTest(c)->canvas.get(); };
    access.widget = [](WidgetCanvas* c) { return static_cast<QWidget*>(AsTest(c)); };
    return access;
}

class HeronQtCanvasList : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (CanvasWindowAccessInstalled())
            previous = std::make_unique<NCanvasWindowAccess>(CanvasWindowAccess());
        InstallCanvasWindowAccess(TestAccess());
        area = std::make_unique<QMdiArea>();
        hq.SetCentralArea(area.get());
    }
    void TearDown() override
    {
        area.reset();
        if (previous) InstallCanvasWindowAccess(*previous);
    }
    // A canvas window on a new document named file, or on data's document.
    NTestCanvasWidget* Add(const QString& file, HeronData* data = nullptr)
    {
        auto canvas =
            data ? std::make_unique<HeronCanvas>(&manager, data) : std::make_unique<HeronCanvas>(&manager);
        EXPECT_NE(canvas->Data(), nullptr);
        if (!data) canvas->Core()->SetFileName(file.toStdWString());
        auto* w = new NTestCanvasWidget(std::move(canvas));
        subs.push_back(area->addSubWindow(w));
        return w;
    }
    std::vector<WidgetCanvas*> Windows(std::initializer_list<NTestCanvasWidget*> ws)
    {
        std::vector<WidgetCanvas*> list;
        for (NTestCanvasWidget* w : ws) list.push_back(AsWindow(w));
        return list;
    }

    std::unique_ptr<NCanvasWindowAccess> previous;
    HeronManager manager;
    std::unique_ptr<QMdiArea> area;
    std::vector<QMdiSubWindow*> subs;
    HeronQt hq;
};

TEST_F(HeronQtCanvasList, EmptyAreaAndOtherWindowsHoldNoCanvas)
{
    EXPECT_FALSE(hq.hasOpenChild());
    EXPECT_TRUE(hq.getCanvasList().empty());
    area->addSubWindow(new QWidget);
    EXPECT_FALSE(hq.hasOpenChild());
    EXPECT_TRUE(hq.getCanvasList().empty());
    EXPECT_EQ(hq.checkAlreadyOpen("/p/a.qvp"), nullptr);
}

TEST_F(HeronQtCanvasList, ThreeViewsOfOneDocument)
{
    NTestCanvasWidget* a1 = Add("/p/a.qvp");
    NTestCanvasWidget* b1 = Add("/p/b.qvp");
    QMdiSubWindow* plain = area->addSubWindow(new QWidget);
    NTestCanvasWidget* a2 = Add(QString(), a1->canvas->Data());
    NTestCanvasWidget* fresh = Add(QString());
    NTestCanvasWidget* a3 = Add(QString(), a1->canvas->Data());
    ASSERT_NE(plain, nullptr);

    EXPECT_TRUE(hq.hasOpenChild());
    EXPECT_EQ(hq.getCanvasList(), Windows({a1, b1, a2, fresh, a3}));
    EXPECT_EQ(hq.refNumber(AsWindow(a1)), 1);
    EXPECT_EQ(hq.refNumber(AsWindow(a2)), 2);
    EXPECT_EQ(hq.refNumber(AsWindow(a3)), 3);
    EXPECT_EQ(hq.refNumber(AsWindow(b1)), 1);
    EXPECT_EQ(hq.refNumber(AsWindow(fresh)), 1);

    // A window of the document that is not in the area counts all of them.
    NTestCanvasWidget outside(std::make_unique<HeronCanvas>(&manager, a1->canvas->Data()));
    EXPECT_EQ(hq.refNumber(AsWindow(&outside)), 4);
    EXPECT_EQ(hq.refNumber(nullptr), 1);

    EXPECT_EQ(hq.checkAlreadyOpen("/p/a.qvp"), subs[0]);
    EXPECT_EQ(hq.checkAlreadyOpen("/p/b.qvp"), subs[1]);
    EXPECT_EQ(hq.checkAlreadyOpen("/p/A.qvp"), nullptr);
    EXPECT_EQ(hq.checkAlreadyOpen("/p/a.qvp "), nullptr);
    EXPECT_EQ(hq.checkAlreadyOpen("/p/"), nullptr);
    // The unsaved document has no name, and no path finds it.
    EXPECT_EQ(hq.checkAlreadyOpen(QString()), nullptr);
}

// A document opened through one name of its file is found through every other name of
// that file, or its window would be opened twice and one save would undo the other.
TEST_F(HeronQtCanvasList, OtherNamesOfAnOpenFileFindItsWindow)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString doc = dir.filePath("doc.qvp"), copy = dir.filePath("copy.qvp");
    for (const QString& name : {doc, copy}) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write("same bytes"), 10);
    }
    ASSERT_EQ(
        ::link(QFile::encodeName(doc).constData(), QFile::encodeName(dir.filePath("hard.qvp")).constData()),
        0);
    ASSERT_TRUE(QFile::link("doc.qvp", dir.filePath("soft.qvp")));
    Add(dir.filePath("soft.qvp"));

    const struct {
        QString path;
        bool found;
    } cases[] = {
        {doc, true},
        {dir.filePath("hard.qvp"), true},
        {dir.filePath("soft.qvp"), true},
        {dir.filePath("./doc.qvp"), true},
        {copy, false},
        {dir.filePath("missing.qvp"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hq.checkAlreadyOpen(c.path), c.found ? subs[0] : nullptr) << c.path.toStdString();
}

TEST_F(HeronQtCanvasList, NumbersFollowAClosedWindow)
{
    NTestCanvasWidget* a1 = Add("/p/a.qvp");
    NTestCanvasWidget* a2 = Add(QString(), a1->canvas->Data());
    NTestCanvasWidget* a3 = Add(QString(), a1->canvas->Data());
    area->removeSubWindow(subs[0]);
    delete subs[0];
    EXPECT_EQ(hq.getCanvasList(), Windows({a2, a3}));
    EXPECT_EQ(hq.refNumber(AsWindow(a2)), 1);
    EXPECT_EQ(hq.refNumber(AsWindow(a3)), 2);
    // The document lives on in the other two windows.
    EXPECT_EQ(hq.checkAlreadyOpen("/p/a.qvp"), subs[1]);
}

TEST_F(HeronQtCanvasList, AGoneAreaHoldsNothing)
{
    Add("/p/a.qvp");
    ASSERT_TRUE(hq.hasOpenChild());
    area.reset();
    EXPECT_EQ(hq.CentralArea(), nullptr);
    EXPECT_FALSE(hq.hasOpenChild());
    EXPECT_EQ(hq.checkAlreadyOpen("/p/a.qvp"), nullptr);
}

} // namespace
} // namespace zelk
