// Opening an animated PNG: the user converts it, opens its frames as layers (each in a
// folder of its own when asked) or cancels; a still PNG takes the picture road; frames
// past the decoder's bound are left out with a word.
#include "_vazav/document/document_engine.h"
#include "_vazav/heron/heron_canvas.h"
#include "app/canvas/canvas_prompt.h"
#include "app/canvas/dialog_anim_export.h"
#include "app/canvas/widget_canvas.h"
#include "app/i18n/trans_main.h"
#include "app/mainwindow/main_misc.h"
#include "tests/app/mainwindow/open_test_util.h"
#include "zelk/codec/apng_decoder.h"
#include "zelk/codec/apng_encoder.h"

#include <QFile>
#include <QRadioButton>

#include <functional>

namespace {

using namespace opentest;

// Frames of 20 x 10, red, green and blue in turn; three unless told.
bool WriteApng(const QString& path, int frames = 3)
{
    zelk::CApngEncoder encoder;
    if (!encoder.Open(path.toStdWString(), 10, 0)) return false;
    const uint32_t colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    for (int i = 0; i < frames; ++i) {
        zelk::CImage32 frame(20, 10);
        frame.Fill(zelk::MakeBpp32(colours[i % 3]));
        if (!encoder.Add(frame, 1)) return false;
    }
    return encoder.Close();
}

struct NApngCase {
    const char* name;
    // The dialog: accepted with "Load as Canvas", accepted with the conversion, or
    // cancelled; and the answer to "Create a folder?".
    int accepted;
    bool asCanvas;
    QMessageBox::StandardButton folders;
    int windows;
    int layers;
};

class OpenApng : public ::testing::TestWithParam<NApngCase> {};

TEST_P(OpenApng, TheChoiceDecidesWhatOpens)
{
    const NApngCase& c = GetParam();
    QTemporaryDir dir;
    ClearRecent();
    auto w = std::make_unique<MainWindow>();
    const QString path = dir.filePath("anim.png");
    ASSERT_TRUE(WriteApng(path));
    NMessages boxes;
    boxes.answer = c.folders;
    int asked = 0;
    SetCanvasPromptHook([&](const NCanvasPrompt& p) -> int {
        if (p.kind != NCanvasPrompt::Dialog) return QMessageBox::Ok;
        auto* d = qobject_cast<DialogOpenApng*>(p.dialog);
        if (!d) return QDialog::Rejected;
        ++asked;
        d->CanvasButton()->setChecked(c.asCanvas);
        d->ConvertButton()->setChecked(!c.asCanvas);
        // The conversion's own dialogs are cancelled: only the choice is judged here.
        return c.accepted;
    });
    WidgetCanvas* canvas = MainMisc::OpenImage(path, true);
    EXPECT_GE(asked, 1);
    EXPECT_EQ(int(w->Children().size()), c.windows);
    if (c.windows == 1) {
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(canvas->Canvas()->Engine().LayerNum(), c.layers);
        EXPECT_EQ(canvas->Canvas()->Engine().Width(), 20);
        ASSERT_FALSE(boxes.shown.empty());
        EXPECT_EQ(boxes.shown.back().text, Trans_StrMain(96));
    } else {
        EXPECT_EQ(canvas, nullptr);
    }
    SetCanvasPromptHook(nullptr);
    CloseAll(*w);
    w.reset();
    ClearRecent();
}

const NApngCase kCases[] = {
    {"AsLayers", QDialog::Accepted, true, QMessageBox::No, 1, 3},
    {"AsLayersInFolders", QDialog::Accepted, true, QMessageBox::Yes, 1, 6},
    {"Cancelled", QDialog::Rejected, true, QMessageBox::No, 0, 0},
    {"Converted", QDialog::Accepted, false, QMessageBox::No, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Choices, OpenApng, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<NApngCase>& i) {
                             return std::string(i.param.name);
                         });

// Frames past the decoder's bound were dropped without a word, the document standing as
// if it held the whole animation.
TEST(OpenApngBound, FramesLeftOutAreTold)
{
    QTemporaryDir dir;
    ClearRecent();
    auto w = std::make_unique<MainWindow>();
    const QString path = dir.filePath("long.png");
    const int frames = zelk::CApngDecoder::MAX_FRAMES + 6;
    ASSERT_TRUE(WriteApng(path, frames));
    NMessages boxes;
    boxes.answer = QMessageBox::No;
    SetCanvasPromptHook([&](const NCanvasPrompt& p) -> int {
        auto* d = p.kind == NCanvasPrompt::Dialog ? qobject_cast<DialogOpenApng*>(p.dialog) : nullptr;
        if (!d) return QMessageBox::Ok;
        d->CanvasButton()->setChecked(true);
        return QDialog::Accepted;
    });
    WidgetCanvas* canvas = MainMisc::OpenImage(path, true);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->Canvas()->Engine().LayerNum(), zelk::CApngDecoder::MAX_FRAMES);
    QStringList texts;
    for (const auto& m : boxes.shown) texts << m.text;
    EXPECT_TRUE(texts.contains(QString("Only the first %1 of the %2 frames of the animation were loaded.")
                                   .arg(zelk::CApngDecoder::MAX_FRAMES)
                                   .arg(frames)))
        << texts.join(" | ").toStdString();
    SetCanvasPromptHook(nullptr);
    CloseAll(*w);
    w.reset();
    ClearRecent();
}

// A damaged animation taken as a canvas said only "Failed to open", not what is wrong.
struct NDamagedApng {
    const char* name;
    std::function<void(QByteArray&)> damage;
    const char* said;
};

class OpenDamagedApng : public ::testing::TestWithParam<NDamagedApng> {};

TEST_P(OpenDamagedApng, AsCanvasSaysWhatIsWrongWithWhichFile)
{
    const NDamagedApng& c = GetParam();
    QTemporaryDir dir;
    ClearRecent();
    auto w = std::make_unique<MainWindow>();
    const QString path = dir.filePath("anim.png");
    ASSERT_TRUE(WriteApng(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    f.close();
    c.damage(bytes);
    ASSERT_TRUE(WriteBytes(path, bytes));
    NMessages boxes;
    SetCanvasPromptHook([&](const NCanvasPrompt& p) -> int {
        auto* d = p.kind == NCanvasPrompt::Dialog ? qobject_cast<DialogOpenApng*>(p.dialog) : nullptr;
        if (!d) return QMessageBox::Ok;
        d->CanvasButton()->setChecked(true);
        return QDialog::Accepted;
    });
    EXPECT_EQ(MainMisc::OpenImage(path, true), nullptr);
    EXPECT_EQ(w->Children().size(), 0u);
    ASSERT_EQ(boxes.shown.size(), 1u) << boxes.texts().toStdString();
    EXPECT_EQ(boxes.shown[0].text.toStdString(), (QString(c.said) + "\n\n" + path).toStdString());
    SetCanvasPromptHook(nullptr);
    CloseAll(*w);
    w.reset();
    ClearRecent();
}

// The last chunk before IEND holds the last frame's data: the first frames read well.
const NDamagedApng kDamaged[] = {
    {"NoEnd", [](QByteArray& b) { b.chop(12); },
     "The PNG file could not be read: the file ends before the picture does."},
    {"LastFrameChecksum", [](QByteArray& b) { b[b.size() - 13] = char(b[b.size() - 13] ^ 0x5a); },
     "The PNG file could not be read: a chunk is damaged (its checksum does not match)."},
    {"CutInLastFrame", [](QByteArray& b) { b.chop(20); },
     "The PNG file could not be read: the file ends before the picture does."},
};

INSTANTIATE_TEST_SUITE_P(Damage, OpenDamagedApng, ::testing::ValuesIn(kDamaged),
                         [](const ::testing::TestParamInfo<NDamagedApng>& i) {
                             return std::string(i.param.name);
                         });

} // namespace
