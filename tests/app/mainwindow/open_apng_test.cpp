// Opening an animated PNG: the user converts it, opens its frames as layers (each in a
// folder of its own when asked) or cancels; a still PNG takes the picture road.
#include "_vazav/document/document_engine.h"
#include "_vazav/heron/heron_canvas.h"
#include "app/canvas/canvas_prompt.h"
#include "app/canvas/dialog_anim_export.h"
#include "app/canvas/widget_canvas.h"
#include "app/i18n/trans_main.h"
#include "app/mainwindow/main_misc.h"
#include "tests/app/mainwindow/open_test_util.h"
#include "zelk/codec/apng_encoder.h"

#include <QRadioButton>

namespace {

using namespace opentest;

// Three frames of 20 x 10, red, green and blue.
bool WriteApng(const QString& path)
{
    zelk::CApngEncoder encoder;
    if (!encoder.Open(path.toStdWString(), 10, 0)) return false;
    for (uint32_t c : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu}) {
        zelk::CImage32 frame(20, 10);
        frame.Fill(zelk::MakeBpp32(c));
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

} // namespace
