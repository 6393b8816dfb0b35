// The stroke page of a unified brush: one stroke of the three, with its tips, tip
// images, path, colours, mixing, scatter, offset and texture. The page holds no brush;
// it is loaded from the host's edited brush (getBrushUnified) and written back by the
// host's apply through setBrushUnified, which reads the value accessors.
//
// Round trip: loading and applying change nothing by themselves. Sliders are loaded
// rounded, and a control still showing what the load put there writes its field back
// as loaded (an interval above the slider's 3.0, a transparent stroke colour, a value
// between two slider steps).
//
// GUI thread only.
#pragma once

#include "_vazav/brush/brush_unified.h"
#include "zelk/core/image.h"
#include "zelk/core/linear_mapper.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QVBoxLayout;
class WidgetBrushTipList;
class WidgetColorSelector;
class WidgetImage32;
class WidgetInputControls;

class WidgetBrushEditStroke : public QWidget {
    Q_OBJECT
public:
    explicit WidgetBrushEditStroke(QWidget* parent);
    ~WidgetBrushEditStroke() override;

    // ---- load, apply, enabling ----
    void getBrushUnified(zelk::CBrushUnified& unified, int si, int ti);
    void getBrushUnified();
    // Writes the page into stroke si of unified (the tip fields into the tip of the
    // tip list combo's current index), as the editor's apply does for each page.
    void setBrushUnified(zelk::CBrushUnified& unified, int si) const;
    void setBrushUnified(zelk::CBrushUnified& unified) const { setBrushUnified(unified, m_strokeIndex); }
    void enableDisable(const zelk::CBrushUnified& unified, int si, int ti);
    void enableDisable(const zelk::CBrushUnified& unified, int si);
    void enableDisable();
    void updateCaption();
    void updateBrushPreview();
    static QString UIStr(const std::wstring& text);

    int StrokeIndex() const { return m_strokeIndex; }
    // The page's repeating 100 ms timer, which applies a dragged slider once it rests.
    int TimerId() const { return m_timerId; }
    int TipIndex() const;

    // ---- value accessors (units of the brush field each control stands for) ----
    int GetMerge() const;
    int GetBlend() const;
    int GetDraw() const;
    int GetAA() const;
    int GetAASoftness() const;
    bool GetDarker() const;
    // The interval mapper's position (slider / maximum) and the interval there.
    std::pair<double, double> GetInterval() const;
    int GetSizeMul() const;
    int GetOpacity() const;
    bool GetOpacityAdjust() const;
    int GetTipSelectIndex() const;
    int GetTipSelectOrder() const;
    int GetTipType() const;
    bool GetTipRotAlong() const;
    double GetTipRotDeg() const;
    double GetTipRotRandom() const;
    int GetTipMul() const;
    int GetTipWeight() const;
    bool GetTipSoftEdge() const;
    double GetTipSoftEdgeHardness() const;
    bool GetTipColorStroke() const;
    int GetTipColor() const;
    int GetTipOpacity() const;
    int GetTipJitterHue() const;
    int GetTipJitterLight() const;
    int GetTipJitterAlpha() const;
    int GetMix() const;
    int GetDrawColor() const;
    int GetWcMix() const;
    int GetWcWater() const;
    int GetWcExt() const;
    int GetStrokeJitterHue() const;
    int GetStrokeJitterLight() const;
    int GetStrokeJitterAlpha() const;
    bool GetScatterEnabled() const;
    int GetScatterStrong() const;
    int GetScatterSize() const;
    int GetScatterRandom() const;
    int GetScatterSpread() const;
    bool GetScatterPoint() const;
    int GetScatterPointRange() const;
    double GetOfsX() const;
    double GetOfsY() const;
    bool GetOfsPressure() const;
    std::wstring GetTextureFile() const;
    int GetTextureOp() const;
    double GetTextureEffect() const;
    double GetTextureSizeMul() const;
    int GetTextureBright() const;
    int GetTextureContrast() const;
    bool GetTextureInvert() const;
    bool GetTextureRandomOfs() const;
    // The path text of the current tip, UTF-8.
    const std::string& PathText() const { return m_pathText; }

    // ---- tips ----
    void updateTipListCombo(const zelk::CBrushUnified& unified, int si);
    void updateTipLabel();
    void SetActiveTipIndex(int ti);
    void repaintTipList();
    void afterTipAddRemove(int col);

    // ---- tip images ----
    static void UpdateComboMaterial(QComboBox* combo, std::vector<QString>& files);
    void UpdateComboMaterial();
    static void SetActiveMaterialCombo(const std::wstring& name, QComboBox* combo,
                                       const std::vector<QString>& files);
    void SetActiveMaterialCombo(const std::wstring& name);
    void ReloadTipCombo();

    // ---- texture ----
    void UpdateComboTexture();
    void ReloadTextureCombo();
    void SetActiveTexture(const std::wstring& name);
    void updateTextureWidget();
    void updateTextureWidget(const zelk::CImage8* texture, zelk::CImage32& preview, WidgetImage32* view);

    // ---- the controls, for the editor's layout and for tests (rows of the page) ----
    QComboBox* m_comboMerge = nullptr;               // 2
    QComboBox* m_comboBlend = nullptr;               // 3
    QComboBox* m_comboDraw = nullptr;                // 4
    QComboBox* m_comboAA = nullptr;                  // 5
    QSlider* m_sliderAASoftness = nullptr;           // 6
    QCheckBox* m_checkDarker = nullptr;              // 7
    QSlider* m_sliderInterval = nullptr;             // 8
    QSlider* m_sliderSizeMul = nullptr;              // 9
    WidgetInputControls* m_sizeControl = nullptr;    // 10
    QSlider* m_sliderOpacity = nullptr;              // 11
    QCheckBox* m_checkOpacityAdjust = nullptr;       // 12
    WidgetInputControls* m_opacityControl = nullptr; // 13
    QComboBox* m_comboTipIndex = nullptr;            // 15
    QComboBox* m_comboTipOrder = nullptr;            // 16
    QComboBox* m_comboTipList = nullptr;             // 18
    WidgetBrushTipList* m_tipList = nullptr;         // 19
    QPushButton* m_buttonTipAdd = nullptr;           // 20
    QPushButton* m_buttonTipDuplicate = nullptr;
    QPushButton* m_buttonTipRemove = nullptr;
    QLabel* m_labelTipImage = nullptr;                     // 21
    QComboBox* m_comboTipShape = nullptr;                  // 22
    QComboBox* m_comboMaterial = nullptr;                  // 23
    QPushButton* m_buttonMaterial = nullptr;               // 24
    QPushButton* m_buttonGallery = nullptr;                // 25
    QPushButton* m_buttonPath = nullptr;                   // 26
    QLabel* m_labelTipProperty = nullptr;                  // 27
    QCheckBox* m_checkRotAlong = nullptr;                  // 28
    QSlider* m_sliderRotDeg = nullptr;                     // 29
    QSlider* m_sliderRotRandom = nullptr;                  // 30
    QSlider* m_sliderTipMul = nullptr;                     // 31
    QSlider* m_sliderTipWeight = nullptr;                  // 32
    QCheckBox* m_checkSoftEdge = nullptr;                  // 33
    QSlider* m_sliderSoftEdgeHardness = nullptr;           // 34
    QLabel* m_labelTipColor = nullptr;                     // 35
    QCheckBox* m_checkTipColorStroke = nullptr;            // 36
    QComboBox* m_comboTipColor = nullptr;                  // 37
    WidgetColorSelector* m_tipColorSpec = nullptr;         // 38
    QSlider* m_sliderTipOpacity = nullptr;                 // 39
    QLabel* m_labelTipJitter = nullptr;                    // 40
    QSlider* m_sliderTipJitterHue = nullptr;               // 41
    QSlider* m_sliderTipJitterLight = nullptr;             // 42
    QSlider* m_sliderTipJitterAlpha = nullptr;             // 43
    QComboBox* m_comboMix = nullptr;                       // 45
    QComboBox* m_comboDrawColor = nullptr;                 // 46
    WidgetColorSelector* m_strokeColorSpec = nullptr;      // 47
    QSlider* m_sliderWcMix = nullptr;                      // 49
    WidgetInputControls* m_wcMixControl = nullptr;         // 50
    QSlider* m_sliderWcWater = nullptr;                    // 51
    WidgetInputControls* m_wcWaterControl = nullptr;       // 52
    QSlider* m_sliderWcExt = nullptr;                      // 53
    WidgetInputControls* m_wcExtControl = nullptr;         // 54
    QSlider* m_sliderStrokeJitterHue = nullptr;            // 56
    QSlider* m_sliderStrokeJitterLight = nullptr;          // 57
    QSlider* m_sliderStrokeJitterAlpha = nullptr;          // 58
    QCheckBox* m_checkScatter = nullptr;                   // 60
    QSlider* m_sliderScatterStrong = nullptr;              // 61
    QSlider* m_sliderScatterSize = nullptr;                // 62
    QSlider* m_sliderScatterRandom = nullptr;              // 63
    QSlider* m_sliderScatterSpread = nullptr;              // 64
    QCheckBox* m_checkScatterPoint = nullptr;              // 66
    QSlider* m_sliderScatterPointRange = nullptr;          // 67
    QSlider* m_sliderOfsX = nullptr;                       // 69
    QSlider* m_sliderOfsY = nullptr;                       // 70
    QCheckBox* m_checkOfsPressure = nullptr;               // 71
    QComboBox* m_comboTexture = nullptr;                   // 73
    QPushButton* m_buttonTextureReload = nullptr;          // 74
    WidgetImage32* m_textureView = nullptr;                // 76
    WidgetImage32* m_textureView2 = nullptr;               // 78
    QComboBox* m_comboTextureOp = nullptr;                 // 79
    QSlider* m_sliderTextureEffect = nullptr;              // 80
    WidgetInputControls* m_textureEffectControl = nullptr; // 81
    QSlider* m_sliderTextureSizeMul = nullptr;             // 82
    QSlider* m_sliderTextureBright = nullptr;              // 83
    QSlider* m_sliderTextureContrast = nullptr;            // 84
    QCheckBox* m_checkTextureInvert = nullptr;             // 85
    QCheckBox* m_checkTextureRandomOfs = nullptr;          // 86
    QPushButton* m_buttonTextureReset = nullptr;           // 87

    // The caption beside a slider; null for a slider of another page.
    QLabel* CaptionOf(const QSlider* slider) const;
    const zelk::CImage32& TexturePreview() const { return m_texturePreview; }
    const zelk::CImage32& TexturePreview2() const { return m_texturePreview2; }
    const std::vector<QString>& MaterialFiles() const { return m_materialFiles; }
    const std::vector<QString>& TextureFiles() const { return m_textureFiles; }

public slots:
    void onCombo(int idx);
    void onCheck(bool b);
    void onSlider(int value);
    void onSliderReleased();
    void onComboTexture(int idx);
    void onComboTipList(int idx);
    void onComboTipShape(int shape);
    void onComboMaterial(int idx);
    void onButtonTipAdd(bool);
    void onButtonTipDuplicate(bool);
    void onButtonTipRemove(bool);
    void onButtonMaterial(bool);
    void onButtonPath(bool);
    void onButtonTextureReloadList(bool);
    void onButtonTextureReset(bool);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    struct NSliderRow {
        QSlider* slider;
        QLabel* caption;
        int kind; // caption format
    };
    // What the last load put into each control, so that an untouched control writes
    // its field back unchanged.
    struct NLoaded;

    void build();
    zelk::CBrushUnifiedStroke* CurrentStroke();
    void applyTimer();
    // The user picked a texture entry: the loaded name is no longer kept.
    void textureChosen();

    int m_strokeIndex = -1;
    int m_timerId = 0;
    bool m_sliderMoved = false;
    uint64_t m_lastMove = 0;
    zelk::CLinearMapper m_intervalMapper;
    std::vector<QString> m_materialFiles;
    std::vector<QString> m_textureFiles;
    std::string m_pathText;
    zelk::CImage32 m_texturePreview;
    zelk::CImage32 m_texturePreview2;
    std::vector<NSliderRow> m_sliders;
    std::unique_ptr<NLoaded> m_loaded;
};
