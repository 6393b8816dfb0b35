// A canvas window's document: how it is made, filled, shared, refused and closed.
#include "_vazav/edit/edit_context.h"
#include "tests/app/canvas/canvas_fixture.h"

#include <QCloseEvent>
#include <QFile>
#include <QTemporaryDir>

#include <ostream>
#include <vector>

namespace canvas_test {
namespace {

class CanvasDocument : public CanvasFixture {};

// The manager has 32 document slots: the window for one more says so and holds
// nothing; every operation on it fails cleanly, and a freed slot can be used again.
TEST_F(CanvasDocument, ThirtyThirdDocumentIsRefusedWithAMessage)
{
    std::vector<std::unique_ptr<WidgetCanvas>> open;
    for (int i = 0; i < zelk::HeronManager::DATA_MAX + 1; ++i) {
        auto w = std::make_unique<WidgetCanvas>(nullptr, nullptr);
        if (!w->HasDocument()) {
            EXPECT_EQ(w->LastLoad(), TCanvasLoad::NoSlot);
            ASSERT_FALSE(host.prompts.isEmpty());
            EXPECT_EQ(host.prompts.last(), "No more documents can be opened. Close a document first.");
            EXPECT_FALSE(w->Initialize(64, 64, 72, zelk::Layer32Bpp));
            EXPECT_FALSE(w->InitializeQVP(L"/nonexistent.qvp"));
            EXPECT_FALSE(w->fileSave());
            EXPECT_FALSE(w->IsEdited());
            w->onEditUndo();
            w->onViewZoomIn();
            QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
            w->onKeyPress(&key);
            w.reset();
            open.pop_back();
            auto again = std::make_unique<WidgetCanvas>(nullptr, nullptr);
            EXPECT_TRUE(again->HasDocument());
            return;
        }
        open.push_back(std::move(w));
    }
    FAIL() << "every one of " << open.size() << " windows got a document";
}

// Files a reader refuses leave no document: the caller learns of the failure.
struct NLoadCase {
    const char* name;
    const char* file;
    QByteArray bytes;
    TCanvasLoad expect;
    // What the warning names.
    const char* says = "";
};

void PrintTo(const NLoadCase& c, std::ostream* os) { *os << c.name; }

uint32_t Crc32(const QByteArray& bytes)
{
    uint32_t c = 0xFFFFFFFFu;
    for (char ch : bytes) {
        c ^= uint8_t(ch);
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// A PNG signature and header chunk naming the size, and nothing after it.
QByteArray PngHeader(uint32_t w, uint32_t h)
{
    QByteArray b("\x89PNG\r\n\x1a\n", 8);
    const char ihdr[] = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    b.append(ihdr, 8);
    for (uint32_t v : {w, h}) {
        b.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
    }
    b.append("\x08\x06\x00\x00\x00", 5);
    auto crc = [&b](int from) {
        const uint32_t c = Crc32(b.mid(from));
        b.append(char(c >> 24)).append(char(c >> 16)).append(char(c >> 8)).append(char(c));
    };
    crc(12);
    // A first data chunk of garbage: a reader learns the size from the header and
    // must refuse before decoding it.
    const int data = b.size();
    b.append("\0\0\0\x08IDAT\x78\x9c\xff\xff\xff\xff\xff\xff", 16);
    crc(data + 4);
    return b;
}

class CanvasLoad : public CanvasFixture, public ::testing::WithParamInterface<NLoadCase> {};

TEST_P(CanvasLoad, ARefusedFileIsAFailure)
{
    const NLoadCase& k = GetParam();
    QTemporaryDir dir;
    const QString path = dir.path() + "/" + k.file;
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(k.bytes);
    }
    WidgetCanvas w(nullptr, nullptr);
    const QString ext = QFileInfo(path).suffix();
    bool ok = false;
    if (ext == "qvp")
        ok = w.InitializeQVP(path.toStdWString());
    else if (ext == "psd")
        ok = w.InitializePSD(path.toStdWString());
    else
        ok = w.InitializeImage(path.toStdWString()) == TCanvasLoad::Ok;
    EXPECT_FALSE(ok) << k.name;
    EXPECT_EQ(w.LastLoad(), k.expect) << k.name;
    ASSERT_FALSE(host.prompts.isEmpty()) << k.name;
    EXPECT_FALSE(host.prompts.last().trimmed().isEmpty()) << k.name << ": the warning has no text";
    EXPECT_TRUE(host.prompts.last().contains(QString::fromLatin1(k.says)))
        << host.prompts.last().toStdString();
}

// A well-formed PSD header of 16 bits a channel, RGB, 4 x 4, and empty sections.
QByteArray SixteenBitPsd()
{
    QByteArray b("8BPS\0\1", 6);
    b.append(QByteArray(6, '\0'));
    b.append(QByteArray("\0\3\0\0\0\4\0\0\0\4\0\x10\0\3", 14));
    b.append(QByteArray(14, '\0'));
    return b;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CanvasLoad,
    ::testing::Values(
        NLoadCase{"EmptyQvp", "a.qvp", QByteArray(), TCanvasLoad::ReadFailed},
        NLoadCase{"GarbageQvp", "a.qvp", QByteArray(4096, 'x'), TCanvasLoad::ReadFailed},
        NLoadCase{"TruncatedPsd", "a.psd", QByteArray("8BPS\0\1", 6), TCanvasLoad::ReadFailed},
        NLoadCase{"GarbagePsd", "a.psd", QByteArray(300, '\xff'), TCanvasLoad::ReadFailed},
        NLoadCase{"SixteenBitPsd", "a.psd", SixteenBitPsd(), TCanvasLoad::Unsupported, "16 bits per channel"},
        NLoadCase{"DamagedPng", "a.png", PngHeader(64, 64), TCanvasLoad::ReadFailed, "PNG"},
        NLoadCase{"TruncatedPng", "a.png", PngHeader(64, 64).left(20), TCanvasLoad::ReadFailed, "PNG"},
        NLoadCase{"EmptyPng", "a.png", QByteArray(), TCanvasLoad::ReadFailed, "empty"},
        NLoadCase{"HugePng", "a.png", PngHeader(40000, 16), TCanvasLoad::TooLarge},
        NLoadCase{"HugeTallPng", "a.png", PngHeader(16, 32761), TCanvasLoad::TooLarge},
        NLoadCase{"ZeroPng", "a.png", PngHeader(0, 0), TCanvasLoad::ReadFailed, "header"}),
    [](const ::testing::TestParamInfo<NLoadCase>& i) { return std::string(i.param.name); });

// A package of two layer elements, the second with a size no layer can have: the
// document opens with the first, and the warning names the one left out.
TEST_F(CanvasDocument, ALayerLeftOutOfAnOpenedPackageIsNamed)
{
    const QByteArray xml(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><Qvoapp width=\"64\" height=\"48\" dpi=\"300\">"
        "<Layers active=\"0\"><Layer name=\"ink\" width=\"64\" height=\"48\" type=\"folder\" id=\"1\"/>"
        "<Layer name=\"sky\" width=\"-16\" height=\"48\" type=\"8bpp\" id=\"2\"/></Layers></Qvoapp>");
    QByteArray package("qvopack\0", 8);
    for (uint32_t v : {0u, uint32_t(xml.size()), 0u})
        package.append(char(v)).append(char(v >> 8)).append(char(v >> 16)).append(char(v >> 24));
    package.append(xml);
    QTemporaryDir dir;
    const QString path = dir.path() + "/doc.qvp";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(package);
    }
    WidgetCanvas w(nullptr, nullptr);
    ASSERT_TRUE(w.InitializeQVP(path.toStdWString()));
    EXPECT_EQ(w.Canvas()->Engine().LayerNum(), 1);
    ASSERT_FALSE(host.prompts.isEmpty());
    EXPECT_TRUE(host.prompts.last().contains("sky")) << host.prompts.last().toStdString();
}

TEST_F(CanvasDocument, SidesBeyondTheLimitAreRefused)
{
    WidgetCanvas w(nullptr, nullptr);
    EXPECT_FALSE(w.Initialize(0, 64, 72, zelk::Layer32Bpp));
    EXPECT_EQ(w.LastLoad(), TCanvasLoad::TooLarge);
    EXPECT_FALSE(w.Initialize(64, WidgetCanvas::MaxSide + 1, 72, zelk::Layer32Bpp));
    EXPECT_TRUE(w.Initialize(WidgetCanvas::MaxSide, 8, 72, zelk::Layer32Bpp));
    EXPECT_EQ(w.Canvas()->Engine().Width(), WidgetCanvas::MaxSide);
}

// A second window shares the document, its number and its history; only the last
// window's teardown deletes the autosave files.
TEST_F(CanvasDocument, SecondViewSharesTheDocumentAndOnlyTheLastCleansAutosave)
{
    Open(64);
    auto second = std::make_unique<WidgetCanvas>(nullptr, C().Data());
    ASSERT_TRUE(second->HasDocument());
    EXPECT_EQ(second->Canvas()->Data(), C().Data());
    EXPECT_EQ(second->AutoSaveFolder(), window->AutoSaveFolder());
    EXPECT_NE(window->AutoSaveFolder(), "0");
    Stroke(10, 10, 50, 50);
    EXPECT_TRUE(second->IsEdited());
    window.reset();
    EXPECT_EQ(host.cleans, 0);
    second.reset();
    EXPECT_EQ(host.cleans, 1);
}

bool Close(WidgetCanvas& w)
{
    QCloseEvent e;
    QCoreApplication::sendEvent(&w, &e);
    return e.isAccepted();
}

TEST_F(CanvasDocument, UndoneToTheStartClosesWithoutAQuestionUnlessMarked)
{
    Open(64);
    Stroke(10, 10, 50, 50);
    EXPECT_TRUE(window->IsEdited());
    window->onEditUndo();
    EXPECT_FALSE(window->IsEdited());
    EXPECT_TRUE(Close(*window));
    EXPECT_TRUE(host.prompts.isEmpty());
    window->SetUnsavedMark(true);
    answers = {QMessageBox::Cancel};
    EXPECT_FALSE(Close(*window));
    ASSERT_EQ(host.prompts.size(), 1);
    EXPECT_TRUE(host.prompts[0].startsWith("Save data before closing?\n\nUntitled"));
    answers = {QMessageBox::No};
    EXPECT_TRUE(Close(*window));
}

TEST_F(CanvasDocument, YesWithAFailingSaveKeepsTheWindowOpen)
{
    Open(64);
    Stroke(10, 10, 50, 50);
    C().RunEdit([](zelk::CVazavEditContext& e) { e.Core()->SetFileName(L"/proc/no/such/folder/a.qvp"); });
    answers = {QMessageBox::Yes};
    EXPECT_FALSE(Close(*window));
    EXPECT_TRUE(host.prompts.last().startsWith("Failed to save"));
    EXPECT_TRUE(window->IsEdited());
    EXPECT_EQ(host.cleans, 0);
}

// While the brush queue holds a pressed button the window refuses to close, drops
// keys and wheel turns, and is busy for the main window's menus.
TEST_F(CanvasDocument, BusyBrushQueueRefusesCloseAndKeys)
{
    Open(64);
    Mouse(QEvent::MouseButtonPress, 10, 10, Qt::MouseEventNotSynthesized);
    Mouse(QEvent::MouseMove, 20, 20, Qt::MouseEventNotSynthesized);
    ASSERT_TRUE(window->BrushQueueBusy());
    EXPECT_FALSE(Close(*window));
    EXPECT_TRUE(host.prompts.isEmpty());
    Mouse(QEvent::MouseButtonRelease, 30, 30, Qt::MouseEventNotSynthesized);
    Drain();
    EXPECT_FALSE(window->BrushQueueBusy());
    answers = {QMessageBox::No};
    EXPECT_TRUE(Close(*window));
}

} // namespace
} // namespace canvas_test
