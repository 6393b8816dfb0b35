/*
 * Builds the long page that edits one stroke of a unified brush and one of its tips, and copies
 * values between its controls and the brush. getBrushUnified loads a stroke and records in NLoaded
 * both the shown position and the exact field; setBrushUnified writes the page back, preferring
 * the recorded field where the user left a control alone. Slots mark the control as touched, ask
 * the host to apply, and then refresh what is enabled from the updated brush. Slider drags are
 * also applied by a polling timer once the handle has rested for a while.
 */
#include "app/dialogs/brush/page_stroke.h"

#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/brush_texture.h"
#include "app/dialogs/brush/page_host.h"
#include "app/dialogs/brush/page_input_controls.h"
#include "app/shell/brush_edit_dock.h"
#include "app/shell/image_widgets.h"
#include "app/shell/widget_color_picker.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/vazav.h"
#include "zelk/core/wait_cursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Chooses how updateCaption words a slider's number. The kind is stored with the slider in
// m_sliders and affects the caption only, not the value that is applied.
enum TCaption : int {
    CaptionPercent,
    CaptionPlain,
    // The only kind whose number is not the slider position itself: it goes through
    // m_intervalMapper first.
    CaptionInterval,
    CaptionTimes,
    CaptionDeg,
    CaptionSigned
};

const QString kIndent = QStringLiteral("   ");

// Rounds to the nearest integer, halves away from zero: 2.5 gives 3 and -2.5 gives -3. It turns
// fields into slider positions and brings integer fields back out of the double that NLoaded
// stores.
int Round(double v) { return int(std::lround(v)); }

// Asks the host to take over the page's values. With no host the change stays in the widgets.
void Apply()
{
    if (IBrushPageHost* host = BrushPageHost()) host->setBrushInfo();
}

// Accepts null because CaptionOf returns null for a slider it does not know.
void SetEnabled(QWidget* w, bool on)
{
    if (w) w->setEnabled(on);
}

} // namespace

// What the last load showed in each slider and combo and the field behind it. A
// control the user has not acted on since and that still shows its loaded position
// gives the loaded field back.
struct WidgetBrushEditStroke::NLoaded {
    // One record per control. Integer fields are held in the same double as fractions, and keptInt
    // or keptIndex rounds them back on the way out.
    struct NValue {
        // Used only as an identity to compare with sender() or a widget pointer; it is not
        // dereferenced.
        const QObject* control = nullptr;
        int pos = -1;
        double value = 0.0;
        // Comparing positions alone is not enough. A field of 33.4 shows as 33; if the user drags
        // to 50 and back to 33, the position matches again, but the user chose 33 and that is what
        // must be written.
        bool touched = false;
    };
    std::vector<NValue> values;
    // The texture is kept apart from values because its field is a file name, not a number.
    int textureIndex = -1;
    std::wstring textureFile;
    bool textureTouched = false;

    void Clear()
    {
        values.clear();
        textureIndex = -1;
        textureFile.clear();
        textureTouched = false;
    }
    // Appends without looking for an earlier entry, and Kept stops at the first match, so a load
    // must call Clear first and record each control once.
    void Set(const QObject* control, int pos, double value)
    {
        values.push_back({control, pos, value, false});
    }
    // A mark, once set, stays until the next load. A control without a record, such as the texture
    // combo, passes through with no effect.
    void Touch(const QObject* control)
    {
        for (NValue& v : values) v.touched = v.touched || v.control == control;
    }
    // Returns the loaded field only if the control is untouched and still at its recorded
    // position. A size factor of 1.234 shows as 123 and comes back as 1.234; dragged to 150, the
    // fallback 1.5 is returned. A control with no record also gets the fallback, so the page can
    // be applied before any load.
    double Kept(const QObject* control, int pos, double fallback) const
    {
        for (const NValue& v : values) {
            if (v.control == control) return !v.touched && v.pos == pos ? v.value : fallback;
        }
        return fallback;
    }
};

WidgetBrushEditStroke::WidgetBrushEditStroke(QWidget* parent) : QWidget(parent), m_loaded(new NLoaded)
{
    // Each pair ties a fraction of the slider's travel to an interval. On the 0 to 200 slider,
    // position 80 is 0.4 and stands for 0.1, while the right end stands for 3.0. The first 40 % of
    // the travel thus covers only 0.01 to 0.1, giving small intervals much finer steps than large
    // ones.
    m_intervalMapper.Add(0.0, 0.01);
    m_intervalMapper.Add(0.4, 0.1);
    m_intervalMapper.Add(0.8, 1.0);
    m_intervalMapper.Add(1.0, 3.0);
    build();
    // The timer runs for the life of the page and merely polls m_sliderMoved; it is not restarted
    // at each slider move.
    m_timerId = startTimer(100, Qt::CoarseTimer);
    m_sliderMoved = false;
}

WidgetBrushEditStroke::~WidgetBrushEditStroke()
{
    if (m_timerId) killTimer(m_timerId);
}

// ---- construction ----

void WidgetBrushEditStroke::build()
{
    const int side = zelk::CVazav::MagInt(196);
    // Both previews get their size and a uniform fill here, before the views further down are
    // given their addresses.
    for (zelk::CImage32* preview : {&m_texturePreview, &m_texturePreview2}) {
        preview->Resize(side, side);
        preview->Fill(zelk::MakeBpp32(0xFF808080u));
    }
    // Minus one means that no stroke has been loaded. CurrentStroke, the reload without arguments
    // and enableDisable without arguments all return early until a load sets a real index.
    m_strokeIndex = -1;
    // The layout has no parent while the rows are added; setLayout at the end installs it and its
    // nested rows on this widget.
    auto* page = new QVBoxLayout();
    const int s = zelk::CVazav::MagInt(14);

    auto label = [&](const QString& text, bool indent) {
        return new QLabel(indent ? kIndent + text : text, this);
    };
    auto heading = [&](const QString& text, int spacing) {
        if (spacing) page->addSpacing(spacing);
        QLabel* l = label(text, false);
        page->addWidget(l);
        return l;
    };
    // A labelled row: label 2, control 4, trailing stretch 1 unless a caption follows.
    auto row = [&](const QString& text, bool indent, QWidget* control, QLabel* caption, int spacing) {
        if (spacing) page->addSpacing(spacing);
        auto* h = new QHBoxLayout();
        h->addWidget(label(text, indent), 2);
        h->addWidget(control, 4);
        if (caption)
            h->addWidget(caption, 1);
        else
            h->addStretch(1);
        page->addLayout(h);
    };
    auto combo = [&](const QStringList& items) {
        auto* c = new QComboBox(this);
        c->addItems(items);
        c->setMaxVisibleItems(40);
        // activated is emitted for user choices only. The setCurrentIndex calls of a load
        // therefore do not reach onCombo, which would otherwise apply a page that is only partly
        // filled.
        connect(c, QOverload<int>::of(&QComboBox::activated), this, &WidgetBrushEditStroke::onCombo);
        return c;
    };
    auto comboRow = [&](const QString& text, bool indent, const QStringList& items, int spacing = 0) {
        QComboBox* c = combo(items);
        row(text, indent, c, nullptr, spacing);
        return c;
    };
    // moved: sliderMoved drives the debounce; released: the release applies.
    auto sliderRow = [&](const QString& text, bool indent, int lo, int hi, int value, const char* caption,
                         int kind, bool moved, bool released, int spacing = 0) {
        auto* sl = new QSlider(Qt::Horizontal, this);
        sl->setRange(lo, hi);
        // The range has to be set first, because setValue clamps to it: the start value 0 of the
        // stroke width slider, whose range is 1 to 300, becomes 1.
        sl->setValue(value);
        auto* cap = new QLabel(QString::fromUtf8(caption), this);
        row(text, indent, sl, cap, spacing);
        // Registering the row here is what lets updateCaption write its caption and CaptionOf find
        // it; a slider created elsewhere would have neither.
        m_sliders.push_back({sl, cap, kind});
        // sliderMoved is emitted while the user drags, not by setValue, so loading a brush leaves
        // the touched marks and the debounce alone.
        if (moved) connect(sl, &QSlider::sliderMoved, this, &WidgetBrushEditStroke::onSlider);
        // The two flags decide when a drag is applied. Mixing and jitter rows pass false and true,
        // so they apply at release only. The scatter rows pass true and false and rely on the
        // timer alone. Rows with both follow a pause in the drag as well as its release.
        if (released) connect(sl, &QSlider::sliderReleased, this, &WidgetBrushEditStroke::onSliderReleased);
        return sl;
    };
    auto check = [&](const QString& text) {
        auto* c = new QCheckBox(text, this);
        connect(c, &QCheckBox::clicked, this, &WidgetBrushEditStroke::onCheck);
        return c;
    };
    auto checkRow = [&](const QString& text, int spacing = 0) {
        QCheckBox* c = check(QStringLiteral("有効にする"));
        row(text, true, c, nullptr, spacing);
        return c;
    };
    auto checkAlone = [&](const QString& text) {
        QCheckBox* c = check(text);
        auto* h = new QHBoxLayout();
        h->addWidget(c, 0);
        page->addLayout(h);
        return c;
    };
    // Index 0 is pressure and index 1 is speed; setBrushUnified relies on the same order when it
    // reads Checked.
    auto curves = [&](const QString& pressure, const QString& speed) {
        auto* w = new WidgetInputControls(this);
        for (int i = 0; i < 2; ++i) {
            w->m_control[i]->SetLabel(i == 0 ? pressure : speed);
            w->m_control[i]->SetCallback(OnBrushInputOutputUpdate);
        }
        page->addWidget(w);
        return w;
    };
    auto swatchRow = [&](const QString& text, void (*callback)(unsigned, void*)) {
        auto* w = new WidgetColorSelector(this);
        // The callback is a plain function that works on the host's current stroke or tip, so the
        // user pointer can stay null.
        w->m_callback = callback;
        w->m_user = nullptr;
        auto* h = new QHBoxLayout();
        h->addWidget(label(text, true), 2);
        h->addWidget(w, 1);
        h->addStretch(4);
        page->addLayout(h);
        return w;
    };
    auto button = [&](const QString& text) { return new QPushButton(text, this); };
    auto buttonRow = [&](const QString& text, bool indent, QPushButton* b) {
        row(text, indent, b, nullptr, 0);
    };
    auto centred = [&](QWidget* w) {
        auto* h = new QHBoxLayout();
        h->addStretch(2);
        h->addWidget(w, 4);
        h->addStretch(1);
        page->addLayout(h);
    };
    // Shared by the tip and stroke colour combos. The position is also the value written to the
    // brush, so the order must stay: 0 foreground, 1 background, 2 specified, 3 material. The load
    // maps the stroke's colour constants to these same positions.
    const QStringList colours = {"前景色", "背景色", "指定色", "素材色"};

    heading("複数ストローク合成", 0);
    m_comboMerge =
        comboRow("マージ方式", true,
                 {"通常 (ブレンドで合成)", "クリッピング (ブレンドで合成)", "マスク", "ステンシル"});
    // Created empty and filled by the host. With no host it has no entries, and its current index
    // is -1.
    m_comboBlend = combo({});
    if (IBrushPageHost* host = BrushPageHost()) host->addLayerBlend(m_comboBlend);
    m_comboBlend->setMaximumWidth(zelk::CVazav::MagInt(250));
    row("ブレンド", true, m_comboBlend, nullptr, 0);
    m_comboDraw = comboRow("描画方法", false, {"通常", "ローラー"}, s);
    m_comboAA = comboRow("アンチエイリアス", false, {"全体設定に従う", "有効", "無効"}, s);
    m_sliderAASoftness = sliderRow("AA柔らかさ", false, 0, 5, 0, "0", CaptionPlain, true, true);
    m_checkDarker = checkAlone("より不透明な時だけ合成 (AA品質優先)");
    m_sliderInterval = sliderRow("描画間隔", false, 0, 200, 0, "100 %", CaptionInterval, true, true, s);
    m_sliderSizeMul = sliderRow("ストローク幅", false, 1, 300, 0, "100 %", CaptionPercent, true, true, 2 * s);
    m_sizeControl = curves("ストローク幅 (筆圧影響)", "ストローク幅 (速度影響)");
    m_sliderOpacity = sliderRow("不透明度", false, 0, 100, 0, "100 %", CaptionPercent, true, true, 2 * s);
    m_checkOpacityAdjust = checkAlone("不透明度の自動調整 (描画間隔から)");
    m_opacityControl = curves("不透明度 (筆圧影響)", "不透明度 (速度影響)");

    heading("先端画像の選択 (複数先端時)", 2 * s);
    // The position of an entry is stored directly in the stroke's m_tipIndex, so inserting or
    // reordering entries would change the meaning of existing brushes. The same holds for the tip
    // order, merge and drawing combos.
    m_comboTipIndex =
        comboRow("先端インデックス", true,
                 {"繰り返す", "最後で止める", "反射", "ランダム", "シャッフル", "コントロール (筆圧,速度)"});
    m_comboTipOrder = comboRow("インデックス順", true, {"昇順 (通常)", "降順 (反転)"});

    heading("先端管理", 2 * s);
    m_comboTipList = new QComboBox(this);
    // One blank entry makes index 0 current, so TipIndex gives 0 rather than -1 before the first
    // load fills the list.
    m_comboTipList->addItem(QString());
    m_comboTipList->setMaxVisibleItems(40);
    // This combo names the tip being edited and is not a field of the stroke. It therefore has its
    // own slot and no record in NLoaded.
    connect(m_comboTipList, QOverload<int>::of(&QComboBox::activated), this,
            &WidgetBrushEditStroke::onComboTipList);
    row("先端リスト", true, m_comboTipList, nullptr, 0);
    // Created without a parent; it becomes a child of the page when setLayout installs the layout
    // that holds it.
    m_tipList = new WidgetBrushTipList(nullptr);
    {
        auto* h = new QHBoxLayout();
        h->addWidget(new QLabel(kIndent, this), 2);
        h->addWidget(m_tipList, 5);
        page->addLayout(h);
    }
    m_buttonTipAdd = button("先端の追加");
    m_buttonTipDuplicate = button("複製");
    m_buttonTipRemove = button("削除");
    {
        auto* h = new QHBoxLayout();
        h->addStretch(2);
        for (QPushButton* b : {m_buttonTipAdd, m_buttonTipDuplicate, m_buttonTipRemove}) h->addWidget(b, 2);
        page->addLayout(h);
    }
    connect(m_buttonTipAdd, &QPushButton::clicked, this, &WidgetBrushEditStroke::onButtonTipAdd);
    connect(m_buttonTipDuplicate, &QPushButton::clicked, this, &WidgetBrushEditStroke::onButtonTipDuplicate);
    connect(m_buttonTipRemove, &QPushButton::clicked, this, &WidgetBrushEditStroke::onButtonTipRemove);

    m_labelTipImage = heading("先端画像", 2 * s);
    m_comboTipShape = new QComboBox(this);
    m_comboTipShape->addItems({"円", "素材 (ビットマップ)", "パス"});
    connect(m_comboTipShape, QOverload<int>::of(&QComboBox::activated), this,
            &WidgetBrushEditStroke::onComboTipShape);
    row("先端形状", true, m_comboTipShape, nullptr, 0);
    m_comboMaterial = new QComboBox(this);
    m_comboMaterial->setMaxVisibleItems(40);
    // With this policy the combo's size hint comes from its minimum contents length, so a long
    // material name does not widen the whole page.
    m_comboMaterial->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    connect(m_comboMaterial, QOverload<int>::of(&QComboBox::activated), this,
            &WidgetBrushEditStroke::onComboMaterial);
    {
        auto* h = new QHBoxLayout();
        h->addWidget(label("素材選択", true), 2);
        h->addWidget(m_comboMaterial, 5);
        page->addLayout(h);
    }
    m_buttonMaterial = button("素材リスト更新");
    buttonRow(QString(), false, m_buttonMaterial);
    connect(m_buttonMaterial, &QPushButton::clicked, this, &WidgetBrushEditStroke::onButtonMaterial);
    m_buttonGallery = button("素材をギャラリーから開く");
    m_buttonGallery->setEnabled(false);
    buttonRow(QString(), false, m_buttonGallery);
    m_buttonPath = button("編集する...");
    buttonRow("パス編集", true, m_buttonPath);
    connect(m_buttonPath, &QPushButton::clicked, this, &WidgetBrushEditStroke::onButtonPath);

    m_labelTipProperty = heading("先端プロパティ", s);
    m_checkRotAlong = checkRow("沿って回転");
    m_sliderRotDeg = sliderRow("角度", true, -180, 180, 0, "0", CaptionDeg, true, true);
    m_sliderRotRandom = sliderRow("角度 (ジッター)", true, 0, 100, 0, "100 %", CaptionPercent, true, true);
    m_sliderTipMul = sliderRow("先端倍率", true, 1, 500, 100, "100 %", CaptionPercent, true, true);
    m_sliderTipWeight = sliderRow("ランダム出現率", true, 1, 100, 10, "10", CaptionPlain, true, true);
    m_checkSoftEdge = checkRow("ソフトエッジ");
    m_sliderSoftEdgeHardness =
        sliderRow("ソフトエッジの硬さ", true, 0, 100, 0, "100 %", CaptionPercent, true, true);

    m_labelTipColor = heading("先端カラー", s);
    m_checkTipColorStroke = checkRow("ストローク色を継承");
    m_comboTipColor = comboRow("先端描画色", true, colours);
    m_tipColorSpec = swatchRow("先端指定色", OnTipColorSpec);
    m_sliderTipOpacity = sliderRow("先端不透明度", true, 0, 100, 100, "100 %", CaptionPercent, true, true);

    m_labelTipJitter = heading("先端色ジッター", s);
    m_sliderTipJitterHue = sliderRow("ジッター (色相)", true, 0, 100, 0, "100 %", CaptionPlain, false, true);
    m_sliderTipJitterLight =
        sliderRow("ジッター (明るさ)", true, 0, 100, 0, "100 %", CaptionPlain, false, true);
    m_sliderTipJitterAlpha =
        sliderRow("ジッター (不透明度)", true, 0, 100, 0, "100 %", CaptionPlain, false, true);

    heading("ストローク色", 2 * s);
    m_comboMix = comboRow("混色", true, {"なし", "あり (混色)", "あり (指先/汚し)", "あり (ぼかし)"});
    m_comboDrawColor = comboRow("描画色", true, colours);
    m_strokeColorSpec = swatchRow("指定色", OnStrokeColorSpec);

    heading("混色 (レイヤー直接描画時)", s);
    m_sliderWcMix = sliderRow("混色強さ", true, 0, 100, 0, "100 %", CaptionPlain, false, true);
    m_wcMixControl = curves("混色強さ (筆圧影響)", "混色強さ (速度影響)");
    m_sliderWcWater = sliderRow("水分量", true, 0, 100, 0, "100 %", CaptionPlain, false, true, s);
    m_wcWaterControl = curves("水分量 (筆圧影響)", "水分量 (速度影響)");
    m_sliderWcExt = sliderRow("色延び", true, 0, 100, 0, "100 %", CaptionPlain, false, true, s);
    m_wcExtControl = curves("色延び (筆圧影響)", "色延び (速度影響)");

    heading("ストローク色ジッター", s);
    m_sliderStrokeJitterHue =
        sliderRow("ジッター (色相)", true, 0, 100, 0, "100 %", CaptionPlain, false, true);
    m_sliderStrokeJitterLight =
        sliderRow("ジッター (明るさ)", true, 0, 100, 0, "100 %", CaptionPlain, false, true);
    m_sliderStrokeJitterAlpha =
        sliderRow("ジッター (不透明度)", true, 0, 100, 0, "100 %", CaptionPlain, false, true);

    heading("散布", s);
    m_checkScatter = checkRow("散布モード");
    m_sliderScatterStrong = sliderRow("散布強さ", true, 1, 300, 50, "0", CaptionTimes, true, false);
    m_sliderScatterSize = sliderRow("粒子サイズ", true, 1, 200, 50, "0", CaptionPercent, true, false);
    m_sliderScatterRandom =
        sliderRow("粒子サイズ (ジッター)", true, 1, 100, 50, "0", CaptionPlain, true, false);
    m_sliderScatterSpread = sliderRow("散布範囲", true, 0, 200, 100, "0", CaptionPercent, true, false);

    heading("散布点描", s);
    m_checkScatterPoint = checkRow("散布点描モード");
    m_sliderScatterPointRange = sliderRow("点描密度", true, 100, 1000, 150, "0", CaptionPercent, true, false);

    heading("ストローク　オフセット", s);
    m_sliderOfsX = sliderRow("オフセット X", true, -300, 300, 0, "0 %", CaptionPercent, true, true);
    m_sliderOfsY = sliderRow("オフセット Y", true, -300, 300, 0, "0 %", CaptionPercent, true, true);
    m_checkOfsPressure = checkRow("筆圧をオフセットに適用");

    heading("テクスチャ", s);
    m_comboTexture = new QComboBox(this);
    m_comboTexture->setMaxVisibleItems(40);
    connect(m_comboTexture, QOverload<int>::of(&QComboBox::activated), this,
            &WidgetBrushEditStroke::onComboTexture);
    row("テクスチャ画像", true, m_comboTexture, nullptr, 0);
    m_buttonTextureReload = button("テクスチャ画像リスト更新");
    buttonRow(QString(), false, m_buttonTextureReload);
    connect(m_buttonTextureReload, &QPushButton::clicked, this,
            &WidgetBrushEditStroke::onButtonTextureReloadList);
    centred(new QLabel("[元画像]", this));
    m_textureView = new WidgetImage32(&m_texturePreview, this);
    centred(m_textureView);
    centred(new QLabel("[加工後画像]", this));
    m_textureView2 = new WidgetImage32(&m_texturePreview2, this);
    centred(m_textureView2);
    m_comboTextureOp = comboRow("テクスチャ 演算", true, {"OP_MUL", "OP_SUB", "OP_MUL2"});
    m_sliderTextureEffect =
        sliderRow("テクスチャ 影響", true, 0, 100, 100, "100 %", CaptionPercent, true, true);
    m_textureEffectControl = curves("テクスチャ影響 (筆圧影響)", "テクスチャ影響 (速度影響)");
    m_sliderTextureSizeMul =
        sliderRow("テクスチャ 倍率", true, 10, 400, 100, "100 %", CaptionPercent, true, true);
    m_sliderTextureBright =
        sliderRow("テクスチャ 明るさ", true, -100, 100, 0, "0", CaptionSigned, true, true);
    m_sliderTextureContrast =
        sliderRow("テクスチャ コントラスト", true, -100, 100, 0, "0", CaptionSigned, true, true);
    m_checkTextureInvert = checkRow("濃度反転");
    m_checkTextureRandomOfs = checkRow("座標ジッター");
    m_buttonTextureReset = button("設定をリセット");
    buttonRow("テクスチャ設定", true, m_buttonTextureReset);
    connect(m_buttonTextureReset, &QPushButton::clicked, this, &WidgetBrushEditStroke::onButtonTextureReset);

    for (QComboBox* c : {m_comboMerge, m_comboBlend, m_comboTipIndex, m_comboTipOrder, m_comboTipList,
                         m_comboMaterial, m_comboTexture, m_comboTextureOp})
        c->setMaxVisibleItems(40);

    page->addStretch(0);
    setLayout(page);

    UpdateComboMaterial();
    UpdateComboTexture();
}

// A linear search over the registered rows; null when the slider was not made by sliderRow.
QLabel* WidgetBrushEditStroke::CaptionOf(const QSlider* slider) const
{
    for (const NSliderRow& r : m_sliders) {
        if (r.slider == slider) return r.caption;
    }
    return nullptr;
}

QString WidgetBrushEditStroke::UIStr(const std::wstring& text) { return QString::fromStdWString(text); }

// Looks the stroke up afresh on each call, because the host can switch to another brush and a
// stored pointer would go stale. Null means no brush, no loaded stroke, or an index outside
// STROKE_COUNT.
zelk::CBrushUnifiedStroke* WidgetBrushEditStroke::CurrentStroke()
{
    zelk::CBrushInfo* brush = PageEditedBrush();
    if (!brush || m_strokeIndex < 0 || m_strokeIndex >= zelk::CBrushUnified::STROKE_COUNT) return nullptr;
    return &brush->m_unified.Stroke(m_strokeIndex);
}

// Gives -1 when nothing is selected in the list. The reload replaces that with 0, and
// setBrushUnified skips the tip fields if the stroke returns no tip for it.
int WidgetBrushEditStroke::TipIndex() const { return m_comboTipList->currentIndex(); }

// ---- load ----

void WidgetBrushEditStroke::getBrushUnified()
{
    // Reloads the stroke and tip already selected, for example after the brush was changed from
    // outside the page. Nothing happens before the first load.
    zelk::CBrushInfo* brush = PageEditedBrush();
    if (!brush || m_strokeIndex < 0) return;
    getBrushUnified(brush->m_unified, m_strokeIndex, TipIndex() < 0 ? 0 : TipIndex());
}

void WidgetBrushEditStroke::getBrushUnified(zelk::CBrushUnified& unified, int si, int ti)
{
    PageLog(QString("getBrushUnified: si %1 ti %2").arg(si).arg(ti));
    m_strokeIndex = si;
    zelk::CBrushUnifiedStroke& stroke = unified.Stroke(si);
    // Records of the previous stroke have to go before any control is set; otherwise an untouched
    // control could write the old stroke's field into the new one.
    NLoaded& loaded = *m_loaded;
    loaded.Clear();

    // A slider shows the field rounded; the field is kept while the slider stays.
    auto slider = [&](QSlider* sl, double sliderValue, double field) {
        // The position is read back after setValue because the slider may clamp it. A size factor
        // of 4.0 asks for 400, and the slider stops at 300; recording 300 together with 4.0 means
        // an apply without a user change still writes 4.0.
        sl->setValue(Round(sliderValue));
        loaded.Set(sl, sl->value(), field);
    };
    auto comboIndex = [&](QComboBox* c, int index, double field) {
        // An index the combo does not have leaves it at -1, and that is the position recorded. Of
        // the combos, only blend and stroke colour are later read through this record; the others
        // are written from their current index.
        c->setCurrentIndex(index);
        loaded.Set(c, c->currentIndex(), field);
    };

    comboIndex(m_comboMerge, stroke.Merge(), stroke.Merge());
    comboIndex(m_comboDraw, stroke.Draw(), stroke.Draw());
    // The combo's order differs from the numbering of the blend modes, so the position is
    // converted here and converted back in GetBlend. Both calls must pass the same flag.
    comboIndex(m_comboBlend, zelk::CBrushInfo::Blend2IndexMH(zelk::TBlendMode(stroke.Blend()), false),
               stroke.Blend());
    comboIndex(m_comboAA, stroke.m_aa, stroke.m_aa);
    slider(m_sliderAASoftness, stroke.m_aaSoftness, stroke.m_aaSoftness);
    // Check boxes need no record, as a bool survives the round trip exactly. setChecked does not
    // emit clicked, so no apply starts in the middle of the load.
    m_checkDarker->setChecked(stroke.m_prioritizeAA);
    // The inverse of GetInterval: both must use the same mapper and the slider's maximum, or a
    // loaded brush would show a different interval from the one an apply writes.
    slider(m_sliderInterval, m_intervalMapper.GetPos(stroke.Interval(), m_sliderInterval->maximum()),
           stroke.Interval());
    slider(m_sliderSizeMul, stroke.m_sizeMul * 100.0, stroke.m_sizeMul);
    // The curve editor receives the address of the control inside the stroke and works on it
    // directly. The stroke must therefore stay where it is until the next load binds the editors
    // to another one.
    m_sizeControl->SetBic(&stroke.m_sizeControl);
    slider(m_sliderOpacity, stroke.m_opacity * 100.0, stroke.m_opacity);
    m_opacityControl->SetBic(&stroke.m_opacityControl);
    m_checkOpacityAdjust->setChecked(stroke.m_opacityByInterval);
    slider(m_sliderOfsX, stroke.m_ofsXPer, stroke.m_ofsXPer);
    slider(m_sliderOfsY, stroke.m_ofsYPer, stroke.m_ofsYPer);
    m_checkOfsPressure->setChecked(stroke.m_ofsPressure);
    m_checkScatter->setChecked(stroke.m_scatterEnabled);
    slider(m_sliderScatterStrong, stroke.m_scatterTimes, stroke.m_scatterTimes);
    slider(m_sliderScatterSize, stroke.m_scatterSizePer, stroke.m_scatterSizePer);
    slider(m_sliderScatterRandom, stroke.m_scatterRandomPer, stroke.m_scatterRandomPer);
    slider(m_sliderScatterSpread, stroke.m_scatterSpread * 100.0, stroke.m_scatterSpread);
    m_checkScatterPoint->setChecked(stroke.m_scatterPoint);
    slider(m_sliderScatterPointRange, stroke.m_scatterPointDensityPer, stroke.m_scatterPointDensityPer);
    comboIndex(m_comboMix, stroke.MixColor(), stroke.MixColor());
    slider(m_sliderWcMix, stroke.m_wcMix, stroke.m_wcMix);
    m_wcMixControl->SetBic(&stroke.m_wcMixControl);
    slider(m_sliderWcWater, stroke.m_wcWater, stroke.m_wcWater);
    m_wcWaterControl->SetBic(&stroke.m_wcWaterControl);
    slider(m_sliderWcExt, stroke.m_wcExt, stroke.m_wcExt);
    m_wcExtControl->SetBic(&stroke.m_wcExtControl);
    slider(m_sliderStrokeJitterHue, stroke.m_colorJitter.m_hue, stroke.m_colorJitter.m_hue);
    slider(m_sliderStrokeJitterLight, stroke.m_colorJitter.m_lightness, stroke.m_colorJitter.m_lightness);
    slider(m_sliderStrokeJitterAlpha, stroke.m_colorJitter.m_alpha, stroke.m_colorJitter.m_alpha);
    {
        // Turns the stroke's colour constant into a combo position; a value that is none of the
        // three named here shows the foreground entry. The record holds the original constant, so
        // an untouched combo writes it back unchanged.
        const int dc = stroke.DrawColor();
        const int index = dc == zelk::CBrushUnifiedTip::DrawColorMat_    ? 3
                          : dc == zelk::CBrushUnifiedTip::DrawColorSpec_ ? 2
                          : dc == zelk::CBrushUnifiedTip::DrawColorBG_   ? 1
                                                                         : 0;
        comboIndex(m_comboDrawColor, index, dc);
    }
    // The swatch has its own enabled flag and colour, which are plain fields, so a repaint has to
    // be requested after changing them.
    m_strokeColorSpec->m_enabled = stroke.DrawColorSpec();
    m_strokeColorSpec->m_color = stroke.m_colorSpec.argb;
    m_strokeColorSpec->update();

    // Stands in when the stroke has no tip at this index, so the tip controls show defaults
    // instead of the previous tip's values. It is not written to the brush, because
    // setBrushUnified skips a missing tip. It must live as long as the reference below.
    zelk::CBrushUnifiedTip fallback;
    const zelk::CBrushUnifiedTip* tipPtr = stroke.Tip(ti);
    const zelk::CBrushUnifiedTip& tip = tipPtr ? *tipPtr : fallback;
    comboIndex(m_comboTipShape, tip.Type(), tip.Type());
    // The list is refilled before the tip's file is selected, so that the selection is made among
    // the current entries.
    UpdateComboMaterial();
    SetActiveMaterialCombo(tip.File());
    // No control on the page shows the path, so its text is held here and compared with the tip's
    // path at the next apply.
    m_pathText = tip.m_path.SVGPath();

    comboIndex(m_comboTipIndex, stroke.m_tipIndex, stroke.m_tipIndex);
    comboIndex(m_comboTipOrder, stroke.m_tipOrder, stroke.m_tipOrder);
    m_checkRotAlong->setChecked(tip.m_rotAlong);
    slider(m_sliderRotDeg, tip.m_rotDeg, tip.m_rotDeg);
    slider(m_sliderRotRandom, tip.m_rotRandomPer, tip.m_rotRandomPer);
    slider(m_sliderTipWeight, tip.m_weight, tip.m_weight);
    slider(m_sliderTipMul, tip.m_mul, tip.m_mul);
    m_checkTipColorStroke->setChecked(tip.DrawColorStroke());
    comboIndex(m_comboTipColor, tip.DrawColor(), tip.DrawColor());
    m_checkSoftEdge->setChecked(tip.m_softEdge);
    // Maps hardness 1.0 to 4.0 onto 0 to 100: a hardness of 2.5 shows as 50.
    // GetTipSoftEdgeHardness does the reverse.
    slider(m_sliderSoftEdgeHardness, (tip.m_softEdgeHardness - 1.0) / 3.0 * 100.0, tip.m_softEdgeHardness);
    m_tipColorSpec->m_enabled = tip.DrawColorSpec();
    m_tipColorSpec->m_color = tip.m_colorSpec.argb;
    m_tipColorSpec->update();
    slider(m_sliderTipOpacity, tip.m_opacityPer, tip.m_opacityPer);
    slider(m_sliderTipJitterHue, tip.m_colorJitter.m_hue, tip.m_colorJitter.m_hue);
    slider(m_sliderTipJitterLight, tip.m_colorJitter.m_lightness, tip.m_colorJitter.m_lightness);
    slider(m_sliderTipJitterAlpha, tip.m_colorJitter.m_alpha, tip.m_colorJitter.m_alpha);

    UpdateComboTexture();
    SetActiveTexture(stroke.m_textureFile);
    // Read only after the refill and the selection above, since setBrushUnified compares the
    // combo's later index with this one to decide whether to keep the file name.
    loaded.textureIndex = m_comboTexture->currentIndex();
    loaded.textureFile = stroke.m_textureFile;
    comboIndex(m_comboTextureOp, stroke.TextureOp(), stroke.TextureOp());
    slider(m_sliderTextureEffect, stroke.TextureEffect() * 100.0, stroke.TextureEffect());
    m_textureEffectControl->SetBic(&stroke.m_textureEffectControl);
    slider(m_sliderTextureSizeMul, stroke.TextureSizeMul() * 100.0, stroke.TextureSizeMul());
    slider(m_sliderTextureBright, stroke.m_textureBrightness, stroke.m_textureBrightness);
    slider(m_sliderTextureContrast, stroke.m_textureContrast, stroke.m_textureContrast);
    m_checkTextureInvert->setChecked(stroke.TextureInvert());
    m_checkTextureRandomOfs->setChecked(stroke.TextureRandomOfs());

    updateCaption();
    // Must follow the texture selection, because the enabling reads the texture combo's index. The
    // tip index is passed in explicitly, since the tip list still shows the previous stroke until
    // the two calls below.
    enableDisable(unified, si, ti);
    // The list is rebuilt before its index is set: the new stroke may have more tips than the old
    // list had entries. From then on TipIndex agrees with the tip that was loaded.
    updateTipListCombo(unified, si);
    m_comboTipList->setCurrentIndex(ti);
    updateTipLabel();
    m_tipList->updateScrollBar();
}

// ---- apply ----

void WidgetBrushEditStroke::setBrushUnified(zelk::CBrushUnified& unified, int si) const
{
    // Writes only what the page itself holds. The specified colours arrive through the swatch
    // callbacks and the curves are edited in place through their bound controls, so neither is
    // copied here.
    zelk::CBrushUnifiedStroke& stroke = unified.Stroke(si);
    const NLoaded& loaded = *m_loaded;
    // Pairs each slider with the value its position would give, already in the field's own unit.
    // An opacity of 0.456 shows as 46 and is written as 0.456 until the slider is touched, after
    // which 46 gives 0.46.
    auto kept = [&](const QSlider* sl, double fromSlider) {
        return loaded.Kept(sl, sl->value(), fromSlider);
    };
    auto keptInt = [&](const QSlider* sl, int fromSlider) { return Round(kept(sl, fromSlider)); };
    auto keptIndex = [&](const QComboBox* c, int fromCombo) {
        return Round(loaded.Kept(c, c->currentIndex(), fromCombo));
    };
    // Copies the two switches in the order set up by curves in build, then activates the control
    // once both are known.
    auto activate = [](zelk::CBrushInputControl& control, const WidgetInputControls* w) {
        control.SetEnabled(zelk::CBrushInputControl::SourcePressure, w->Checked(0));
        control.SetEnabled(zelk::CBrushInputControl::SourceSpeed, w->Checked(1));
        control.Activate();
    };

    stroke.SetMerge(GetMerge());
    stroke.SetBlend(keptIndex(m_comboBlend, GetBlend()));
    stroke.SetDraw(GetDraw());
    // The second member is the interval itself; the first is only the slider's relative position.
    stroke.SetInterval(kept(m_sliderInterval, GetInterval().second));
    stroke.m_aa = GetAA();
    stroke.m_aaSoftness = keptInt(m_sliderAASoftness, GetAASoftness());
    stroke.m_prioritizeAA = GetDarker();
    stroke.m_sizeMul = kept(m_sliderSizeMul, GetSizeMul() / 100.0);
    activate(stroke.m_sizeControl, m_sizeControl);
    stroke.m_opacityByInterval = GetOpacityAdjust();
    stroke.m_opacity = kept(m_sliderOpacity, GetOpacity() / 100.0);
    activate(stroke.m_opacityControl, m_opacityControl);
    stroke.m_ofsXPer = kept(m_sliderOfsX, GetOfsX());
    stroke.m_ofsYPer = kept(m_sliderOfsY, GetOfsY());
    stroke.m_ofsPressure = GetOfsPressure();
    stroke.m_tipIndex = GetTipSelectIndex();
    stroke.m_tipOrder = GetTipSelectOrder();

    // A missing tip, including index -1, skips the whole block while the stroke's fields are still
    // written.
    if (zelk::CBrushUnifiedTip* tip = stroke.Tip(TipIndex())) {
        tip->SetType(GetTipType());
        // The path is set again only if its text changed or it is not enabled, so an ordinary
        // slider apply leaves a valid path as it is.
        if (tip->m_path.SVGPath() != m_pathText || !tip->m_path.Enabled()) tip->m_path.Set(m_pathText);
        tip->m_opacityPer = keptInt(m_sliderTipOpacity, GetTipOpacity());
        tip->m_mul = keptInt(m_sliderTipMul, GetTipMul());
        tip->m_weight = keptInt(m_sliderTipWeight, GetTipWeight());
        tip->m_rotAlong = GetTipRotAlong();
        tip->m_rotDeg = kept(m_sliderRotDeg, GetTipRotDeg());
        tip->m_rotRandomPer = kept(m_sliderRotRandom, GetTipRotRandom());
        tip->m_softEdge = GetTipSoftEdge();
        tip->m_softEdgeHardness = kept(m_sliderSoftEdgeHardness, GetTipSoftEdgeHardness());
        tip->SetDrawColorStroke(GetTipColorStroke());
        tip->SetDrawColor(GetTipColor());
        tip->m_colorJitter.m_lightness = keptInt(m_sliderTipJitterLight, GetTipJitterLight());
        tip->m_colorJitter.m_hue = keptInt(m_sliderTipJitterHue, GetTipJitterHue());
        tip->m_colorJitter.m_alpha = keptInt(m_sliderTipJitterAlpha, GetTipJitterAlpha());
    }

    stroke.m_scatterEnabled = GetScatterEnabled();
    stroke.m_scatterTimes = kept(m_sliderScatterStrong, GetScatterStrong());
    stroke.m_scatterSizePer = kept(m_sliderScatterSize, GetScatterSize());
    stroke.m_scatterRandomPer = kept(m_sliderScatterRandom, GetScatterRandom());
    stroke.m_scatterSpread = kept(m_sliderScatterSpread, GetScatterSpread() / 100.0);
    stroke.m_scatterPoint = GetScatterPoint();
    stroke.m_scatterPointDensityPer = kept(m_sliderScatterPointRange, GetScatterPointRange());
    // Passes through the record so that a colour constant the combo could only show as foreground
    // is not overwritten by an apply.
    stroke.SetDrawColor(keptIndex(m_comboDrawColor, GetDrawColor()));
    stroke.SetMixColor(GetMix());
    stroke.m_wcMix = keptInt(m_sliderWcMix, GetWcMix());
    stroke.m_wcWater = keptInt(m_sliderWcWater, GetWcWater());
    stroke.m_wcExt = keptInt(m_sliderWcExt, GetWcExt());
    // The switches are not copied for the three mixing curves: their check boxes have already
    // stored them in the bound controls when clicked.
    stroke.m_wcMixControl.Activate();
    stroke.m_wcWaterControl.Activate();
    stroke.m_wcExtControl.Activate();
    stroke.m_colorJitter.m_lightness = keptInt(m_sliderStrokeJitterLight, GetStrokeJitterLight());
    stroke.m_colorJitter.m_hue = keptInt(m_sliderStrokeJitterHue, GetStrokeJitterHue());
    stroke.m_colorJitter.m_alpha = keptInt(m_sliderStrokeJitterAlpha, GetStrokeJitterAlpha());
    // A texture missing from the folder shows "---"; the stroke keeps its name until
    // the user picks another entry.
    const bool textureKept = !loaded.textureTouched && m_comboTexture->currentIndex() == loaded.textureIndex;
    stroke.m_textureFile = textureKept ? loaded.textureFile : GetTextureFile();
    stroke.SetTextureOp(GetTextureOp());
    // GetTextureEffect and GetTextureSizeMul already return fractions, unlike GetOpacity and
    // GetSizeMul, which return percent. Dividing by 100 again here would shrink the value a
    // hundredfold.
    stroke.SetTextureEffect(kept(m_sliderTextureEffect, GetTextureEffect()));
    stroke.SetTextureSizeMul(kept(m_sliderTextureSizeMul, GetTextureSizeMul()));
    stroke.SetTextureInvert(GetTextureInvert());
    stroke.m_textureBrightness = keptInt(m_sliderTextureBright, GetTextureBright());
    stroke.m_textureContrast = keptInt(m_sliderTextureContrast, GetTextureContrast());
    stroke.SetTextureRandomOfs(GetTextureRandomOfs());
    stroke.m_textureEffectControl.Activate();
    // Comes last so that it works from the file name, size, brightness, contrast and inversion
    // written above.
    stroke.UpdateTexture();
}

// ---- accessors ----

int WidgetBrushEditStroke::GetMerge() const { return m_comboMerge->currentIndex(); }
// Reverses the conversion of the load, from combo position back to blend mode. setBrushUnified
// uses the result only when the combo was touched or no longer shows its loaded entry.
int WidgetBrushEditStroke::GetBlend() const
{
    return int(zelk::CBrushInfo::Index2BlendMH(m_comboBlend->currentIndex(), false));
}
int WidgetBrushEditStroke::GetDraw() const { return m_comboDraw->currentIndex(); }
int WidgetBrushEditStroke::GetAA() const { return m_comboAA->currentIndex(); }
int WidgetBrushEditStroke::GetAASoftness() const { return m_sliderAASoftness->value(); }
bool WidgetBrushEditStroke::GetDarker() const { return m_checkDarker->isChecked(); }
// Returns the relative position and the interval it stands for: slider 80 of 200 gives 0.4 and
// 0.1. The position is taken as a double, so the division does not truncate to 0.
std::pair<double, double> WidgetBrushEditStroke::GetInterval() const
{
    const int n = m_sliderInterval->maximum();
    const double v = m_sliderInterval->value();
    return {v / n, m_intervalMapper.GetValue(v, n)};
}
int WidgetBrushEditStroke::GetSizeMul() const { return m_sliderSizeMul->value(); }
int WidgetBrushEditStroke::GetOpacity() const { return m_sliderOpacity->value(); }
bool WidgetBrushEditStroke::GetOpacityAdjust() const { return m_checkOpacityAdjust->isChecked(); }
int WidgetBrushEditStroke::GetTipSelectIndex() const { return m_comboTipIndex->currentIndex(); }
int WidgetBrushEditStroke::GetTipSelectOrder() const { return m_comboTipOrder->currentIndex(); }
int WidgetBrushEditStroke::GetTipType() const { return m_comboTipShape->currentIndex(); }
bool WidgetBrushEditStroke::GetTipRotAlong() const { return m_checkRotAlong->isChecked(); }
double WidgetBrushEditStroke::GetTipRotDeg() const { return m_sliderRotDeg->value(); }
double WidgetBrushEditStroke::GetTipRotRandom() const { return m_sliderRotRandom->value(); }
int WidgetBrushEditStroke::GetTipMul() const { return m_sliderTipMul->value(); }
int WidgetBrushEditStroke::GetTipWeight() const { return m_sliderTipWeight->value(); }
bool WidgetBrushEditStroke::GetTipSoftEdge() const { return m_checkSoftEdge->isChecked(); }
// Position 50 gives 2.5; the ends give 1.0 and 4.0.
double WidgetBrushEditStroke::GetTipSoftEdgeHardness() const
{
    return m_sliderSoftEdgeHardness->value() / 100.0 * 3.0 + 1.0;
}
bool WidgetBrushEditStroke::GetTipColorStroke() const { return m_checkTipColorStroke->isChecked(); }
int WidgetBrushEditStroke::GetTipColor() const { return m_comboTipColor->currentIndex(); }
int WidgetBrushEditStroke::GetTipOpacity() const { return m_sliderTipOpacity->value(); }
int WidgetBrushEditStroke::GetTipJitterHue() const { return m_sliderTipJitterHue->value(); }
int WidgetBrushEditStroke::GetTipJitterLight() const { return m_sliderTipJitterLight->value(); }
int WidgetBrushEditStroke::GetTipJitterAlpha() const { return m_sliderTipJitterAlpha->value(); }
int WidgetBrushEditStroke::GetMix() const { return m_comboMix->currentIndex(); }
// A combo with no selection gives -1, which becomes 0, the foreground colour.
int WidgetBrushEditStroke::GetDrawColor() const
{
    const int i = m_comboDrawColor->currentIndex();
    return i >= 1 && i <= 3 ? i : 0;
}
int WidgetBrushEditStroke::GetWcMix() const { return m_sliderWcMix->value(); }
int WidgetBrushEditStroke::GetWcWater() const { return m_sliderWcWater->value(); }
int WidgetBrushEditStroke::GetWcExt() const { return m_sliderWcExt->value(); }
int WidgetBrushEditStroke::GetStrokeJitterHue() const { return m_sliderStrokeJitterHue->value(); }
int WidgetBrushEditStroke::GetStrokeJitterLight() const { return m_sliderStrokeJitterLight->value(); }
int WidgetBrushEditStroke::GetStrokeJitterAlpha() const { return m_sliderStrokeJitterAlpha->value(); }
bool WidgetBrushEditStroke::GetScatterEnabled() const { return m_checkScatter->isChecked(); }
int WidgetBrushEditStroke::GetScatterStrong() const { return m_sliderScatterStrong->value(); }
int WidgetBrushEditStroke::GetScatterSize() const { return m_sliderScatterSize->value(); }
int WidgetBrushEditStroke::GetScatterRandom() const { return m_sliderScatterRandom->value(); }
int WidgetBrushEditStroke::GetScatterSpread() const { return m_sliderScatterSpread->value(); }
bool WidgetBrushEditStroke::GetScatterPoint() const { return m_checkScatterPoint->isChecked(); }
int WidgetBrushEditStroke::GetScatterPointRange() const { return m_sliderScatterPointRange->value(); }
double WidgetBrushEditStroke::GetOfsX() const { return m_sliderOfsX->value(); }
double WidgetBrushEditStroke::GetOfsY() const { return m_sliderOfsY->value(); }
bool WidgetBrushEditStroke::GetOfsPressure() const { return m_checkOfsPressure->isChecked(); }
// m_textureFiles runs parallel to the combo's entries, so both have to be refilled together. No
// selection, or an index past the list, gives an empty name.
std::wstring WidgetBrushEditStroke::GetTextureFile() const
{
    const int i = m_comboTexture->currentIndex();
    return i >= 0 && i < int(m_textureFiles.size()) ? m_textureFiles[size_t(i)].toStdWString()
                                                    : std::wstring();
}
int WidgetBrushEditStroke::GetTextureOp() const { return m_comboTextureOp->currentIndex(); }
double WidgetBrushEditStroke::GetTextureEffect() const { return m_sliderTextureEffect->value() / 100.0; }
double WidgetBrushEditStroke::GetTextureSizeMul() const { return m_sliderTextureSizeMul->value() / 100.0; }
int WidgetBrushEditStroke::GetTextureBright() const { return m_sliderTextureBright->value(); }
int WidgetBrushEditStroke::GetTextureContrast() const { return m_sliderTextureContrast->value(); }
bool WidgetBrushEditStroke::GetTextureInvert() const { return m_checkTextureInvert->isChecked(); }
bool WidgetBrushEditStroke::GetTextureRandomOfs() const { return m_checkTextureRandomOfs->isChecked(); }

// ---- captions ----

void WidgetBrushEditStroke::updateCaption()
{
    // Rewrites every caption, not just that of the moved slider, so the same call serves a drag
    // and a full load.
    for (const NSliderRow& r : m_sliders) {
        // The handle's position: a drag reports a move before the value follows it.
        const int v = r.slider->sliderPosition();
        QString text;
        switch (r.kind) {
        case CaptionInterval: {
            const double x = m_intervalMapper.GetValue(v, r.slider->maximum());
            // Intervals from 0.1 up show whole percent, smaller ones a single decimal, and both
            // are cut off rather than rounded: 0.456 shows as 45 % and 0.0234 as 2.3 %.
            if (x >= 0.1)
                text = QString::number(int(x * 100.0)) + " %";
            else
                text = QString::number(int(x * 1000.0) / 10.0, 'g', 6) + " %";
            break;
        }
        case CaptionTimes: text = QString::number(v) + " times"; break;
        case CaptionDeg: text = QString::number(v) + " deg"; break;
        // Only positive values need a sign added; a negative number brings its own and zero stays
        // bare.
        case CaptionSigned: text = (v > 0 ? "+" : "") + QString::number(v); break;
        case CaptionPlain: text = QString::number(v); break;
        default: text = QString::number(v) + " %"; break;
        }
        r.caption->setText(text);
    }
}

// ---- enabling ----

void WidgetBrushEditStroke::enableDisable()
{
    // Works from the host's brush and the loaded stroke, and does nothing without either. This is
    // the form the slots call after an apply.
    zelk::CBrushInfo* brush = PageEditedBrush();
    if (!brush || m_strokeIndex < 0) return;
    enableDisable(brush->m_unified, m_strokeIndex);
}

void WidgetBrushEditStroke::enableDisable(const zelk::CBrushUnified& unified, int si)
{
    enableDisable(unified, si, TipIndex());
}

// Nearly all decisions are asked of the brush, not of the controls, so a slot has to apply its
// change first; enabling before the apply would follow the old settings. Sliders switched with
// sliderAndCaption grey their caption too, the others only themselves.
void WidgetBrushEditStroke::enableDisable(const zelk::CBrushUnified& unified, int si, int ti)
{
    PageLog(QString("enableDisable: si %1").arg(si));
    const zelk::CBrushUnifiedStroke& stroke = unified.Stroke(si);
    auto sliderAndCaption = [&](QSlider* sl, bool on) {
        SetEnabled(sl, on);
        SetEnabled(CaptionOf(sl), on);
    };
    auto curves = [](WidgetInputControls* w, bool on) { w->setEnabled(on); };

    SetEnabled(m_comboMerge, unified.MergeEnabled(si));
    SetEnabled(m_comboBlend, unified.BlendEnabled(si));
    SetEnabled(m_sliderAASoftness, unified.AASoftnessEnabled(si));
    sliderAndCaption(m_sliderInterval, unified.IntervalEnabled(si));
    SetEnabled(m_checkOpacityAdjust, unified.AutoOpacityEnabled(si));
    // The last tip cannot be removed from here, so a stroke that has a tip keeps one.
    SetEnabled(m_buttonTipRemove, stroke.TipNum() > 1);
    SetEnabled(m_comboTipIndex, unified.TipIndexOrderEnabled(si));
    SetEnabled(m_comboTipOrder, unified.TipIndexOrderEnabled(si));
    SetEnabled(m_comboMaterial, unified.TipMaterialEnabled(si, ti));
    SetEnabled(m_buttonMaterial, unified.TipMaterialEnabled(si, ti));
    SetEnabled(m_buttonPath, unified.TipPathEnabled(si, ti));
    SetEnabled(m_checkRotAlong, unified.TipRotateEnabled(si, ti));
    sliderAndCaption(m_sliderRotDeg, unified.TipRotateEnabled(si, ti));
    sliderAndCaption(m_sliderRotRandom, unified.TipRotateEnabled(si, ti));
    SetEnabled(m_sliderTipWeight, unified.TipRandWeightEnabled(si));
    // This is the swatch's own flag, separate from QWidget's enabled state. It replaces what the
    // load set from the tip alone with the brush's full answer.
    m_tipColorSpec->m_enabled = unified.TipColorSpecEnabled(si, ti);
    m_tipColorSpec->repaint();
    SetEnabled(m_comboTipColor, unified.TipColorEnabled(si, ti));
    SetEnabled(m_checkSoftEdge, unified.TipSoftEdgeEnabled(si, ti));
    SetEnabled(m_sliderSoftEdgeHardness, unified.TipSoftEdgeEnabled(si, ti));
    SetEnabled(m_checkScatter, unified.ScatterEnabled(si));
    // The casts give the list a single element type, since it mixes sliders and a check box. The
    // scatter switch itself is set separately above, so it stays usable while its parameters are
    // off.
    for (QWidget* w :
         {static_cast<QWidget*>(m_sliderScatterStrong), static_cast<QWidget*>(m_sliderScatterSize),
          static_cast<QWidget*>(m_sliderScatterRandom), static_cast<QWidget*>(m_sliderScatterSpread),
          static_cast<QWidget*>(m_sliderScatterPointRange), static_cast<QWidget*>(m_checkScatterPoint)})
        SetEnabled(w, unified.ScatterParamEnabled(si));
    SetEnabled(m_comboMix, unified.MixEnabled());
    SetEnabled(m_comboDrawColor, unified.StrokeDrawColorEnabled(si));
    // The stroke swatch is usable when the colour is specified and the mixing lets
    // the stroke colour through.
    m_strokeColorSpec->m_enabled = unified.StrokeColorSpecEnabled(si) && unified.StrokeSpecColorEnabled(si);
    m_strokeColorSpec->repaint();
    sliderAndCaption(m_sliderWcMix, unified.MixMixEnabled(si));
    curves(m_wcMixControl, unified.MixMixEnabled(si));
    sliderAndCaption(m_sliderWcWater, unified.MixWaterEnabled(si));
    curves(m_wcWaterControl, unified.MixWaterEnabled(si));
    sliderAndCaption(m_sliderWcExt, unified.MixExtEnabled(si));
    curves(m_wcExtControl, unified.MixExtEnabled(si));
    // For a monochrome destination only the hue and lightness jitters are turned off; the opacity
    // jitters stay usable.
    const bool colour = !unified.DestMono();
    for (QSlider* sl :
         {m_sliderTipJitterHue, m_sliderTipJitterLight, m_sliderStrokeJitterHue, m_sliderStrokeJitterLight})
        SetEnabled(sl, colour);
    SetEnabled(m_sliderOfsX, unified.OfsEnabled(si));
    SetEnabled(m_sliderOfsY, unified.OfsEnabled(si));
    SetEnabled(m_checkOfsPressure, unified.OfsEnabled(si));
    // The combo's entry decides here, not the stroke's file name. Entry 0 switches off everything
    // below it, while the combo itself and the list reload button stay usable.
    const bool texture = m_comboTexture->currentIndex() != 0;
    for (QWidget* w :
         {static_cast<QWidget*>(m_comboTextureOp), static_cast<QWidget*>(m_sliderTextureEffect),
          static_cast<QWidget*>(m_textureEffectControl), static_cast<QWidget*>(m_sliderTextureSizeMul),
          static_cast<QWidget*>(m_sliderTextureBright), static_cast<QWidget*>(m_sliderTextureContrast),
          static_cast<QWidget*>(m_checkTextureInvert), static_cast<QWidget*>(m_checkTextureRandomOfs),
          static_cast<QWidget*>(m_buttonTextureReset)})
        SetEnabled(w, texture);
    m_buttonGallery->setEnabled(false);
    updateTextureWidget();
}

void WidgetBrushEditStroke::updateBrushPreview() { PageApplyAndRepaint(); }

// ---- slots ----

void WidgetBrushEditStroke::onCombo(int)
{
    // Must precede the apply, which reads the touched marks. activated fires even when the user
    // picks the entry already shown, so that too counts as a choice and replaces the loaded field.
    m_loaded->Touch(sender());
    Apply();
    enableDisable();
}

// Records a deliberate pick. Without it, choosing the entry that is already shown would leave the
// index equal to the loaded one, and the old file name would be kept.
void WidgetBrushEditStroke::textureChosen() { m_loaded->textureTouched = true; }

void WidgetBrushEditStroke::onCheck(bool)
{
    // No mark is set, because check boxes have no entry in NLoaded. The apply goes first so that
    // both the texture update and the enabling work on the new setting.
    Apply();
    if (zelk::CBrushUnifiedStroke* stroke = CurrentStroke()) stroke->UpdateTexture();
    enableDisable();
}

void WidgetBrushEditStroke::onSlider(int)
{
    // Marked at the first movement, so even a drag that ends where it began writes the slider's
    // own value.
    m_loaded->Touch(sender());
    updateCaption();
    // Each move restarts the wait by renewing the tick; a continuous drag updates only the
    // captions, and the brush follows once the handle rests.
    m_sliderMoved = true;
    m_lastMove = zelk::NTick();
}

void WidgetBrushEditStroke::onSliderReleased()
{
    // The mark is repeated here for the rows that are not connected to onSlider, such as jitter
    // and mixing; their captions also change only at this point.
    m_loaded->Touch(sender());
    updateCaption();
    Apply();
    updateTextureWidget();
}

void WidgetBrushEditStroke::timerEvent(QTimerEvent* event)
{
    // Timers other than the page's own go on to the base class.
    if (event->timerId() != m_timerId) {
        QWidget::timerEvent(event);
        return;
    }
    // With the last move at tick 1000, a poll at 1300 still waits and the first one at 1301 or
    // later applies. As polls come about every 100 ms, the real delay can be that much longer.
    if (m_sliderMoved && zelk::NTick() - m_lastMove >= 301) applyTimer();
}

void WidgetBrushEditStroke::applyTimer()
{
    zelk::NWaitCursor wait;
    Apply();
    updateTextureWidget();
    // Clearing the flag limits a pause to one apply; the next slider move sets it again.
    m_sliderMoved = false;
}
