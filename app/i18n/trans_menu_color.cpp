// The Colour menu: colours, colour bar and wheel, palettes, palette files and gradients.
#include "app/i18n/trans_menus.h"

#include "app/i18n/topic_languages.h"
#include "app/i18n/topic_lookup.h"

namespace {

// The "&" is part of the text and is not drawn by Qt: "&Lock Palette" reads Lock Palette and
// answers to L. A visible ampersand would have to be written "&&". English marks a letter inside
// the words of 6 to 8, while the translations append it in parentheses.
constexpr NTopicText kEnglish[] = {
    {0, "Color(&C)"},
    {1, "Swap Fore/BG(&S)"},
    {2, "Initialize(&I)"},
    {3, "Color Bar(&B)"},
    {4, "Color Wheel(&W)"},
    {5, "Transparent(&A)"},
    {6, "&Lock Palette"},
    {7, "Clear All Palettes in &Group"},
    {8, "&Large Display of Palette"},
    {9, "Import Palette Group..."},
    {10, "Export Palette Group..."},
    {11, "Edit Gradients..."},
    {12, "Import ACO Color Palette..."},
    {13, "Export ACO Color Palette..."},
    {14, "Restore Colors at Startup"},
    {15, "Add a Palette of Colors within the Selected Area"},
};

// Because the key is part of the text, it can differ by language: 8 answers to L in English and to
// V here. Changing a key therefore means going through the tables one by one.
constexpr NTopicText kJapanese[] = {
    {0, "カラー(&C)"},
    {1, "前景色・背景色入れ替え(&S)"},
    {2, "初期化(&I)"},
    {3, "色相バー(&B)"},
    {4, "色相環(&W)"},
    {5, "透明色(&A)"},
    {6, "パレットのロック(&L)"},
    {7, "グループ内のパレットを全てクリア(&G)..."},
    {8, "パレットを大きく表示(&V)"},
    {9, "パレットグループの読み込み(&O)..."},
    {10, "パレットグループの書き出し(&S)..."},
    {11, "グラデーション編集..."},
    {12, "ACO カラーパレットの読み込み..."},
    {13, "ACO カラーパレットの書き出し..."},
    {14, "起動時に前景色と背景色を復元"},
    {15, "選択範囲内の色をパレットに追加"},
};

constexpr NTopicText kChineseSimp[] = {
    {0, "颜色(&C)"},
    {1, "置换(&S)"},
    {2, "初始化(&I)"},
    {3, "色相条(&B)"},
    {4, "色相环(&W)"},
    {5, "透明色(&A)"},
    {6, "锁定色板(&L)"},
    {7, "群组内色板全部清除(&G)..."},
    {8, "显示色板大小 (&V)"},
    {9, "载入色板群"},
    {10, "输出色板群"},
    {11, "编辑渐层..."},
    {12, "载入ACO色彩色板..."},
    {13, "输出ACO色彩色板..."},
    {14, "启动时恢复前景色和背景色"},
    {15, "追加选取范围内的颜色至色板"},
};

constexpr NTopicText kChineseTrad[] = {
    {0, "色彩(&C)"},
    {1, "置換(&S)"},
    {2, "初始化(&I)"},
    {3, "色相條(&B)"},
    {4, "色相環(&W)"},
    {5, "透明色(&A)"},
    {6, "鎖定色板(&L)"},
    {7, "群組內色板全部清除(&G)..."},
    {8, "顯示色板大小 (&V)"},
    {9, "載入色板群"},
    {10, "輸出色板群"},
    {11, "編輯漸層..."},
    {12, "載入ACO色彩色板..."},
    {13, "輸出ACO色彩色板..."},
    {14, "啟動時恢復前景色和背景色"},
    {15, "追加選取範圍內的顏色至色板"},
};

constexpr NTopicText kKorean[] = {
    {0, "컬러(&C)"},
    {1, "전경색/배경색 교체(&S)"},
    {2, "초기화(&I)"},
    {3, "색상 바(&B)"},
    {4, "색상 휠(&W)"},
    {5, "투명색(&A)"},
    {6, "팔레트 잠금(&L)"},
    {7, "그룹 내 모든 팔레트 삭제(&G)..."},
    {8, "팔레트 크게 보기(&V)..."},
    {9, "팔레트 그룹 불러오기(&O)..."},
    {10, "팔레트 그룹 내보내기(&S)..."},
    {11, "그라데이션 편집..."},
    {12, "ACO 컬러 팔레트 불러오기..."},
    {13, "ACO 컬러 팔레트 내보내기..."},
    {14, "프로그램 실행 시 전경색 및 배경색 복원"},
    {15, "선택한 범위의 색을 팔레트에 추가"},
};

// Ends at 4, as German, French and Russian do. The palette, palette-file and gradient entries from
// 5 on have no text in these four tables, so a new id above 4 needs no placeholder in them.
constexpr NTopicText kPortuguese[] = {
    {0, "Cor(&C)"},
    {1, "Trocar(&S)"},
    {2, "Inicializar(&I)"},
    {3, "Barra de cor(&B)"},
    {4, "Círculo cromático(&W)"},
};

// The only European table that covers all the ids, 0 to 15.
constexpr NTopicText kSpanish[] = {
    {0, "Color(&C)"},
    {1, "Intercambiar(&S)"},
    {2, "Inicializar(&I)"},
    {3, "Barra de color(&B)"},
    {4, "Círculo de color(&W)"},
    {5, "Color transparente(&A)"},
    {6, "Bloquear el palet(&L)"},
    {7, "Borrar todas las paletas del grupo(&G)"},
    {8, "Ver paleta más grande(&V)"},
    {9, "Cargar grupo de paletas(&O0..."},
    {10, "Exportar grupo de paletas(&S)..."},
    {11, "Edición de degradado..."},
    {12, "Cargando paleta de colores ACO..."},
    {13, "Exportar paleta de colores ACO..."},
    {14, "Restaurar los colores de primer plano y de fondo al iniciar"},
    {15, "Agregar colores en la selección a la paleta"},
};

// Several entries share a row here, and the ids ascend from left to right and then down, so an
// insertion has to follow that reading order.
constexpr NTopicText kGerman[] = {
    {0, "Farbe(&C)"},      {1, "Austauschen(&S)"}, {2, "Initialisieren(&I)"},
    {3, "Farbleiste(&B)"}, {4, "Farbkreis(&W)"},
};

constexpr NTopicText kFrench[] = {
    {0, "Couleur(&C)"},  {1, "Permuter(&S)"},         {2, "Initialiser(&I)"},
    {3, "Nuancier(&B)"}, {4, "Roue chromatique(&W)"},
};

constexpr NTopicText kRussian[] = {
    {0, "Цвет(&C)"},           {1, "Замещение(&S)"},      {2, "Инициализация(&I)"},
    {3, "Цветовая шкала(&B)"}, {4, "Цветовая гамма(&W)"},
};

// Tables of different length go in side by side, sixteen entries for Japanese and five for
// Portuguese. The order of the arguments must stay as it is, because it alone ties each table to
// its language.
constexpr NNineTopicLanguages kLanguages = NineTopicLanguages(
    kJapanese, kChineseSimp, kChineseTrad, kKorean, kPortuguese, kSpanish, kGerman, kFrench, kRussian);

constexpr NTopic kTopic = MakeTopic(MakeTopicTable(kEnglish), kLanguages);
// Checked at compile time: a topic that fails the check stops the build instead of giving wrong
// menu texts at run time.
static_assert(TopicIsWellFormed(kTopic), "the color menu texts must be sorted by id");

} // namespace

QString Trans_StrMenuColor(int id) { return TopicText(kTopic, id); }
