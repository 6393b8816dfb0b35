#include "app/dialogs/document/dialog_new.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_animation.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "app/canvas/widget_canvas.h"
#include "app/dialogs/document/new_canvas_number.h"
#include "app/dialogs/document/widget_bg.h"
#include "app/dialogs/document/widget_new_anime.h"
#include "app/dialogs/document/widget_new_comic.h"
#include "app/dialogs/document/widget_new_standard.h"
#include "app/dialogs/document/widget_select_color_profile.h"
#include "app/i18n/trans_new.h"
#include "zelk/blend/vazav_string.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/qt_widgets.h"
#include "zelk/core/vazav.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

bool DialogNew::gPosInit = false;
int DialogNew::gPosX = 0;
int DialogNew::gPosY = 0;

namespace {

DialogNew::TRunner& Runner()
{
    static DialogNew::TRunner runner;
    return runner;
}

QString Key(const char* name) { return QStringLiteral("newDialog/") + QLatin1String(name); }

// A present key holding a base-10 integer; anything else leaves the page's value.
bool ReadInt(QSettings& s, const char* name, int& value)
{
    const QVariant v = s.value(Key(name));
    return v.isValid() && new_canvas::ParseInt(v.toString(), value);
}

bool ReadText(QSettings& s, const char* name, QString& value)
{
    const QVariant v = s.value(Key(name));
    if (!v.isValid()) return false;
    value = v.toString();
    return true;
}

// An index the box has; other values leave the box as it is.
bool ReadIndex(QSettings& s, const char* name, const QComboBox* box, int& value)
{
    int v = 0;
    if (!ReadInt(s, name, v) || v < 0 || v >= box->count()) return false;
    value = v;
    return true;
}

bool ReadUnit(QSettings& s, const char* name, int& value)
{
    int v = 0;
    if (!ReadInt(s, name, v) || v < WidgetNewStandard::UnitPixel || v > WidgetNewStandard::UnitInch)
        return false;
    value = v;
    return true;
}

int ReadColorByte(QSettings& s, const char* name)
{
    int v = 255;
    ReadInt(s, name, v);
    return std::clamp(v, 0, 255);
}

void Write(QSettings& s, const char* name, const QVariant& value) { s.setValue(Key(name), value); }

// Runs a set-up step on the new, not yet shown document.
bool Edit(WidgetCanvas& window, const std::function<void(zelk::CVazavEngine&)>& step)
{
    return window.Canvas()->RunEdit([&](zelk::CVazavEditContext& e) { step(*e.Core()); }) ==
           zelk::THeronGuard::Done;
}

// The animation frames: n 32-bit layers, each in a folder "Frame k" of its own with
// folders, or plain layers above the initial one without.
void MakeFrames(zelk::CVazavEngine& core, int frames, bool folders, const QString& frameName)
{
    const int cursor = zelk::BeginWaitCursor();
    const int toMake = folders ? frames : frames - 1;
    int made = 0;
    for (int n = 1; n <= toMake; ++n) {
        int index = 0;
        zelk::CVazavLayer* layer = core.AddLayer32(&index, false, false);
        if (!layer) break;
        if (folders) {
            layer->SetName(zelk::S(zelk::VazavStrLayer));
            zelk::CVazavLayer* folder = core.AddLayerFolder(&index, false);
            if (!folder) break;
            folder->SetName((frameName + QLatin1Char(' ') + QString::number(n)).toStdWString());
            layer->SetParentID(folder->ID());
        }
        ++made;
    }
    // The initial layer goes only once a frame stands in its place.
    if (folders && made > 0) core.RemoveLayer(0);
    zelk::EndWaitCursor(cursor);
}

} // namespace

DialogNew::TRunner DialogNew::SetRunner(TRunner runner)
{
    TRunner old = std::move(Runner());
    Runner() = std::move(runner);
    return old;
}

QString DialogNew::Str(int id) { return Trans_StrNew(id); }

DialogNew::DialogNew(QWidget* parent, bool comicMode) : QDialog(parent)
{
    zelk::RemoveQuestion(this);
    m_tabs = new QTabWidget;
    m_standard = new WidgetNewStandard(nullptr, comicMode);
    m_comic = new WidgetNewComic(nullptr);
    m_anime = new WidgetNewAnime(nullptr);
    m_tabs->addTab(m_standard, Str(10));
    m_tabs->addTab(m_comic, Str(11));
    m_tabs->addTab(m_anime, Str(60));
    m_profiles = new WidgetSelectColorProfile(this);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, zelk::CVazav::MagInt(8));
    layout->addWidget(m_tabs);
    layout->addWidget(m_profiles);
    layout->addLayout(row);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    setWindowTitle(Str(2));
}

QSize DialogNew::sizeHint() const { return QSize(zelk::CVazav::MagInt(400), 1); }

QString DialogNew::getProfilePathRGB() const { return m_profiles ? m_profiles->profilePathRGB : QString(); }
QString DialogNew::getProfilePathCMYK() const { return m_profiles ? m_profiles->profilePathCMYK : QString(); }

void DialogNew::showEvent(QShowEvent* e)
{
    if (gPosInit)
        zelk::PlaceDialog(this, gPosX, gPosY);
    else
        zelk::InitDialogPos(this, parentWidget() ? parentWidget()->window() : nullptr);
    QDialog::showEvent(e);
    m_tabs->setCurrentIndex(m_tabIndex);
    m_standard->WidthEdit()->setFocus();
    m_standard->WidthEdit()->selectAll();
    m_standard->updateControl();
}

void DialogNew::hideEvent(QHideEvent* e)
{
    zelk::KeepDialogPlace(this, gPosX, gPosY);
    gPosInit = true;
    QDialog::hideEvent(e);
}

void DialogNew::Restore(QSettings& s)
{
    int tab = 0;
    if (ReadInt(s, "tabIndex", tab) && tab >= TabStandard && tab <= TabAnime) m_tabIndex = tab;
    QString path;
    if (ReadText(s, "profileRGB", path)) m_profiles->profilePathRGB = path;
    if (ReadText(s, "profileCMYK", path)) m_profiles->profilePathCMYK = path;
    m_profiles->updateProfileLabel();
    RestoreStandard(s);
    RestoreComic(s);
    RestoreAnime(s);
}

void DialogNew::RestoreStandard(QSettings& s)
{
    WidgetNewStandard& p = *m_standard;
    int width = 0, height = 0, dpi = 0, layer = 0, wu = 0, hu = 0, bg = 0;
    QString widthStr, heightStr;
    const bool hasWidth = ReadInt(s, "width", width);
    const bool hasHeight = ReadInt(s, "height", height);
    const bool hasDpi = ReadInt(s, "dpi", dpi);
    const bool hasLayer = p.InitialLayerBox() && ReadIndex(s, "layer", p.InitialLayerBox(), layer);
    const bool hasWu = ReadUnit(s, "widthUnit", wu);
    const bool hasHu = ReadUnit(s, "heightUnit", hu);
    const bool hasWs = ReadText(s, "widthStr", widthStr);
    const bool hasHs = ReadText(s, "heightStr", heightStr);
    const bool hasBg = ReadIndex(s, "bgIndex", p.BgBox(), bg);
    const zelk::TBpp32 colour =
        zelk::MakeBpp32(0xFF000000u | uint32_t(ReadColorByte(s, "bgColorR")) << 16 |
                        uint32_t(ReadColorByte(s, "bgColorG")) << 8 | uint32_t(ReadColorByte(s, "bgColorB")));
    if (hasWidth) p.setWidth(width);
    if (hasHeight) p.setHeight(height);
    if (hasDpi) p.setDpi(dpi);
    if (hasLayer) p.setInitialLayer(layer);
    if (hasWu) p.setWidthUnit(wu);
    if (hasHu) p.setHeightUnit(hu);
    if (hasWs) p.restoreText(CCanvasSides::Width, widthStr);
    if (hasHs) p.restoreText(CCanvasSides::Height, heightStr);
    if (hasBg) WidgetNewStandard::setBgIndex(bg);
    p.Swatch()->init(p.getBgIndex(), colour);
}

void DialogNew::RestoreComic(QSettings& s)
{
    WidgetNewComic& p = *m_comic;
    int templ = 0, frameWidth = 0, bg = 0;
    QString dpi, bleed;
    const bool hasTempl = ReadIndex(s, "comicTemplate2", p.comboTemplate, templ);
    const bool hasDpi = ReadText(s, "comicDpi", dpi);
    const bool hasBleed = ReadText(s, "comicNuritashi", bleed);
    const bool hasFrame = ReadInt(s, "comicFrameWidth", frameWidth);
    const bool hasBg = ReadIndex(s, "comicBgIndex", p.comboBG, bg);
    const char* const sizeKeys[4] = {"comicOuterWidth", "comicOuterHeight", "comicInnerWidth",
                                     "comicInnerHeight"};
    const char* const unitKeys[4] = {"comicOuterWidthUnit", "comicOuterHeightUnit", "comicInnerWidthUnit",
                                     "comicInnerHeightUnit"};
    QLineEdit* const edits[4] = {p.editOuterWidth, p.editOuterHeight, p.editInnerWidth, p.editInnerHeight};
    QString sizes[4];
    bool hasSize[4];
    int units[4] = {};
    bool hasUnit[4];
    for (int i = 0; i < 4; ++i) {
        hasSize[i] = ReadText(s, sizeKeys[i], sizes[i]);
        hasUnit[i] = ReadUnit(s, unitKeys[i], units[i]);
    }
    if (hasTempl) p.comboTemplate->setCurrentIndex(templ);
    if (hasDpi) p.comboDpi->setEditText(dpi);
    if (hasBleed) p.editNuritashi->setText(bleed);
    if (hasFrame) p.spinFrameWidth->setValue(frameWidth);
    if (hasBg) p.setBgIndex(bg);
    for (int i = 0; i < 4; ++i)
        if (hasSize[i]) edits[i]->setText(sizes[i]);
    for (int i = 0; i < 4; ++i)
        if (hasUnit[i]) p.restoreUnit(i, units[i]);
    p.updateControl();
    p.updateCaption();
    p.updateOuterInner();
}

void DialogNew::RestoreAnime(QSettings& s)
{
    WidgetNewAnime& p = *m_anime;
    int width = 0, height = 0, dpi = 0, wu = 0, hu = 0, frame = 0, fps = 0, bg = 0;
    QString widthStr, heightStr;
    const bool hasWidth = ReadInt(s, "animeWidth", width);
    const bool hasHeight = ReadInt(s, "animeHeight", height);
    const bool hasDpi = ReadInt(s, "animeDpi", dpi);
    const bool hasWu = ReadUnit(s, "animeWidthUnit", wu);
    const bool hasHu = ReadUnit(s, "animeHeightUnit", hu);
    const bool hasWs = ReadText(s, "animeWidthStr", widthStr);
    const bool hasHs = ReadText(s, "animeHeightStr", heightStr);
    const bool hasFrame = ReadInt(s, "animeFrame", frame);
    const bool hasFps = ReadInt(s, "animeFps", fps);
    const bool hasBg = ReadIndex(s, "animeBgIndex", p.comboBG, bg);
    if (hasWidth) p.setWidth(width);
    if (hasHeight) p.setHeight(height);
    if (hasDpi) p.setDpi(dpi);
    if (hasWu) p.setWidthUnit(wu);
    if (hasHu) p.setHeightUnit(hu);
    if (hasWs) p.restoreText(CCanvasSides::Width, widthStr);
    if (hasHs) p.restoreText(CCanvasSides::Height, heightStr);
    if (hasFrame) p.setFrame(frame);
    if (hasFps) p.setFps(fps);
    if (hasBg) p.setBgIndex(bg);
}

bool DialogNew::MakeStandard(WidgetCanvas& window, QSettings& s, const QString& historyPath)
{
    WidgetNewStandard& p = *m_standard;
    const zelk::CVazavSystem& system = *zelk::HM()->System();
    const zelk::TLayerType type = p.getInitialLayer() == 1 ? system.LayerDensity() : system.LayerARGB();
    const int width = new_canvas::ClampSide(p.getWidth());
    const int height = new_canvas::ClampSide(p.getHeight());
    if (!window.Initialize(width, height, p.getDpi(), type)) return false;
    const bool transparent = p.getBgIndex() == 0;
    zelk::TBpp32 colour{};
    Edit(window, [&](zelk::CVazavEngine& core) {
        m_profiles->ApplyProfile(core.CMS());
        core.SetTransparentBG(transparent);
        if (!transparent) core.SetBGColor(p.BgColor());
        colour = core.BGColor();
    });
    Write(s, "width", width);
    Write(s, "height", height);
    Write(s, "widthUnit", p.getWidthUnit());
    Write(s, "heightUnit", p.getHeightUnit());
    Write(s, "widthStr", p.WidthEdit()->text());
    Write(s, "heightStr", p.HeightEdit()->text());
    Write(s, "dpi", p.getDpi());
    Write(s, "layer", p.getInitialLayer());
    Write(s, "bgIndex", p.getBgIndex());
    if (!transparent) {
        Write(s, "bgColorR", int(colour.r));
        Write(s, "bgColorG", int(colour.g));
        Write(s, "bgColorB", int(colour.b));
    }
    p.addHistory();
    if (!historyPath.isEmpty()) p.saveHistory(historyPath);
    return true;
}

bool DialogNew::MakeComic(WidgetCanvas& window, QSettings& s)
{
    WidgetNewComic& p = *m_comic;
    const int width = new_canvas::ClampSide(p.getWidthPx());
    const int height = new_canvas::ClampSide(p.getHeightPx());
    if (!window.Initialize(width, height, p.getDpi(), zelk::HM()->System()->LayerARGB())) return false;
    Edit(window, [&](zelk::CVazavEngine& core) {
        p.afterInit(&core);
        m_profiles->ApplyProfile(core.CMS());
    });
    Write(s, "comicTemplate2", p.comboTemplate->currentIndex());
    Write(s, "comicDpi", p.comboDpi->currentText());
    Write(s, "comicNuritashi", p.editNuritashi->text());
    Write(s, "comicFrameWidth", p.spinFrameWidth->value());
    Write(s, "comicBgIndex", p.getBgIndex());
    Write(s, "comicOuterWidth", p.editOuterWidth->text());
    Write(s, "comicOuterHeight", p.editOuterHeight->text());
    Write(s, "comicInnerWidth", p.editInnerWidth->text());
    Write(s, "comicInnerHeight", p.editInnerHeight->text());
    Write(s, "comicOuterWidthUnit", p.comboOuterWidthUnit->currentIndex());
    Write(s, "comicOuterHeightUnit", p.comboOuterHeightUnit->currentIndex());
    Write(s, "comicInnerWidthUnit", p.comboInnerWidthUnit->currentIndex());
    Write(s, "comicInnerHeightUnit", p.comboInnerHeightUnit->currentIndex());
    return true;
}

bool DialogNew::MakeAnime(WidgetCanvas& window, QSettings& s)
{
    WidgetNewAnime& p = *m_anime;
    const int frames = p.getFrameNum();
    const bool folders = p.getCreateFolder();
    const int fps = p.getFps();
    const int width = new_canvas::ClampSide(p.getWidth());
    const int height = new_canvas::ClampSide(p.getHeight());
    if (!window.Initialize(width, height, p.getDpi(), zelk::HM()->System()->LayerARGB())) return false;
    const bool transparent = p.getBgIndex() == 0;
    Edit(window, [&](zelk::CVazavEngine& core) {
        MakeFrames(core, frames, folders, Str(63));
        core.SetActive(0);
        core.Animation()->SetEnabled(true);
        core.Animation()->SetFps(fps);
        m_profiles->ApplyProfile(core.CMS());
        core.SetTransparentBG(transparent);
    });
    Write(s, "animeWidth", p.getWidth());
    Write(s, "animeHeight", p.getHeight());
    Write(s, "animeWidthUnit", p.getWidthUnit());
    Write(s, "animeHeightUnit", p.getHeightUnit());
    Write(s, "animeWidthStr", p.editWidth->text());
    Write(s, "animeHeightStr", p.editHeight->text());
    Write(s, "animeDpi", p.getDpi());
    Write(s, "animeFrame", frames);
    Write(s, "animeFps", fps);
    Write(s, "animeBgIndex", p.getBgIndex());
    return true;
}

WidgetCanvas* DialogNew::Execute(QWidget* parent, QSettings* settings, const QString& historyPath,
                                 bool comicMode)
{
    if (!settings) return nullptr;
    QSettings& s = *settings;
    std::unique_ptr<DialogNew> dialog(new DialogNew(parent, comicMode));
    dialog->Restore(s);
    if (!historyPath.isEmpty()) {
        dialog->m_standard->openHistory(historyPath);
        dialog->m_standard->refreshHistory();
    }
    const int result = Runner() ? Runner()(*dialog) : dialog->exec();
    if (result != QDialog::Accepted) return nullptr;

    auto* window = new WidgetCanvas(parent, nullptr);
    const int tab = dialog->m_tabs->currentIndex();
    bool made = false;
    if (window->HasDocument()) {
        Write(s, "tabIndex", tab);
        if (tab == TabComic)
            made = dialog->MakeComic(*window, s);
        else if (tab == TabAnime)
            made = dialog->MakeAnime(*window, s);
        else
            made = dialog->MakeStandard(*window, s, historyPath);
    }
    if (!made) {
        delete window;
        return nullptr;
    }
    Write(s, "profileRGB", dialog->getProfilePathRGB());
    Write(s, "profileCMYK", dialog->getProfilePathCMYK());
    return window;
}
