/*
 * Answers an id with a short text in the active language. An English table and nine translated
 * ones are joined at compile time into one constant topic, and the function at the end looks the
 * id up in it. English holds the full set of ids and fills in for a table that lacks one: id 7 in
 * German gives "Actual Pixels". An id found in no table, such as 8, gives an empty string.
 */
#include "app/i18n/trans_navi.h"

#include "app/i18n/topic_languages.h"
#include "app/i18n/topic_lookup.h"

namespace {

// The ids run without a gap, so the next free one is 8. The reset, id 4, stands between the two
// rotations, 3 and 5.
constexpr NTopicText kEnglish[] = {
    {0, "Zoom In"},        {1, "Zoom Out"},     {2, "Fit to Window Size"}, {3, "Rotate Left"},
    {4, "Clear Rotation"}, {5, "Rotate Right"}, {6, "Flip Horizontally"},  {7, "Actual Pixels"},
};

constexpr NTopicText kJapanese[] = {
    {0, "ズームイン"}, {1, "ズームアウト"}, {2, "ウィンドウサイズに合わせる"},
    {3, "左回転"},     {4, "回転解除"},     {5, "右回転"},
    {6, "左右反転"},   {7, "ピクセル等倍"},
};

constexpr NTopicText kChineseSimp[] = {
    {0, "放大"},     {1, "缩小"},   {2, "配合窗口尺寸"}, {3, "左旋转"},
    {4, "解除旋转"}, {5, "右旋转"}, {6, "左右翻转"},     {7, "实际像素"},
};

constexpr NTopicText kChineseTrad[] = {
    {0, "放大"},     {1, "縮小"},   {2, "配合窗口尺寸"}, {3, "左旋轉"},
    {4, "解除旋轉"}, {5, "右旋轉"}, {6, "左右翻轉"},     {7, "實際大小"},
};

constexpr NTopicText kKorean[] = {
    {0, "줌 인"},     {1, "줌 아웃"}, {2, "창 사이즈에 맞추기"}, {3, "좌회전"},
    {4, "회전 리셋"}, {5, "우회전"},  {6, "좌우 반전"},          {7, "실제 픽셀"},
};

// The European tables leave "Actual Pixels" in English, except Russian.
constexpr NTopicText kPortuguese[] = {
    {0, "Aumentar Zoom"},
    {1, "Diminuir Zoom"},
    {2, "Ajustar ao Tamanho da Janela"},
    {3, "Girar à Esquerda"},
    {4, "Limpar Rotação"},
    {5, "Girar à Direita"},
    {6, "Inverter Horizontalmente"},
};

constexpr NTopicText kSpanish[] = {
    {0, "Acercar"},
    {1, "Alejar"},
    {2, "Encajar en ventana"},
    {3, "Girar a la izquierda"},
    {4, "Borrar rotación"},
    {5, "Girar a la derecha"},
    {6, "Voltear horizontalmente"},
};

constexpr NTopicText kGerman[] = {
    {0, "Vergrößern"},          {1, "Verkleinern"},     {2, "An Fenstergröße anpassen"},
    {3, "Nach links drehen"},   {4, "Drehung löschen"}, {5, "Nach rechts drehen"},
    {6, "Horizontal umdrehen"},
};

constexpr NTopicText kFrench[] = {
    {0, "Zoom avant"},
    {1, "Zoom arrière"},
    {2, "Ajuster à la fenêtre"},
    {3, "Faire pivoter à gauche"},
    {4, "Supprimer la rotation"},
    {5, "Faire pivoter à droite"},
    {6, "Faire basculer l’image horizontalement"},
};

// Complete, unlike the four tables before it, so a change to the English text of id 7 does not
// reach Russian.
constexpr NTopicText kRussian[] = {
    {0, "Увеличить"},
    {1, "Уменьшить"},
    {2, "Подогнать по размеру окна"},
    {3, "Повернуть влево"},
    {4, "Отменить поворот"},
    {5, "Повернуть вправо"},
    {6, "Отразить по горизонтали"},
    {7, "Размер пикселя"},
};

// Tables are matched to languages by their order in this call, not by their names.
constexpr NNineTopicLanguages kLanguages = NineTopicLanguages(
    kJapanese, kChineseSimp, kChineseTrad, kKorean, kPortuguese, kSpanish, kGerman, kFrench, kRussian);

constexpr NTopic kTopic = MakeTopic(MakeTopicTable(kEnglish), kLanguages);
// Adding an id out of order in one of the tables fails here, at compile time.
static_assert(TopicIsWellFormed(kTopic), "the navigator texts must be sorted by id, one table per language");

} // namespace

QString Trans_StrNavi(int id) { return TopicText(kTopic, id); }
