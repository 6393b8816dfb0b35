// The Snap menu; 11 is a gap. Id 12 also names a new 3D layer.
#include "app/i18n/trans_menus.h"

#include "app/i18n/topic_languages.h"
#include "app/i18n/topic_lookup.h"

namespace {

// With 11 left out, position and id part company: 10 is at index 10, but 12 is at index 11. An
// entry for 11 would have to go between them to keep the order. As 12 also names a new 3D layer, a
// change to its wording shows in both places.
constexpr NTopicText kEnglish[] = {
    {0, "Snap(&N)"},
    {1, "Off(&O)"},
    {2, "Parallel(&P)"},
    {3, "Crisscross(&C)"},
    {4, "Vanishing Point(&V)"},
    {5, "Radial(&R)"},
    {6, "Circle(&E)"},
    {7, "Curve(&K)"},
    {8, "Save Snap(&S)..."},
    {9, "Draw Curve"},
    {10, "Draw Curve (Fade In/Out)"},
    {12, "3D Perspective"},
    {13, "Add 3D Perspective"},
    {14, "Snap Settings"},
    {15, "Grid(&G)"},
};

constexpr NTopicText kJapanese[] = {
    {0, "スナップ(&N)"},
    {1, "オフ(&O)"},
    {2, "平行(&P)"},
    {3, "十字(&C)"},
    {4, "消失点(&V)"},
    {5, "集中線(&R)"},
    {6, "同心円(&E)"},
    {7, "曲線(&K)"},
    {8, "スナップの保存(&S)..."},
    {9, "曲線の描画"},
    {10, "曲線の描画 (入り抜き)"},
    {12, "3Dパース"},
    {13, "3Dパースを追加"},
    {14, "スナップ設定"},
    {15, "グリッド(&G)"},
};

// Ids 6 and 7 have no key letter here, nor in Traditional Chinese, Korean, Portuguese, German,
// French and Russian. English, Japanese and Spanish give them E and K.
constexpr NTopicText kChineseSimp[] = {
    {0, "捕捉(&N)"},
    {1, "关闭(&O)"},
    {2, "平行(&P)"},
    {3, "十字(&C)"},
    {4, "消失点(&V)"},
    {5, "放射线(&R)"},
    {6, "同心圆"},
    {7, "曲线"},
    {8, "保存现有辅助(&S)..."},
    {9, "曲线描绘"},
    {10, "曲线描绘（淡入淡出）"},
    {12, "3D路径"},
    {13, "追加3D路径"},
    {14, "辅助设定"},
    {15, "网格(&G)"},
};

constexpr NTopicText kChineseTrad[] = {
    {0, "輔助(&N)"},
    {1, "關掉(&O)"},
    {2, "並行(&P)"},
    {3, "十字(&C)"},
    {4, "消失分(&V)"},
    {5, "放射線(&R)"},
    {6, "同心圓"},
    {7, "曲線"},
    {8, "儲存輔助(&S)..."},
    {9, "繪製曲線"},
    {10, "繪製曲線(起筆/收筆)"},
    {12, "3D路徑"},
    {13, "追加3D路徑"},
    {14, "輔助設定"},
    {15, "網格(&G)"},
};

constexpr NTopicText kKorean[] = {
    {0, "스냅(&N)"},
    {1, "Off(&O)"},
    {2, "평행 스냅(&P)"},
    {3, "평행 스냅(&C)"},
    {4, "소실점 스냅(&V)"},
    {5, "집중선 스냅(&R)"},
    {6, "원형 스냅"},
    {7, "곡선 스냅"},
    {8, "스냅 저장(&S)..."},
    {9, "곡선 그리기"},
    {10, "곡선 그리기(페이드 인/아웃)"},
    {12, "3D 퍼스"},
    {13, "3D 퍼스 추가"},
    {14, "스냅 설정"},
    {15, "그리드(&G)"},
};

// The European tables stop at 8, the command that saves a snap. Curve drawing (9 and 10), the 3D
// perspective (12 and 13), the settings (14) and the grid (15) are not in them, so for 15 the
// lookup has to go on to English, "Grid(&G)".
constexpr NTopicText kPortuguese[] = {
    {0, "Ajustar(&N)"},       {1, "Desativar(&O)"},     {2, "Paralelo(&P)"},
    {3, "Entrecruzado(&C)"},  {4, "Ponto de Fuga(&V)"}, {5, "Radial(&R)"},
    {6, "Ajuste de círculo"}, {7, "Ajuste de curva"},   {8, "Gravar instantâneo(&S)..."},
};

constexpr NTopicText kSpanish[] = {
    {0, "Ajustar(&N)"},           {1, "Desativar(&O)"},       {2, "Paralelo(&P)"},
    {3, "Entrecruzado(&C)"},      {4, "Ponto de Fuga(&V)"},   {5, "Radial(&R)"},
    {6, "Ajuste de círculo(&E)"}, {7, "Ajuste de curva(&K)"}, {8, "Gravar instantâneo(&S)..."},
};

constexpr NTopicText kGerman[] = {
    {0, "Schnappfunktion(&N)"}, {1, "Aus(&O)"},         {2, "Gleichlaufend(&P)"},
    {3, "Kreuzschraffur(&C)"},  {4, "Fluchtpunkt(&V)"}, {5, "Strahlenförmig(&R)"},
    {6, "Snap, Kreis"},         {7, "Snap, Kurve"},     {8, "Snap speichern(&S)..."},
};

constexpr NTopicText kFrench[] = {
    {0, "Aligner(&N)"},       {1, "Inactif(&O)"},        {2, "Parallèle(&P)"},
    {3, "Axes(&C)"},          {4, "Point de fuite(&V)"}, {5, "Radial(&R)"},
    {6, "Magnétisme cercle"}, {7, "Magnétisme courbe"},  {8, "Enregistrement magnétisme(&S)..."},
};

constexpr NTopicText kRussian[] = {
    {0, "Линейка(&N)"},
    {1, "Отключить(&O)"},
    {2, "Параллельный(&P)"},
    {3, "Перекрестный(&C)"},
    {4, "Исправление перспективы(&V)"},
    {5, "Радиальный(&R)"},
    {6, "Круговая привязка"},
    {7, "Привязка к кривой"},
    {8, "Сохранить привязку(&S)..."},
};

// The place of each argument stands for its language, so the order has to stay as it is even
// though the tables differ in length, fifteen entries for Japanese and nine for Russian.
constexpr NNineTopicLanguages kLanguages = NineTopicLanguages(
    kJapanese, kChineseSimp, kChineseTrad, kKorean, kPortuguese, kSpanish, kGerman, kFrench, kRussian);

constexpr NTopic kTopic = MakeTopic(MakeTopicTable(kEnglish), kLanguages);
// Passes with the gap at 11, since ascending ids are enough and consecutive ones are not required.
static_assert(TopicIsWellFormed(kTopic), "the snap menu texts must be sorted by id");

} // namespace

QString Trans_StrMenuSnap(int id) { return TopicText(kTopic, id); }
