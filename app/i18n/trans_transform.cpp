/*
 * Gives the transform panels their texts, in English and nine other languages, from constant
 * tables joined into one topic at compile time. The ids form two blocks: 0 to 7 hold the title,
 * the buttons and the filter choices, 10 to 19 the mesh divisions, links, symmetry and locks. The
 * translations reach to different depths, Japanese through to 19 and German only to 7, and a
 * missing row falls back to English.
 */
#include "app/i18n/trans_transform.h"

#include "app/i18n/topic_languages.h"
#include "app/i18n/topic_lookup.h"

namespace {

// 8 and 9 lie between the blocks and are in no table. The header promises a null QString for them,
// so giving one of them a text would change what callers can rely on.
constexpr NTopicText kEnglish[] = {
    {0, "Transform Image (Apply Free Transform by moving a vertex while holding down the Ctrl key.)"},
    {1, "Ok"},
    {2, "Cancel"},
    {3, "Filtering"},
    {4, "Perspective"},
    {5, "Nearest neighbor (Jaggies)"},
    {6, "Bilinear (Smooth)"},
    {7, "Bicubic (Sharp)"},
    {10, "Column"},
    {11, "Row"},
    {12, "Vertical Link"},
    {13, "Horizontal Link"},
    {14, "Flip"},
    {15, "Fix Center"},
    {16, "Fix Diagonal"},
    {17, "Bilateral Symmetry"},
    {18, "Upper and lower symmetry"},
    {19, "Lock Translation and Rotation"},
};

// Where a text keeps the hint, the key name stays "Ctrl" as on the keyboard here. The
// European texts of 0 give the title alone; several languages keep "Ok" as their own.
constexpr NTopicText kJapanese[] = {
    {0, "画像の変形 (Ctrlキーを押しながら頂点操作で自由変形)"},
    {1, "Ok"},
    {2, "キャンセル"},
    {3, "フィルタリング"},
    {4, "パース補正"},
    {5, "ニアレストネイバー (ジャギー)"},
    {6, "バイリニア (なめらか)"},
    {7, "バイキュービック (シャープ)"},
    {10, "縦分割"},
    {11, "横分割"},
    {12, "縦連動"},
    {13, "横連動"},
    {14, "左右反転"},
    {15, "中心を固定"},
    {16, "対角を固定"},
    {17, "左右対称"},
    {18, "上下対称"},
    {19, "移動と回転のロック"},
};

// Only Japanese has its own text for 19.
constexpr NTopicText kChineseSimp[] = {
    {0, "图像的变形 (按住Ctrl键的同时调节顶点来将图像自由变形)"},
    {1, "确定"},
    {2, "取消"},
    {3, "过滤"},
    {4, "透视校正"},
    {5, "邻近（锯齿）"},
    {6, "两次线性（顺滑）"},
    {7, "两次立方（锐利）"},
    {10, "纵向分割"},
    {11, "横向分割"},
    {12, "纵向连动"},
    {13, "横向连动"},
    {14, "左右翻转"},
    {15, "固定中心"},
    {16, "对角固定"},
    {17, "左右对称"},
    {18, "上下对称"},
};

// 5 to 7 must stay in the order nearest, bilinear, bicubic in each table: callers ask by number,
// and a swapped pair would label one filter with the name of another.
constexpr NTopicText kChineseTrad[] = {
    {0, "圖像的變形 (按住Ctrl鍵操作頂點即可自由變形)"},
    {1, "確定"},
    {2, "取消"},
    {3, "濾鏡"},
    {4, "透視校正"},
    {5, "最接近像素 (鋸齒)"},
    {6, "縱橫增值法 (平滑)"},
    {7, "環迴增值法 (銳利)"},
    {10, "縱向分割"},
    {11, "橫向分割"},
    {12, "縱向連動"},
    {13, "橫向連動"},
    {14, "左右翻轉"},
    {15, "固定中心"},
    {16, "對角固定"},
    {17, "左右對稱"},
    {18, "上下對稱"},
};

// 0 ends in a doubled closing bracket as written; 5 .. 7 keep the English method names.
constexpr NTopicText kKorean[] = {
    {0, "이미지 변형 (Ctrl 키를 누른상태로 꼭짓점 조작으로 자유변형))"},
    {1, "Ok"},
    {2, "취소"},
    {3, "필터링"},
    {4, "퍼스 보정"},
    {5, "Nearest neighbor (계단 현상)"},
    {6, "Bilinear (스무스)"},
    {7, "Bicubic (샤프)"},
    {10, "세로분할"},
    {11, "가로분할"},
    {12, "세로연동"},
    {13, "가로연동"},
    {14, "좌우 반전"},
    {15, "중심 고정"},
    {16, "대각선 고정"},
    {17, "좌우 대칭"},
    {18, "상하 대칭"},
};

// The European languages leave 14 .. 19 in English.
constexpr NTopicText kPortuguese[] = {
    {0, "Transformar Imagem"},
    {1, "Ok"},
    {2, "Cancelar"},
    {3, "Filtragem"},
    {4, "Perspectiva"},
    {5, "Vizinho mais próximo (Jaggies)"},
    {6, "Bilinear (Suave)"},
    {7, "Bicubica (Nítido)"},
    {10, "Partição vertical"},
    {11, "Partição horizontal"},
    {12, "Unir vértices verticalmente"},
    {13, "Unir vértices horizontalmente"},
};

// 4 .. 7 end with a blank; 3 is the English word.
constexpr NTopicText kSpanish[] = {
    {0, "Transformar imagen"},
    {1, "Ok"},
    {2, "Cancelar"},
    {3, "Filtering"},
    {4, "Perspectiva "},
    {5, "El vecino cercano (Jaggies) "},
    {6, "Bilineal (Suave) "},
    {7, "Bicúbico (Definido) "},
    {10, "Columnas"},
    {11, "Filas"},
    {12, "Enlace de columnas"},
    {13, "Enlace de Filas"},
};

// German leaves the mesh panel (10 .. 13) in English.
constexpr NTopicText kGerman[] = {
    {0, "Bild transformieren"},
    {1, "Ok"},
    {2, "Löschen"},
    {3, "Filtern"},
    {4, "Perspektive"},
    {5, "Nächster Nachbar (Treppeneffekt)"},
    {6, "Bilinear (Glatt)"},
    {7, "Bikubisch (Scharf)"},
};

// 0 is written with the curved apostrophe and not the ASCII one, so a comparison or search needs
// that same character.
constexpr NTopicText kFrench[] = {
    {0, "Transformer l’image"},
    {1, "Ok"},
    {2, "Annuler"},
    {3, "Filtrage"},
    {4, "Perspective"},
    {5, "Par plus proche voisin (Crénelages)"},
    {6, "Bilinéaire (Lissage)"},
    {7, "Bicubique (Pointu)"},
    {10, "Colonne"},
    {11, "Rangée"},
    {12, "Liaison verticale"},
    {13, "Liaison horizontale"},
};

// With Russian set, 12 is found here, while 17 is not and comes back as "Bilateral Symmetry".
constexpr NTopicText kRussian[] = {
    {0, "Преобразовать изображение"},
    {1, "Ok"},
    {2, "Отменить"},
    {3, "Фильтр"},
    {4, "Вид"},
    {5, "По соседним (ступенчатая интерполяция)"},
    {6, "Билинейная интерполяция (гладкий)"},
    {7, "Бикубическая интерполяция (чётче)"},
    {10, "Столбец"},
    {11, "Строка"},
    {12, "Связь по вертикали"},
    {13, "Связь по горизонтали"},
};

// The tables go in by language number, 1 to 9. Their lengths differ: Japanese has 18 rows, Korean
// 17, French 12 and German 8, so an index that is valid in one table can lie past the end of
// another.
constexpr NNineTopicLanguages kLanguages = NineTopicLanguages(
    kJapanese, kChineseSimp, kChineseTrad, kKorean, kPortuguese, kSpanish, kGerman, kFrench, kRussian);

// English is passed on its own because the other tables fall back on it; an id that is absent
// there as well yields the null QString.
constexpr NTopic kTopic = MakeTopic(MakeTopicTable(kEnglish), kLanguages);
static_assert(TopicIsWellFormed(kTopic), "the transform panel texts must be sorted by id");

} // namespace

// For id 8, isNull() is true on the result, which tells a missing text from an empty one.
QString Trans_StrTransform(int id) { return TopicText(kTopic, id); }
