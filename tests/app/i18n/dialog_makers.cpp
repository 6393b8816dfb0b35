/*
 * Builds, on request and by name, the program's dialogs, panels and docks, and lists the texts
 * that each of them carries. A table maps a name to a maker, which is handed one shared fixture: a
 * running main window with a canvas, a text layer and a 3D layer. The fixture is made at the first
 * request and must be released while the application object still exists, after the widgets made
 * from it are gone. A language scope has to be open before a maker runs, because texts are read
 * from the catalogue while the widget is built. The finished widget then goes through a recursive
 * walk that turns its object tree into pairs of path and text.
 */
#include "tests/app/i18n/dialog_makers.h"

#include "_vazav/brush/brush_align_grid.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/edit/edit_layer_add.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/layer/layer.h"
#include "app/canvas/canvas_prompt.h"
#include "app/canvas/dialog_anim_export.h"
#include "app/canvas/dialog_export.h"
#include "app/canvas/dialog_onion.h"
#include "app/canvas/dialog_post_pixiv_param.h"
#include "app/canvas/dialog_print.h"
#include "app/canvas/dialog_save_options.h"
#include "app/canvas/widget_canvas.h"
#include "app/canvas/widget_central.h"
#include "app/canvas/widget_transform.h"
#include "app/dialogs/brush/dialog_brush_edit.h"
#include "app/dialogs/brush/dialog_brush_folder.h"
#include "app/dialogs/brush/dialog_brush_preset.h"
#include "app/dialogs/brush/dialog_brush_size.h"
#include "app/dialogs/brush/dialog_bs.h"
#include "app/dialogs/brush/page_pp.h"
#include "app/dialogs/brush/page_texture.h"
#include "app/dialogs/brush/widget_brush_edit_option.h"
#include "app/dialogs/brush/widget_bs_param.h"
#include "app/dialogs/dialog_palette_name.h"
#include "app/dialogs/dialog_shortcut.h"
#include "app/dialogs/dialog_shortcut_input.h"
#include "app/dialogs/document/dialog_bg_color.h"
#include "app/dialogs/document/dialog_canvas_resize.h"
#include "app/dialogs/document/dialog_canvas_reso.h"
#include "app/dialogs/document/dialog_clip_select.h"
#include "app/dialogs/document/dialog_cms.h"
#include "app/dialogs/document/dialog_comic_guide.h"
#include "app/dialogs/document/dialog_grid.h"
#include "app/dialogs/document/dialog_new.h"
#include "app/dialogs/document/dialog_select_width.h"
#include "app/dialogs/document/widget_new_anime.h"
#include "app/dialogs/document/widget_new_comic.h"
#include "app/dialogs/document/widget_new_standard.h"
#include "app/dialogs/document/widget_select_color_profile.h"
#include "app/dialogs/filter/dialog_filter_bright.h"
#include "app/dialogs/filter/dialog_filter_channel_op.h"
#include "app/dialogs/filter/dialog_filter_color_balance.h"
#include "app/dialogs/filter/dialog_filter_effects.h"
#include "app/dialogs/filter/dialog_filter_gauss.h"
#include "app/dialogs/filter/dialog_filter_hue.h"
#include "app/dialogs/filter/dialog_filter_lens_blur.h"
#include "app/dialogs/filter/dialog_filter_level.h"
#include "app/dialogs/filter/dialog_filter_line_concent.h"
#include "app/dialogs/filter/dialog_filter_line_ryusen.h"
#include "app/dialogs/filter/dialog_filter_line_urchin.h"
#include "app/dialogs/filter/dialog_filter_motion_blur.h"
#include "app/dialogs/filter/dialog_filter_poster.h"
#include "app/dialogs/filter/dialog_filter_tone_curve.h"
#include "app/dialogs/filter/dialog_filter_wagara.h"
#include "app/dialogs/misc/dialog_env.h"
#include "app/dialogs/misc/dialog_grad_edit.h"
#include "app/dialogs/misc/dialog_layer_opacity.h"
#include "app/dialogs/misc/dialog_layer_rotate.h"
#include "app/dialogs/misc/dialog_raster.h"
#include "app/dialogs/misc/dialog_tablet_api.h"
#include "app/dialogs/misc/dialog_text.h"
#include "app/dialogs/misc/dialog_text_font.h"
#include "app/docks/brush_list.h"
#include "app/docks/widget_brush_bottom.h"
#include "app/docks/widget_brush_control.h"
#include "app/docks/widget_brush_size.h"
#include "app/docks/widget_color_history.h"
#include "app/docks/widget_layer_panel.h"
#include "app/docks/widget_navi.h"
#include "app/docks/widget_palette.h"
#include "app/docks/widget_reference.h"
#include "app/i18n/trans_brush_list.h"
#include "app/i18n/trans_child.h"
#include "app/mainwindow/mainwindow.h"
#include "app/scene3d/dialog_3d.h"
#include "app/scene3d/panel_3d.h"
#include "app/web/dialog_post_heron.h"
#include "app/web/dialog_web_pages.h"
#include "tests/app/i18n/translation_test_util.h"
#include "tests/app/mainwindow/command_fixture.h"
#include "tests/app/mainwindow/main_window_fixture.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMessageBox>
#include <QStackedLayout>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTranslator>

#include <gtest/gtest.h>

#include <cstring>
#include <map>

// The window is the one owned member. The canvas is a plain pointer that this struct does not
// delete, and both layer indices stay -1 until the constructor has reached the step that sets
// them.
struct NDialogFixture::NImpl {
    std::unique_ptr<NWindow> window;
    WidgetCanvas* canvas = nullptr;
    int textLayer = -1;
    int layer3D = -1;
};

// The steps depend on each other: the window must exist before the canvas is put into it, and the
// canvas before the document is edited. If the canvas cannot be initialized, the constructor
// records a test failure and returns early, leaving both layer indices at -1.
NDialogFixture::NDialogFixture() : m(std::make_unique<NImpl>())
{
    // Index 1: English, translation off, as a fresh installation starts. The window sets
    // the catalogue's language as it starts; the caller's language comes back after it,
    // so that a fixture first made inside a language scope leaves the scope's language on.
    const zelk::NLanguage language = Trans()->Language();
    // Both halves of the state are saved, since the language number and the translation switch are
    // separate settings and starting the window may change either.
    const bool translate = Trans()->DoTranslate();
    m->window = std::make_unique<NWindow>(1);
    Trans()->SetLanguage(language);
    Trans()->SetDoTranslate(translate);
    MainWindow* w = m->window->w.get();
    w->resize(900, 700);
    w->show();
    m->canvas = new WidgetCanvas(nullptr, nullptr);
    if (!m->canvas->Initialize(cmdfix::kWidth, cmdfix::kHeight, cmdfix::kDpi, zelk::Layer32Bpp)) {
        ADD_FAILURE() << "the fixture's canvas could not be made";
        return;
    }
    w->AfterInitChild(m->canvas, L"fixture");
    zelk::HeronCanvas& c = *m->canvas->Canvas();
    // A result other than Done is recorded as a failure of the running test but does not stop the
    // construction, so the later steps still run.
    if (c.RunEdit(&cmdfix::BuildDocument) != zelk::THeronGuard::Done) ADD_FAILURE() << "no fixture document";
    m->textLayer = cmdfix::kText;
    // The 3D layer is added by a second edit, after the document has been built, so that it joins
    // the finished layer stack.
    if (c.RunEdit([](zelk::CVazavEditContext& e) { zelk::EventLayerAdd(e, zelk::LayerAdd3D); }) !=
        zelk::THeronGuard::Done)
        ADD_FAILURE() << "no 3D layer in the fixture document";
    // The index is taken from the active layer, so nothing that changes the active layer may come
    // between the edit above and this line.
    m->layer3D = c.Engine().ActiveIndex();
    // Events still pending from showing the window and adding the canvas are delivered first, so
    // that the resize and update called by hand below work with the settled layout.
    QCoreApplication::processEvents();
    m->canvas->onResize();
    m->canvas->onUpdate();
}

// The order matters: the prompt hook must be in place before anything closes, the posted deletions
// must run while the window still exists, and the window goes last.
NDialogFixture::~NDialogFixture()
{
    if (!m->window) return;
    // Closing the edited document asks whether to save it: not.
    SetCanvasPromptHook([](const NCanvasPrompt& p) {
        // A dialog and a message box report their results in different code sets, so each kind of
        // prompt gets the refusal from its own set. Without the hook a modal prompt would wait for
        // a user who is not there.
        return p.kind == NCanvasPrompt::Dialog ? int(QDialog::Rejected) : int(QMessageBox::No);
    });
    m->window->w->Central()->Area()->closeAllSubWindows();
    // Deletions that closing the subwindows requested through deleteLater() are carried out here.
    // Left to the event loop they could run after the window is gone, or not at all.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetCanvasPromptHook(nullptr);
    m->window.reset();
}

MainWindow& NDialogFixture::Window() const { return *m->window->w; }
WidgetCanvas& NDialogFixture::Canvas() const { return *m->canvas; }
// The document is reached through the canvas, so this reference and the one from Canvas() are good
// for as long as the fixture keeps its subwindow open.
zelk::HeronCanvas& NDialogFixture::Document() const { return *m->canvas->Canvas(); }
int NDialogFixture::TextLayer() const { return m->textLayer; }
int NDialogFixture::Layer3D() const { return m->layer3D; }

// The state guard is declared first and therefore destroyed last: the translator is gone before
// the previous language comes back.
struct NLanguageScope::NImpl {
    NTransStateGuard state;
    QTranslator qt;
    bool installed = false;
    NImpl(int language, bool translate) : state(language, translate) {}
};

// Turns a language index that starts at 1 into the catalogue's number that starts at 0, with
// translation off for index 1. Index 1 gives language 0 untranslated, index 2 gives language 1
// translated, and index 9 gives language 8 translated.
NLanguageScope::NLanguageScope(int languageIndex)
    : m(std::make_unique<NImpl>(languageIndex - 1, languageIndex != 1))
{
    // The guard inside NImpl has already switched the language when the Qt catalogue is loaded. If
    // loading or installing fails, the flag stays false and the scope works without Qt's own texts
    // translated.
    if (Trans()->LoadQtCatalogue(&m->qt)) m->installed = QCoreApplication::installTranslator(&m->qt);
}

NLanguageScope::~NLanguageScope()
{
    // The translator is taken out of the application while it is still alive; after this body
    // NImpl is destroyed, and its guard restores the earlier language state.
    if (m->installed) QCoreApplication::removeTranslator(&m->qt);
}

namespace {

// The one place that holds the shared fixture. DialogFixture() fills it and ReleaseDialogFixture()
// empties it, and it may be filled again afterwards, as when one test suite releases the fixture
// and a later one asks for it.
std::unique_ptr<NDialogFixture>& FixtureSlot()
{
    // Being local to the function, the pointer is initialized at the first call and not in an
    // unknown order among the globals of other sources. Its own destruction comes at program exit,
    // too late for widgets, hence the release below.
    static std::unique_ptr<NDialogFixture> fixture;
    return fixture;
}

// The fixture goes while the application object still exists.
class NFixtureRelease : public ::testing::Environment {
public:
    // Runs once after the last test. If a suite has already released the fixture, the slot is
    // empty and this does nothing.
    void TearDown() override { ReleaseDialogFixture(); }
};
// The variable exists for the sake of its initializer, which registers the environment before
// main() starts the tests. The test framework takes ownership of the object, so it is not deleted
// here.
[[maybe_unused]] const ::testing::Environment* const kRelease =
    ::testing::AddGlobalTestEnvironment(new NFixtureRelease);

// Builds the concrete type but returns it as QWidget, so that entries for unrelated classes share
// one result type. Deleting through the base is fine because QWidget's destructor is virtual.
template <class T, class... A>
std::unique_ptr<QWidget> Make(A&&... args)
{
    return std::make_unique<T>(std::forward<A>(args)...);
}

// A widget that records itself in a global of the program (its destructor clears the
// global only while it holds that widget): the global keeps what it held before.
template <class T, class G, class... A>
std::unique_ptr<QWidget> KeepingGlobal(G*& global, A&&... args)
{
    // The constructor overwrites the global, so the old value is saved before and put back after.
    // Once it is back, the new widget's destructor finds another pointer there and leaves it
    // alone. G is deduced from the global and may be a base of T.
    G* const before = global;
    auto w = std::make_unique<T>(std::forward<A>(args)...);
    global = before;
    return w;
}

// A line filter's slider captions are written when it is first shown.
template <class T>
std::unique_ptr<QWidget> LineFilter(NDialogFixture& f)
{
    // The captions have to be written by hand because ShownTexts() reads a widget without showing
    // it. They follow the values in force at this moment, so a test that wants another value sets
    // it before calling the maker.
    auto d = std::make_unique<T>(&f.Canvas(), nullptr);
    d->UpdateCaption();
    return d;
}

// A size form as its command fills it: the document's size and resolution.
template <class T>
std::unique_ptr<QWidget> SizedForm(NDialogFixture& f)
{
    // Shared by forms that offer the same initResolution() call; the values come from the
    // fixture's document, so the fields agree with the canvas the form was given.
    auto d = std::make_unique<T>(&f.Canvas());
    const zelk::CVazavEngine& e = f.Document().Engine();
    d->initResolution(e.Width(), e.Height(), e.Dpi());
    return d;
}

// Each maker builds and fills its widget as the opening command does, with the parent
// the command gives it.
std::vector<NDialogMaker> BuildMakers()
{
    // The filter dialogs are made as the filter commands make them: on the active canvas,
    // without a parent.
#define MH_FILTER(T)                                                                                         \
    {                                                                                                        \
#T, [](NDialogFixture & f) { return Make<T>(&f.Canvas(), nullptr); }                                 \
    }
    // Filling the table builds no widget. Each entry holds a lambda that runs when a test calls
    // it, so the language in force at that call decides the texts. The name is the key for
    // FindDialogMaker() and must be unique, as the first match wins.
    std::vector<NDialogMaker> makers = {
        // The editor of the run is made once and never destroyed; this one must not take
        // its place.
        {"Dialog3D", [](NDialogFixture&) { return KeepingGlobal<Dialog3D>(gDialog3D, nullptr); }},
        {"Widget3DPanel", [](NDialogFixture&) { return Make<Widget3DPanel>(); }},
        {"Widget3DPanelProp", [](NDialogFixture&) { return Make<Widget3DPanelProp>(); }},
        {"Dialog3DProp", [](NDialogFixture&) { return Make<Dialog3DProp>(nullptr); }},
        {"DialogBorder", [](NDialogFixture&) { return Make<DialogBorder>(); }},
        {"WidgetBrushBottom", [](NDialogFixture&) { return Make<WidgetBrushBottom>(); }},
        {"DialogBrushFolder", [](NDialogFixture&) { return Make<DialogBrushFolder>(); }},
        {"DialogBrushEdit", [](NDialogFixture& f) { return Make<DialogBrushEdit>(&f.Window()); }},
        // The option page's rows, as the editor lays them out before a brush is bound.
        {"WidgetBrushEditOption",
         [](NDialogFixture&) {
             auto page = std::make_unique<WidgetBrushEditOption>();
             page->initOptionBs();
             // The pointer is converted to the base type explicitly because a lambda's return type
             // is deduced from this statement and has to agree with the other makers.
             return std::unique_ptr<QWidget>(std::move(page));
         }},
        {"WidgetBrushEditPP", [](NDialogFixture&) { return Make<WidgetBrushEditPP>(nullptr); }},
        {"WidgetBrushEditTexture", [](NDialogFixture&) { return Make<WidgetBrushEditTexture>(nullptr); }},
        {"WidgetBrushList", [](NDialogFixture&) { return Make<WidgetBrushList>(); }},
        {"DialogEnv", [](NDialogFixture&) { return Make<DialogEnv>(); }},
        {"DialogEnvBrush", [](NDialogFixture&) { return Make<DialogEnvBrush>(); }},
        {"DialogTabletAPI", [](NDialogFixture&) { return Make<DialogTabletAPI>(); }},
        {"DialogPostHeronParam", [](NDialogFixture&) { return Make<DialogPostHeronParam>(); }},
        {"DialogPostHeron", [](NDialogFixture&) { return Make<DialogPostHeron>(); }},
        {"DialogPostPixivParam", [](NDialogFixture& f) { return Make<DialogPostPixivParam>(&f.Window()); }},
        // The export command asks with no parent and the main window's settings.
        {"DialogExport",
         [](NDialogFixture& f) {
             // The setting is read from the fixture's document when the maker runs, not when the
             // table is built.
             return Make<DialogExport>(nullptr, nullptr, f.Document().Engine().IncludeColoredLayer());
         }},
        {"DialogCMS", [](NDialogFixture&) { return Make<DialogCMS>(); }},
        {"DialogBrushSize", [](NDialogFixture&) { return Make<DialogBrushSize>(); }},
        {"WidgetBrushSize", [](NDialogFixture&) { return Make<WidgetBrushSize>(); }},
        {"DialogPsd", [](NDialogFixture& f) { return Make<DialogPsd>(&f.Canvas()); }},
        {"DialogGrid",
         [](NDialogFixture&) {
             auto d = std::make_unique<DialogGrid>();
             d->Fill(zelk::CVazavGrid());
             return std::unique_ptr<QWidget>(std::move(d));
         }},
        {"WidgetGridPixel", [](NDialogFixture&) { return Make<WidgetGridPixel>(); }},
        {"WidgetGridCm", [](NDialogFixture&) { return Make<WidgetGridCm>(); }},
        {"WidgetGridMm", [](NDialogFixture&) { return Make<WidgetGridMm>(); }},
        {"WidgetGridDiv", [](NDialogFixture&) { return Make<WidgetGridDiv>(); }},
        {"DialogBS", [](NDialogFixture& f) { return Make<DialogBS>(&f.Window()); }},
        {"WidgetBSParam", [](NDialogFixture&) { return Make<WidgetBSParam>(); }},
        {"DialogShortcut", [](NDialogFixture&) { return Make<DialogShortcut>(nullptr); }},
        // The panel as the brush dock shows it: relabelled for the current brush.
        {"WidgetBrushControl",
         [](NDialogFixture&) {
             std::unique_ptr<QWidget> w = KeepingGlobal<WidgetBrushControl>(gBrushControl);
             // The cast is sound because the line above built exactly this class. The global
             // already holds its earlier value again, so the panel must be updated through this
             // pointer.
             auto* panel = static_cast<WidgetBrushControl*>(w.get());
             panel->updateControl();
             panel->updateOption();
             return w;
         }},
        // The panel lives in the reference dock, over the dock's view.
        {"WidgetReferencePanel", [](NDialogFixture&) { return Make<WidgetReference>(); }},
        {"DialogBrushPreset",
         [](NDialogFixture& f) {
             NBrushPresetChoice choice;
             // The names are fetched inside the lambda so that they come out in the language of
             // the call. The two callbacks below do nothing, since reading the texts applies no
             // preset.
             for (int id : {0, 1, 2, 3, 4}) choice.names << Trans_StrBrushList(id);
             choice.apply = [](zelk::CBrushInfo&, int) {};
             choice.loadTexture = [](zelk::CBrushInfo&) {};
             return Make<DialogBrushPreset>(choice, &f.Window());
         }},
        {"DialogBrushPreset2",
         [](NDialogFixture& f) {
             NBrushPresetChoice choice;
             choice.unified = true;
             for (int id : {0, 1, 2}) choice.names << Trans_StrBrushList(id);
             choice.apply = [](zelk::CBrushInfo&, int) {};
             choice.loadTexture = [](zelk::CBrushInfo&) {};
             return Make<DialogBrushPreset2>(choice, &f.Window());
         }},
        {"DialogOnionPlay",
         [](NDialogFixture& f) {
             WidgetCanvas* c = &f.Canvas();
             // The callback hands out the fixture's canvas by plain pointer, so this window must
             // be destroyed before the fixture is released.
             auto d = std::make_unique<DialogOnionPlay>(&f.Window(), [c] { return c; });
             // Held still: a playing window shows another frame in each shot.
             d->Timer()->stop();
             // The play button is switched off along with the timer, so that it matches the halted
             // state.
             d->Play()->setChecked(false);
             return std::unique_ptr<QWidget>(std::move(d));
         }},
        {"DialogOnionColor",
         [](NDialogFixture& f) {
             WidgetCanvas* c = &f.Canvas();
             return Make<DialogOnionColor>(&f.Window(), [c] { return c; });
         }},
        {"DialogAPNG", [](NDialogFixture&) { return Make<DialogAPNG>(); }},
        {"DialogAGIF", [](NDialogFixture&) { return Make<DialogAGIF>(); }},
        {"DialogMP4", [](NDialogFixture&) { return Make<DialogMP4>(); }},
        {"DialogStore", [](NDialogFixture&) { return Make<DialogStore>(nullptr); }},
        {"DialogLayerOpacity", [](NDialogFixture& f) { return Make<DialogLayerOpacity>(100, &f.Window()); }},
        // The layer dock's panel of the main window stays the one the layer commands reach.
        {"WidgetLayerPanel",
         [](NDialogFixture&) { return KeepingGlobal<WidgetLayerPanel>(gLayerPanel, nullptr); }},
        // The two lines as the canvas window composes them for an animated PNG.
        {"DialogConvertGif",
         [](NDialogFixture&) {
             // The file name and both numbers are fixed, so the two lines vary with the language
             // alone.
             return Make<DialogConvertGif>(Trans_StrChild(25) + "  anim.png",
                                           "12 " + Trans_StrChild(23) + "  1.5 " + Trans_StrChild(24));
         }},
        {"DialogOpenApng", [](NDialogFixture&) { return Make<DialogOpenApng>(); }},
        {"DialogClipSelect", [](NDialogFixture& f) { return Make<DialogClipSelect>(&f.Window()); }},
        {"DialogGradEdit", [](NDialogFixture& f) { return Make<DialogGradEdit>(&f.Window()); }},
        // The property strip exists only inside the gradient editor.
        {"WidgetGradProp", [](NDialogFixture& f) { return Make<DialogGradEdit>(&f.Window()); }},
        MH_FILTER(DialogFilterBright),
        MH_FILTER(DialogFilterChannelOp),
        MH_FILTER(DialogFilterChromaticAbe),
        MH_FILTER(DialogFilterGauss),
        MH_FILTER(DialogFilterUnsharpMask),
        MH_FILTER(DialogFilterHue),
        MH_FILTER(DialogFilterLensBlur),
        {"DialogFilterLevel",
         [](NDialogFixture& f) { return Make<DialogFilterLevel>(&f.Canvas(), 0, nullptr); }},
        {"DialogFilterLineConcent", [](NDialogFixture& f) { return LineFilter<DialogFilterLineConcent>(f); }},
        {"DialogFilterLineRyusen", [](NDialogFixture& f) { return LineFilter<DialogFilterLineRyusen>(f); }},
        {"DialogFilterLineUrchin", [](NDialogFixture& f) { return LineFilter<DialogFilterLineUrchin>(f); }},
        MH_FILTER(DialogFilterMotionBlur),
        MH_FILTER(DialogMosaic),
        MH_FILTER(DialogFilterNoise),
        MH_FILTER(DialogFilterPoster),
        MH_FILTER(DialogFilterSwirl),
        MH_FILTER(DialogFilterToneCurve),
        MH_FILTER(DialogFilterWagara),
        MH_FILTER(DialogFilterWave),
        MH_FILTER(DialogFilterColorBalance),
        {"DialogComicGuide",
         [](NDialogFixture& f) {
             auto d = std::make_unique<DialogComicGuide>();
             d->Init(f.Document().Engine());
             return std::unique_ptr<QWidget>(std::move(d));
         }},
        {"WidgetTransform", [](NDialogFixture&) { return Make<WidgetTransform>(); }},
        {"WidgetTransformMesh", [](NDialogFixture&) { return Make<WidgetTransformMesh>(); }},
        {"DialogNew", [](NDialogFixture& f) { return Make<DialogNew>(&f.Window()); }},
        {"WidgetNewStandard", [](NDialogFixture&) { return Make<WidgetNewStandard>(); }},
        {"WidgetNewComic", [](NDialogFixture&) { return Make<WidgetNewComic>(); }},
        {"WidgetNewAnime", [](NDialogFixture&) { return Make<WidgetNewAnime>(); }},
        {"WidgetSelectColorProfile", [](NDialogFixture&) { return Make<WidgetSelectColorProfile>(); }},
        {"WidgetNaviPanel", [](NDialogFixture&) { return Make<WidgetNaviPanel>(); }},
        // The bar as the navigator shows it over the active canvas.
        {"WidgetNaviRot",
         [](NDialogFixture&) {
             auto bar = std::make_unique<WidgetNaviRot>();
             bar->updatePanel();
             return std::unique_ptr<QWidget>(std::move(bar));
         }},
        {"WidgetPalette", [](NDialogFixture&) { return Make<WidgetPalette>(); }},
        {"DialogPaletteName", [](NDialogFixture& f) { return Make<DialogPaletteName>(&f.Window()); }},
        {"WidgetColorHistory", [](NDialogFixture&) { return Make<WidgetColorHistory>(); }},
        {"DialogShortcutInput", [](NDialogFixture&) { return Make<DialogShortcutInput>(nullptr); }},
        {"DialogPng", [](NDialogFixture& f) { return Make<DialogPng>(&f.Canvas()); }},
        {"DialogJpeg", [](NDialogFixture& f) { return Make<DialogJpeg>(&f.Canvas()); }},
        // A printer's A4 page at 300 dpi; the dialog keeps the rectangle it is given.
        {"DialogPrint",
         [](NDialogFixture& f) {
             // Static because the dialog outlives this lambda and goes on using the rectangle; a
             // local one would be gone on return. The size follows from A4's 210 x 297 mm: 210 /
             // 25.4 * 300 gives about 2480 and 297 / 25.4 * 300 about 3508.
             static QRect paper(0, 0, 2480, 3508);
             return Make<DialogPrint>(paper, 300, &f.Window());
         }},
        // With the area choice enabled the list holds all four areas.
        {"DialogRaster",
         [](NDialogFixture&) {
             auto d = std::make_unique<DialogRaster>();
             d->Init(false, true);
             return std::unique_ptr<QWidget>(std::move(d));
         }},
        {"DialogBgColor", [](NDialogFixture& f) { return Make<DialogBgColor>(&f.Canvas()); }},
        {"DialogCanvasResize",
         [](NDialogFixture& f) {
             auto d = std::make_unique<DialogCanvasResize>(&f.Canvas());
             const zelk::CVazavEngine& e = f.Document().Engine();
             d->setCanvasDpi(e.Dpi());
             d->initSize(e.Width(), e.Height());
             // The preview is filled from the edit context's Core(), which is reached through the
             // argument of an edit callback, hence the detour through RunEdit().
             f.Document().RunEdit([&](zelk::CVazavEditContext& edit) { d->m_preview->Init(edit.Core()); });
             return std::unique_ptr<QWidget>(std::move(d));
         }},
        {"DialogCanvasReso2", [](NDialogFixture& f) { return SizedForm<DialogCanvasReso2>(f); }},
        {"DialogTimeline", [](NDialogFixture& f) { return SizedForm<DialogTimeline>(f); }},
        // The rotate command shows a preview unless the current layer is a text layer.
        {"DialogLayerRotate", [](NDialogFixture&) { return Make<DialogLayerRotate>(nullptr, true); }},
        // The text tool's dialog, styled as for a new text layer.
        {"DialogText",
         [](NDialogFixture&) {
             auto d = std::make_unique<DialogText>(nullptr);
             d->InitStyle(true);
             return std::unique_ptr<QWidget>(std::move(d));
         }},
        {"DialogTextFont", [](NDialogFixture&) { return Make<DialogTextFont>(nullptr); }},
    };
#undef MH_FILTER
    return makers;
}

} // namespace

// The first call pays for starting a whole main window; later calls return the same fixture, even
// if its construction recorded failures. The reference ends with ReleaseDialogFixture() and should
// not be kept across it.
NDialogFixture& DialogFixture()
{
    std::unique_ptr<NDialogFixture>& fixture = FixtureSlot();
    if (!fixture) fixture = std::make_unique<NDialogFixture>();
    return *fixture;
}

// Widgets made with the main window as parent must be destroyed before this call. Otherwise the
// window deletes them as its children, and the test's unique_ptr deletes them a second time.
void ReleaseDialogFixture() { FixtureSlot().reset(); }

const std::vector<NDialogMaker>& DialogMakers()
{
    // Built once and not changed afterwards, so pointers from FindDialogMaker() stay valid until
    // the program ends. Building it needs no fixture, so the names can be listed without starting
    // a window.
    static const std::vector<NDialogMaker> makers = BuildMakers();
    return makers;
}

// Compares the characters of the whole name, case included. An unknown name gives null, which the
// caller has to check before using the maker.
const NDialogMaker* FindDialogMaker(const std::string& name)
{
    for (const NDialogMaker& maker : DialogMakers())
        if (name == maker.name) return &maker;
    return nullptr;
}

namespace {

// One step of a path: the object name, or the class and its index among the siblings of
// that class.
std::string Step(const QObject& o, const QObject* parent)
{
    const QString name = o.objectName();
    // Names starting with "qt_" are given by Qt to its internal parts, so such an object is
    // treated as unnamed and gets a class and an index.
    if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_"))) return name.toStdString();
    const char* cls = o.metaObject()->className();
    int index = 0;
    // The second QLabel under a parent becomes "QLabel[1]". Named and hidden siblings of the same
    // class are counted too, so hiding one does not renumber the rest. Without a parent the index
    // is 0.
    if (parent)
        for (const QObject* sibling : parent->children()) {
            if (sibling == &o) break;
            if (std::strcmp(sibling->metaObject()->className(), cls) == 0) ++index;
        }
    return std::string(cls) + "[" + std::to_string(index) + "]";
}

// Both entries are added even when the text is empty, so readers of the list must expect empty
// texts.
void AddTips(const std::string& path, const QString& tool, const QString& status,
             std::vector<NShownWidgetText>& out)
{
    out.push_back({path + ":tooltip", tool});
    out.push_back({path + ":statustip", status});
}

// An action's text as Qt derives its tool tip from it when none is set: without the
// mnemonic marks and a trailing ellipsis.
QString DerivedTip(QString text)
{
    // For example, "&Save As ..." loses its mark, then its three dots, and the last trim removes
    // the blank left before them, giving "Save As". The first trim is needed so that blanks at the
    // end do not hide the dots.
    text.remove(QLatin1Char('&'));
    text = text.trimmed();
    while (text.endsWith(QLatin1Char('.'))) text.chop(1);
    // Handles an ellipsis written as the single character U+2026 instead of separate dots.
    if (text.endsWith(QChar(0x2026))) text.chop(1);
    return text.trimmed();
}

// Records an action and, through its menu, everything below it, each submenu adding one more "/"
// step to the path.
void AddAction(const std::string& path, const QAction& a, std::vector<NShownWidgetText>& out)
{
    if (a.isSeparator()) return;
    out.push_back({path + ":text", a.text()});
    // A tool tip that Qt made from the text is that text again, not one of its own.
    const QString tip = a.toolTip() == DerivedTip(a.text()) ? QString() : a.toolTip();
    AddTips(path, tip, a.statusTip(), out);
    if (const QMenu* menu = a.menu()) {
        out.push_back({path + ":menu", menu->title()});
        int i = 0;
        // The counter advances for separators as well, although they add no entry, so a number in
        // the path is the action's position in the menu.
        for (const QAction* sub : menu->actions()) AddAction(path + "/" + std::to_string(i++), *sub, out);
    }
}

// A widget its owner hid (an unused row, a part for another state) shows nothing; the
// pages of a stack that are not on top, and the widgets of a tool bar not laid out yet,
// are hidden by their container and still count.
bool HiddenByOwner(const QWidget& w)
{
    // Visibility itself is no help here, because the widgets are usually walked without having
    // been shown and none would count as visible. Both attributes together mean that hide() was
    // called on the widget itself. A window is exempt, or a dialog not yet shown could be skipped
    // whole.
    if (w.isWindow() || !w.testAttribute(Qt::WA_WState_ExplicitShowHide) ||
        !w.testAttribute(Qt::WA_WState_Hidden))
        return false;
    const QWidget* parent = w.parentWidget();
    // The layout may be null, for which qobject_cast gives null, so a parent without a layout is
    // no special case.
    return !(parent && (qobject_cast<const QStackedLayout*>(parent->layout()) ||
                        qobject_cast<const QToolBar*>(parent)));
}

// Goes depth first and lists a widget's own texts before those of its children. The type checks
// are independent of each other, so one widget can add several kinds of entry; a menu, being a
// window, gives both ":title" and ":menu".
void Walk(const QObject& o, const std::string& path, std::vector<NShownWidgetText>& out)
{
    if (const auto* w = qobject_cast<const QWidget*>(&o)) {
        // Returning here drops the whole subtree, so the children of a hidden part are not listed
        // either.
        if (HiddenByOwner(*w)) return;
        // A docked dock widget is not a window but still shows its title, so it is asked for
        // separately.
        if (w->isWindow() || qobject_cast<const QDockWidget*>(w))
            out.push_back({path + ":title", w->windowTitle()});
        AddTips(path, w->toolTip(), w->statusTip(), out);
        if (const auto* label = qobject_cast<const QLabel*>(w))
            out.push_back({path + ":text", label->text()});
        if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            out.push_back({path + ":text", button->text()});
        if (const auto* group = qobject_cast<const QGroupBox*>(w))
            out.push_back({path + ":title", group->title()});
        if (const auto* combo = qobject_cast<const QComboBox*>(w))
            for (int i = 0; i < combo->count(); ++i)
                out.push_back({path + ":item[" + std::to_string(i) + "]", combo->itemText(i)});
        if (const auto* tabs = qobject_cast<const QTabBar*>(w))
            for (int i = 0; i < tabs->count(); ++i) {
                out.push_back({path + ":tab[" + std::to_string(i) + "]", tabs->tabText(i)});
                out.push_back({path + ":tab[" + std::to_string(i) + "]:tooltip", tabs->tabToolTip(i)});
            }
        if (const auto* menu = qobject_cast<const QMenu*>(w)) out.push_back({path + ":menu", menu->title()});
        // Column headers are read from the model; the cells are not. Where a model defines no
        // header, Qt's default is the column's number, so an entry such as "1" can appear.
        if (const auto* view = qobject_cast<const QAbstractItemView*>(w))
            if (const QAbstractItemModel* model = view->model())
                for (int i = 0; i < model->columnCount(); ++i)
                    out.push_back({path + ":header[" + std::to_string(i) + "]",
                                   model->headerData(i, Qt::Horizontal).toString()});
        int i = 0;
        // An action added to several widgets is listed under each of them, so the same text can
        // occur with different paths.
        for (const QAction* a : w->actions())
            AddAction(path + ":action[" + std::to_string(i++) + "]", *a, out);
    }
    for (const QObject* child : o.children()) {
        // An action shows where it was added (walked there); one added nowhere yet still
        // shows in the menus and bars its owner makes later.
        if (const auto* a = qobject_cast<const QAction*>(child)) {
            // The path uses "/" and a class step here, unlike the ":action[n]" form above, which
            // shows that the action belongs to the object but was not added to a widget.
            if (a->associatedWidgets().isEmpty()) AddAction(path + "/" + Step(*child, &o), *a, out);
            continue;
        }
        // Layouts, timers and other children that are not widgets are passed over. Nothing is lost
        // with a layout, since the widgets it arranges are children of the widget that owns it.
        if (child->isWidgetType()) Walk(*child, path + "/" + Step(*child, &o), out);
    }
}

} // namespace

// Reads the widget as it stands, without showing it, so the maker must have filled it beforehand.
// The result holds its own strings and stays usable after the widget is destroyed.
std::vector<NShownWidgetText> ShownTexts(const QWidget& w)
{
    std::vector<NShownWidgetText> out;
    // The root has no parent to count siblings in, so its step is its object name or its class
    // with index 0, and every path in the list starts with it.
    Walk(w, Step(w, nullptr), out);
    return out;
}
