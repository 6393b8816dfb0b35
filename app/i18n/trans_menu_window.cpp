// The Window menu: the panels and bars of the main window; 12 is a gap.
#include "app/i18n/trans_menus.h"

#include "app/i18n/topic_languages.h"
#include "app/i18n/topic_lookup.h"

namespace {

// English is the base table: a language that leaves an id out shows the text from here, so a new
// command needs its entry here first. Because 12 is missing, place and id part company after 11:
// id 13 sits at index 12. The array therefore cannot be indexed by id, and asking for 12 gives an
// empty string.
constexpr NTopicText kEnglish[] = {
    {0, "Window(&W)"},    {1, "Initialize(&I)..."},
    {2, "Show/Hide(&S)"}, {3, "Color"},
    {4, "Brush Preview"}, {5, "Brush Control"},
    {6, "Brush"},         {7, "Navigator"},
    {8, "Layer"},         {9, "Palette"},
    {10, "Status Bar"},   {11, "Reference"},
    {13, "Brush Size"},   {14, "New View of Canvas"},
    {15, "Styles"},       {16, "Light UI"},
    {17, "Dark UI"},      {18, "Color History"},
};

constexpr NTopicText kJapanese[] = {
    {0, "ウィンドウ(&W)"},   {1, "初期化(&I)..."},
    {2, "表示・非表示(&S)"}, {3, "カラー"},
    {4, "ブラシプレビュー"}, {5, "ブラシコントロール"},
    {6, "ブラシ"},           {7, "ナビゲーター"},
    {8, "レイヤー"},         {9, "カラーパレット"},
    {10, "ステータスバー"},  {11, "資料"},
    {13, "ブラシサイズ"},    {14, "キャンバスの新規ビュー..."},
    {15, "スタイル"},        {16, "ライトUI"},
    {17, "ダークUI"},        {18, "カラーヒストリー"},
};

// Holds all the ids of the English table, as do the Japanese, Traditional Chinese and Korean ones,
// so nothing falls back to English here.
constexpr NTopicText kChineseSimp[] = {
    {0, "窗口(&W)"},
    {1, "初始化(&I)..."},
    {2, "显示 / 非显示(&S)"},
    {3, "颜色"},
    {4, "笔刷预览"},
    {5, "笔刷控制"},
    {6, "笔刷"},
    {7, "导览"},
    {8, "图层"},
    {9, "色板"},
    {10, "状态栏"},
    {11, "资料"},
    {13, "刷子大小"},
    {14, "画布的新视图..."},
    {15, "风格"},
    {16, "明亮介面"},
    {17, "暗色系介面"},
    {18, "色彩历史"},
};

constexpr NTopicText kChineseTrad[] = {
    {0, "視窗(&W)"},
    {1, "初始化(&I)..."},
    {2, "顯示 / 非顯示(&S)"},
    {3, "色彩"},
    {4, "筆刷預覽"},
    {5, "筆刷控制"},
    {6, "筆刷"},
    {7, "導覽"},
    {8, "圖層"},
    {9, "色板"},
    {10, "狀態欄"},
    {11, "資料"},
    {13, "刷子大小"},
    {14, "畫布的新視圖..."},
    {15, "風格"},
    {16, "明亮介面"},
    {17, "暗色系介面"},
    {18, "色彩歷史"},
};

constexpr NTopicText kKorean[] = {
    {0, "창(&W)"},          {1, "초기화(&I)..."},
    {2, "표시/비표시(&S)"}, {3, "컬러"},
    {4, "브러시 미리보기"}, {5, "브러시 컨트롤"},
    {6, "브러시"},          {7, "내비게이터"},
    {8, "레이어"},          {9, "팔레트"},
    {10, "상태바"},         {11, "참고 자료"},
    {13, "브러시 사이즈"},  {14, "캔버스 새로운 뷰..."},
    {15, "스타일"},         {16, "라이트 UI"},
    {17, "다크 UI"},        {18, "컬러 히스토리"},
};

// Ids 16 and 17 are left out and come from English: id 15 gives "Estilos", id 16 gives "Light UI".
constexpr NTopicText kPortuguese[] = {
    {0, "Janela(&W)"},
    {1, "Inicializar(&I)..."},
    {2, "Mostrar/Ocultar(&S)"},
    {3, "Cor"},
    {4, "Visualização do Pincel"},
    {5, "Controle de Pincel"},
    {6, "Pincel"},
    {7, "Navegador"},
    {8, "Camada"},
    {9, "Paleta"},
    {10, "Barra de estado"},
    {11, "Referência"},
    {13, "Tamanho do pincel"},
    {14, "Nova visão da tela..."},
    {15, "Estilos"},
    {18, "Histórico de cores"},
};

// Stops at 10 and resumes with 15 and 18, so ids 11, 13, 14, 16 and 17 show in English.
constexpr NTopicText kSpanish[] = {
    {0, "Ventana(&W)"},
    {1, "Inicializar(&I)..."},
    {2, "Mostrar/Ocultar(&S)"},
    {3, "Color"},
    {4, "Vista previa del pincel"},
    {5, "Control del pincel"},
    {6, "Pincel"},
    {7, "Navegador"},
    {8, "Capa"},
    {9, "Paleta"},
    {10, "Barra de estado"},
    {15, "Estilos"},
    {18, "Historia del color"},
};

// Covers the same thirteen ids as the Spanish and French tables.
constexpr NTopicText kGerman[] = {
    {0, "Fenster(&W)"},
    {1, "Initialisieren(&I)..."},
    {2, "Ein-/ausblenden(&S)"},
    {3, "Farbe"},
    {4, "Pinselprüfung "},
    {5, "Pinselkontrolle"},
    {6, "Pinsel"},
    {7, "Navigator"},
    {8, "Ebene"},
    {9, "Palette"},
    {10, "Statusleiste"},
    {15, "Stile"},
    {18, "Farbgeschichte"},
};

constexpr NTopicText kFrench[] = {
    {0, "Fenêtre(&W)"},
    {1, "Initialiser(&I)..."},
    {2, "Afficher/Masquer(&S)"},
    {3, "Couleur"},
    {4, "Aperçu du pinceau"},
    {5, "Option du pinceau"},
    {6, "Pinceau"},
    {7, "Navigateur"},
    {8, "Masque"},
    {9, "Palette"},
    {10, "Barre d'état"},
    {15, "modes"},
    {18, "Historique des couleurs"},
};

// Has one id more than German and French, 11; ids 13, 14, 16 and 17 still come from English.
constexpr NTopicText kRussian[] = {
    {0, "Окно(&W)"},
    {1, "Инициализация(&I)..."},
    {2, "Показать/спрятать(&S)"},
    {3, "Цвет"},
    {4, "Предварительный просмотр кисти"},
    {5, "Параметры кисти"},
    {6, "Кисть"},
    {7, "Навигатор"},
    {8, "Слой"},
    {9, "Палитра"},
    {10, "Панель статуса"},
    {11, "Справка"},
    {15, "Стили"},
    {18, "История цвета"},
};

// The place of an argument alone ties a table to its language, so the order must stay as it is:
// two tables swapped here would show each other's texts.
constexpr NNineTopicLanguages kLanguages = NineTopicLanguages(
    kJapanese, kChineseSimp, kChineseTrad, kKorean, kPortuguese, kSpanish, kGerman, kFrench, kRussian);

constexpr NTopic kTopic = MakeTopic(MakeTopicTable(kEnglish), kLanguages);
// Checked while compiling: an entry put in out of order, such as 12 after 13, stops the build
// instead of upsetting lookups at run time.
static_assert(TopicIsWellFormed(kTopic), "the window menu texts must be sorted by id");

} // namespace

// No language is passed in, so the text is the one for the language active at the call; a caller
// that keeps the string has to ask again after a change of language.
QString Trans_StrMenuWindow(int id) { return TopicText(kTopic, id); }
