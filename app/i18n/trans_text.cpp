/*
 * Turns an id into a text of the text tool's dialog, from one English table and nine language
 * tables. All are compile-time constants, joined into a single topic whose id order the build
 * checks, and the function at the end only looks ids up in it. The four East Asian tables hold the
 * same ids as the English one, while the five European ones stop at 13.
 */
#include "app/i18n/trans_text.h"

#include "app/i18n/topic_languages.h"
#include "app/i18n/topic_lookup.h"

namespace {

// Japanese words the alignments by the start and end of the line (6 .. 8), so that they
// hold for vertical text too.
constexpr NTopicText kEnglish[] = {
    {0, "Edit Text"},
    {1, "Font Name"},
    {2, "Text Size"},
    {3, "Anti-aliasing"},
    {4, "Text Spacing"},
    {5, "Line Spacing"},
    {6, "Left Align Text"},
    {7, "Center Text"},
    {8, "Right Align Text"},
    {9, "Bold"},
    {10, "Italic"},
    {11, "Strikethrough"},
    {12, "Text Color"},
    {13, "Vertical"},
    {14, "Preview"},
    {16, "Edge Width"},
    {17, "Edge Color"},
    {18, "Rotate"},
    {19, "Exchange"},
    {20, "Clear"},
    {30, "Angle of Rotation"},
    {31, "deg."},
    {35, "Click to Select Font"},
    {40, "The text is too large: a text holds at most %1 characters and draws at most %2 million pixels."},
};

// 40 has two places to fill: %1 counts characters and %2 counts millions of pixels, so a 64 there
// stands for 64,000,000. A plain pixel count has to be divided by a million first. A translation
// may change the order of the two but must keep both.
constexpr NTopicText kJapanese[] = {
    {0, "テキスト編集"},
    {1, "フォント名"},
    {2, "文字サイズ"},
    {3, "アンチエイリアス"},
    {4, "文字間隔"},
    {5, "行間隔"},
    {6, "先頭で揃える"},
    {7, "中央で揃える"},
    {8, "末尾で揃える"},
    {9, "太字"},
    {10, "斜体"},
    {11, "打ち消し"},
    {12, "文字色"},
    {13, "縦書き"},
    {14, "プレビュー"},
    {16, "ふち幅"},
    {17, "ふち色"},
    {18, "回転"},
    {19, "入れ替える"},
    {20, "クリア"},
    {30, "回転角"},
    {31, "度"},
    {35, "クリックでフォントを選択"},
    {40, "テキストが大きすぎます。テキストは %1 文字まで、描画は %2 百万ピクセルまでです。"},
};

// 15, 21 to 29, 32 to 34 and 36 to 39 are in no table. Rows are found by id, so 16 right after 14
// is correct, and closing the gap by renumbering would give callers a different text for the id
// they pass.
constexpr NTopicText kChineseSimp[] = {
    {0, "文本编辑"},
    {1, "字体名称"},
    {2, "字体大小"},
    {3, "边缘柔化抗锯齿"},
    {4, "字符间隔"},
    {5, "行距"},
    {6, "左对齐"},
    {7, "居中"},
    {8, "右对齐"},
    {9, "粗体"},
    {10, "斜体"},
    {11, "取消"},
    {12, "字体颜色"},
    {13, "竖写"},
    {14, "预览"},
    {16, "边缘宽度"},
    {17, "边缘色"},
    {18, "旋转"},
    {19, "替换"},
    {20, "清除"},
    {30, "旋转角"},
    {31, "度"},
    {35, "选择点击处的字型"},
    {40, "文字过大：文字最多 %1 个字符，绘制后最多 %2 百万像素。"},
};

// 6 to 8 speak of left, centre and right here, not of the start and end of the line as the
// Japanese texts do.
constexpr NTopicText kChineseTrad[] = {
    {0, "編輯文本"},
    {1, "字型名稱"},
    {2, "字型大小"},
    {3, "反鋸齒"},
    {4, "文字間距"},
    {5, "行距"},
    {6, "靠左對齊"},
    {7, "置中"},
    {8, "靠右對齊"},
    {9, "粗體"},
    {10, "斜體"},
    {11, "刪除"},
    {12, "文字顏色"},
    {13, "直書"},
    {14, "預覽"},
    {16, "邊緣寬度"},
    {17, "邊緣顏色"},
    {18, "旋轉"},
    {19, "替換"},
    {20, "清除"},
    {30, "旋轉角"},
    {31, "度"},
    {35, "選擇點擊處的字型"},
    {40, "文字過大：文字最多 %1 個字元，繪製後最多 %2 百萬像素。"},
};

// In 40 the unit follows %1 and %2 without a blank. A digit in that place would be read by
// QString::arg as part of the place number, so only a non-digit may stand there.
constexpr NTopicText kKorean[] = {
    {0, "텍스트 편집"},
    {1, "글꼴 이름"},
    {2, "글꼴 크기"},
    {3, "안티앨리어싱"},
    {4, "글꼴 간격"},
    {5, "줄 간격"},
    {6, "왼쪽 맞춤"},
    {7, "가운데 맞춤"},
    {8, "오른쪽 맞춤"},
    {9, "굵게"},
    {10, "기울임꼴"},
    {11, "취소선"},
    {12, "글자 색"},
    {13, "세로 쓰기"},
    {14, "미리보기"},
    {16, "테두리 폭"},
    {17, "테두리 색"},
    {18, "회전"},
    {19, "교체"},
    {20, "삭제"},
    {30, "회전 각도"},
    {31, "도"},
    {35, "클릭하여 글꼴 선택"},
    {40, "텍스트가 너무 큽니다. 텍스트는 최대 %1자, 그린 크기는 최대 %2백만 픽셀입니다."},
};

// Ends at 13: the preview, edge, rotation and font picker texts (14 to 35) and the size refusal
// (40) appear in English, as they do for the four tables that follow.
constexpr NTopicText kPortuguese[] = {
    {0, "Editar Texto"},
    {1, "Nome da Fonte"},
    {2, "Tamanho do Texto"},
    {3, "Suavização"},
    {4, "Espaçamento do Texto"},
    {5, "Espaçamento da Linha"},
    {6, "Texto Alinhado à Esquerda"},
    {7, "Texto Centralizado"},
    {8, "Texto Alinhado à Direita"},
    {9, "Negrito"},
    {10, "Itálico"},
    {11, "Tachado"},
    {12, "Cor do Texto"},
    {13, "Vertical"},
};

constexpr NTopicText kSpanish[] = {
    {0, "Editar Texto"},
    {1, "Nombre de la Fuente"},
    {2, "Tamaño de Fuente"},
    {3, "Suavizado"},
    {4, "Espacio entre Caracteres"},
    {5, "Interlineado"},
    {6, "Alineación del Texto a la Izquierda"},
    {7, "Centrado del Texto"},
    {8, "Alineación del Texto a la Derecha"},
    {9, "Negrita"},
    {10, "Cursiva"},
    {11, "Tachado"},
    {12, "Color de la Fuente"},
    {13, "Vertical"},
};

constexpr NTopicText kGerman[] = {
    {0, "Text editieren"},
    {1, "Fontname"},
    {2, "Schriftgröße"},
    {3, "Anti-Aliasing"},
    {4, "Zeichenabstand"},
    {5, "Zeilenabstand"},
    {6, "Text linksbündig ausrichten"},
    {7, "Text zentrieren"},
    {8, "Text rechtsbündig ausrichten"},
    {9, "Fett"},
    {10, "Kursiv"},
    {11, "Durchstreichen"},
    {12, "Schriftfarbe"},
    {13, "Vertikal"},
};

constexpr NTopicText kFrench[] = {
    {0, "Édition texte"},
    {1, "Nom de police"},
    {2, "Taille du texte"},
    {3, "Anticrénelage"},
    {4, "Espace entre les caractères"},
    {5, "Interligne"},
    {6, "Alignement à gauche"},
    {7, "Alignement au centre"},
    {8, "Alignement à droite"},
    {9, "Gras"},
    {10, "Italique"},
    {11, "Barré"},
    {12, "Couleur du texte"},
    {13, "Vertical"},
};

// To translate a further id, add its row after 13 in ascending order; the tables need not be
// equally long.
constexpr NTopicText kRussian[] = {
    {0, "Редактировать текст"},
    {1, "Имя шрифта"},
    {2, "Размер текста"},
    {3, "Устранение искажений"},
    {4, "Интервал между символами"},
    {5, "Интервал между строками"},
    {6, "Выравнивать по левому краю"},
    {7, "Выравнивать по центру"},
    {8, "Выравнивать по правому краю"},
    {9, "Жирный"},
    {10, "Курсив"},
    {11, "Зачеркивание"},
    {12, "Цвет текста"},
    {13, "Вертикальный"},
};

// The arguments follow the language numbers 1 to 9. The five European tables have the same type
// and length, so exchanging two of them would compile and show the wrong language.
constexpr NNineTopicLanguages kLanguages = NineTopicLanguages(
    kJapanese, kChineseSimp, kChineseTrad, kKorean, kPortuguese, kSpanish, kGerman, kFrench, kRussian);

constexpr NTopic kTopic = MakeTopic(MakeTopicTable(kEnglish), kLanguages);
static_assert(TopicIsWellFormed(kTopic),
              "the text dialog texts must be sorted by id, one table per language");

} // namespace

// The text is returned by value, so a dialog that is already open keeps its old wording after a
// change of language until it asks again.
QString Trans_StrText(int id) { return TopicText(kTopic, id); }
