// Every menu command that changes what the document file keeps, run on a saved document,
// leaves the window marked changed, so that closing asks before the change is lost; and
// undoing or redoing that step after another save marks it changed again. (The selection
// and the choice of the current layer are not changes: the file keeps no selection, and
// choosing a layer is no step.)
#include "_vazav/document/comic_guide.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_cms.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/heron/heron_canvas.h"
#include "app/canvas/canvas_prompt.h"
#include "app/canvas/widget_canvas.h"
#include "tests/app/mainwindow/command_fixture.h"

#include <QDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace cmdfix;

// What the file keeps beyond the layers the snapshot covers: the document-level values.
std::string Kept(const zelk::CVazavEngine& e)
{
    std::string s = Snapshot(e).text;
    for (const auto& image : Snapshot(e).images) {
        uint64_t sum = 1469598103934665603ull;
        for (uint64_t v : image.second) sum = (sum ^ v) * 1099511628211ull;
        s += image.first + "=" + std::to_string(sum) + ";";
    }
    const zelk::TBpp32 bg = e.BGColor();
    s += " dpi=" + std::to_string(e.Dpi()) + " checker=" + std::to_string(e.TransparentBG()) +
         " bg=" + std::to_string(bg.r) + "," + std::to_string(bg.g) + "," + std::to_string(bg.b) +
         " guides=" + std::to_string(e.Guides().size()) + " snaps=" + std::to_string(e.Snaps().size()) +
         " comic=" + std::to_string(e.ComicGuide().m_enabled) + std::to_string(e.ComicGuide().m_visible);
    if (const zelk::CVazavEngineCMS* cms = e.CMS())
        s += " cms=" + std::to_string(cms->Enabled()) + std::to_string(cms->CMYKSoftProof());
    return s;
}

using ChangedMark = CommandFixture;

// What closing the window goes by.
bool Asks(WidgetCanvas& w) { return w.IsEdited() || w.UnsavedMark(); }

TEST_F(ChangedMark, EveryCommandThatChangesTheFileMarksASavedDocument)
{
    const char* commands[] = {
        "action_EditCut",
        "action_EditPaste",
        "action_EditTrimming",
        "action_EditRotateLeft",
        "action_EditRotateRight",
        "action_EditMirror",
        "action_LayerAddPen",
        "action_LayerAddAdjust",
        "action_LayerAdd64",
        "action_LayerAdd32",
        "action_LayerAdd8",
        "action_LayerAdd1",
        "action_LayerAddFolder",
        "action_LayerAddMask",
        "action_LayerAddStencil",
        "action_LayerAddLM",
        "action_LayerEnableLM",
        "action_LayerApplyLM",
        "action_LayerAddLM",
        "action_LayerRemoveLM",
        "action_LayerDuplicate",
        "action_LayerMerge",
        "action_LayerMergeFolder",
        "action_LayerCombineInFolder",
        "action_LayerRemove",
        "action_LayerRasterizeMaterial",
        "action_LayerFill",
        "action_LayerClear",
        "action_LayerClearThrough",
        "action_LayerVisible",
        "action_LayerProtectAlpha",
        "action_LayerClipping",
        "action_LayerLock",
        "action_LayerLock",
        "action_LayerDraft",
        "action_LayerConvert64",
        "action_LayerConvert32",
        "action_LayerConvert8",
        "action_LayerConvert1",
        "action_LayerConvertMask",
        "action_LayerConvertStencil",
        "action_LayerVertically",
        "action_LayerHorizontally",
        "action_LayerAlign0",
        "action_LayerAlign4",
        "action_LayerAlign8",
        "action_FilterNegaPosi",
        "action_FilterMonoY",
        "action_FilterMonoRGB",
        "action_FilterCloud",
        "action_FilterSand",
        "action_SnapAdd3D",
        "action_ViewCMS",
        "action_ViewCMSProof",
        "action_ViewComicShow",
        "action_ViewTrans",
    };
    // Every question a command asks is answered as a user going ahead would.
    SetCanvasPromptHook([](const NCanvasPrompt& p) {
        return p.kind == NCanvasPrompt::Dialog ? int(QDialog::Accepted) : int(QMessageBox::Yes);
    });
    // Saved as File > Save saves, into a file of the test's own.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::wstring path = dir.filePath("doc.qvp").toStdWString();
    ASSERT_TRUE(Run([&path](zelk::CVazavEditContext& e) { e.Core()->SetFileName(path); }));
    auto Save = [this] { ASSERT_TRUE(Canvas()->fileSave()); };
    for (const char* name : commands) {
        SCOPED_TRACE(name);
        Save();
        const std::string before = Kept(Engine());
        const int steps = UndoSteps();
        Trigger(name);
        const bool changed = Kept(Engine()) != before;
        if (!changed && UndoSteps() == steps) continue;
        EXPECT_TRUE(Asks(*Canvas())) << "after the command";
        if (UndoSteps() <= steps) continue;
        Save();
        Undo();
        EXPECT_TRUE(Asks(*Canvas())) << "after undo";
        Save();
        Redo();
        EXPECT_TRUE(Asks(*Canvas())) << "after redo";
    }
    SetCanvasPromptHook(nullptr);
}

} // namespace
