/*
 * Serves two separate sets of texts, one for the canvas size dialog and one for the image size
 * dialogs, each through its own lookup function. Each set joins an English table with nine
 * language tables into a constant topic whose id order is checked while compiling. The sets number
 * their texts independently: id 5 is "Right" in the first and "Image Size" in the second, so an id
 * must go to the function of its own dialog. An id that a language table leaves out is shown in
 * English.
 */
#include "app/i18n/trans_size.h"

#include "app/i18n/topic_languages.h"
#include "app/i18n/topic_lookup.h"

namespace {

// The canvas size dialog: the nine anchors row by row from the top left (0 .. 8), the
// fields, the title, the check box for cutting what falls outside and the refusal of a
// side out of range (%1 the largest side).
constexpr NTopicText kResizeEnglish[] = {
    {0, "Top Left"},
    {1, "Top Center"},
    {2, "Top Right"},
    {3, "Left"},
    {4, "Center"},
    {5, "Right"},
    {6, "Bottom Left"},
    {7, "Bottom Center"},
    {8, "Bottom Right"},
    {10, "Width"},
    {11, "Height"},
    {13, "Canvas Size"},
    {15, "Current size"},
    {16, "Delete Cropped Area"},
    {20, "Width and height must be from 1 to %1 pixels."},
};

// The anchors are numbered row * 3 + column, both from 0: 7 is row 2, column 1, the bottom centre.
// A translation must keep that numbering, or a button would name the wrong anchor.
constexpr NTopicText kResizeJapanese[] = {
    {0, "左上"},
    {1, "上中央"},
    {2, "右上"},
    {3, "左"},
    {4, "中央"},
    {5, "右"},
    {6, "左下"},
    {7, "下中央"},
    {8, "右下"},
    {10, "幅"},
    {11, "高さ"},
    {13, "キャンバスサイズ"},
    {15, "現在のサイズ"},
    {16, "キャンバス範囲外を削除する"},
    {20, "幅と高さは 1 ～ %1 ピクセルにしてください。"},
};

// 9, 12, 14 and 17 to 19 are in none of the canvas tables. A text is found by its id and not by
// its place in the array: 10 stands at index 9 here.
constexpr NTopicText kResizeChineseSimp[] = {
    {0, "左上"},
    {1, "上中"},
    {2, "右上"},
    {3, "左"},
    {4, "中央"},
    {5, "右"},
    {6, "左下"},
    {7, "下方置中"},
    {8, "右下"},
    {10, "宽度"},
    {11, "高度"},
    {13, "画布尺寸"},
    {15, "当前大小"},
    {16, "画布范围之外删除"},
    {20, "宽度和高度必须在 1 到 %1 像素之间。"},
};

// With a largest side of 5000, the English 20 reads "from 1 to 5000 pixels". Each translation has
// to keep the %1, or the limit has nowhere to go.
constexpr NTopicText kResizeChineseTrad[] = {
    {0, "左上"},
    {1, "上中"},
    {2, "右上"},
    {3, "左"},
    {4, "中央"},
    {5, "右"},
    {6, "左下"},
    {7, "下方置中"},
    {8, "右下"},
    {10, "寬度"},
    {11, "高度"},
    {13, "畫布尺寸"},
    {15, "現在尺寸"},
    {16, "畫布範圍之外刪除"},
    {20, "寬度和高度必須在 1 到 %1 像素之間。"},
};

// The middle row names its height as well (3 and 5 say centre left and centre right), where the
// other languages give the side alone.
constexpr NTopicText kResizeKorean[] = {
    {0, "상단 좌측"},
    {1, "상단 중앙"},
    {2, "상단 우측"},
    {3, "중앙 좌측"},
    {4, "중앙"},
    {5, "중앙 우측"},
    {6, "하단 좌측"},
    {7, "하단 중앙"},
    {8, "하단 우측"},
    {10, "너비"},
    {11, "높이"},
    {13, "캔버스 사이즈"},
    {15, "현재 사이즈"},
    {16, "캔버스 범위 외 삭제"},
    {20, "폭과 높이는 1 ~ %1 픽셀이어야 합니다."},
};

// There is no row for 16, so the check box for cutting keeps its English caption, as it does with
// the Spanish, French and Russian tables.
constexpr NTopicText kResizePortuguese[] = {
    {0, "Esquerda Superior"}, {1, "Central Superior"},
    {2, "Direita Superior"},  {3, "Esquerda"},
    {4, "Central"},           {5, "Direita"},
    {6, "Esquerda Inferior"}, {7, "Central Inferior"},
    {8, "Direita Inferior"},  {10, "Largura"},
    {11, "Altura"},           {13, "Tamanho da Tela"},
    {15, "Tamanho Atual"},    {20, "A largura e a altura devem estar entre 1 e %1 pixels."},
};

constexpr NTopicText kResizeSpanish[] = {
    {0, "Superior izquierda"},
    {1, "Superior centro"},
    {2, "Superior derecha"},
    {3, "Izquierda"},
    {4, "Centro"},
    {5, "Derecha"},
    {6, "Inferior izquierda"},
    {7, "Inferior centro"},
    {8, "Inferior derecha"},
    {10, "Ancho"},
    {11, "Altura"},
    {13, "Tamaño del lienzo"},
    {15, "Tamaño actual "}, // ends with a blank
    {20, "El ancho y la altura deben estar entre 1 y %1 píxeles."},
};

// Both 15 and 16 are left out, so the current-size caption and the check box come in English.
constexpr NTopicText kResizeGerman[] = {
    {0, "Oben links"},
    {1, "Oben in Mitte"},
    {2, "Oben rechts"},
    {3, "Links"},
    {4, "Mitte"},
    {5, "Rechts"},
    {6, "Unten links"},
    {7, "Unten in Mitte"},
    {8, "Unten rechts"},
    {10, "Weite"},
    {11, "Höhe"},
    {13, "Leinwandgröße"},
    {20, "Breite und Höhe müssen zwischen 1 und %1 Pixel liegen."},
};

// With two rows to a line, the ids ascend across and then down; a new row has to fit that order.
constexpr NTopicText kResizeFrench[] = {
    {0, "Haut à gauche"},    {1, "Haut au centre"},
    {2, "Haut à droite"},    {3, "Gauche"},
    {4, "Centre"},           {5, "Droit"},
    {6, "Bas à gauche"},     {7, "Bas au centre"},
    {8, "Bas à droite"},     {10, "Largeur"},
    {11, "Hauteur"},         {13, "Taille de la zone de travail"},
    {15, "Taille actuelle"}, {20, "La largeur et la hauteur doivent être comprises entre 1 et %1 pixels."},
};

constexpr NTopicText kResizeRussian[] = {
    {0, "Слева вверху"},    {1, "В центре вверху"},
    {2, "Справа вверху"},   {3, "Слева"},
    {4, "В центре"},        {5, "Справа"},
    {6, "Слева внизу"},     {7, "В центре внизу"},
    {8, "Справа внизу"},    {10, "Ширина"},
    {11, "Высота"},         {13, "Размер холста"},
    {15, "Текущий размер"}, {20, "Ширина и высота должны быть от 1 до %1 пикселей."},
};

// The image size dialogs (resolution and timeline alike).
constexpr NTopicText kResoEnglish[] = {
    {0, "Width"},
    {1, "Height"},
    {4, "Constrain Proportions"},
    {5, "Image Size"},
};

// 2 and 3 are in none of the image size tables, so 4 follows 1 directly.
constexpr NTopicText kResoJapanese[] = {
    {0, "幅"},
    {1, "高さ"},
    {4, "比率の保持"},
    {5, "画像解像度"},
};

constexpr NTopicText kResoChineseSimp[] = {
    {0, "宽度"},
    {1, "高度"},
    {4, "保持等比例"},
    {5, "图像分辨率"},
};

constexpr NTopicText kResoChineseTrad[] = {
    {0, "寬度"},
    {1, "高度"},
    {4, "保持等比例"},
    {5, "圖像解析度"},
};

constexpr NTopicText kResoKorean[] = {
    {0, "너비"},
    {1, "높이"},
    {4, "비율 유지"},
    {5, "이미지 해상도"},
};

constexpr NTopicText kResoPortuguese[] = {
    {0, "Largura"},
    {1, "Altura"},
    {4, "Restringir Proporções"},
    {5, "Tamanho da Imagem"},
};

constexpr NTopicText kResoSpanish[] = {
    {0, "Ancho"},
    {1, "Altura"},
    {4, "Restringir proporciones"},
    {5, "Tamaño de imagen"},
};

constexpr NTopicText kResoGerman[] = {
    {0, "Weite"},
    {1, "Höhe"},
    {4, "Proportionen beschränken"},
    {5, "Bildgröße"},
};

constexpr NTopicText kResoFrench[] = {
    {0, "Largeur"},
    {1, "Hauteur"},
    {4, "Conserver les proportions"},
    {5, "Taille de l'image"},
};

constexpr NTopicText kResoRussian[] = {
    {0, "Ширина"},
    {1, "Высота"},
    {4, "Пропорции ограничений"},
    {5, "Размер изображения"},
};

// The order is that of the language numbers, 1 (Japanese) to 9 (Russian). A row does not say which
// language it is in, so the position of the argument alone decides that.
constexpr NNineTopicLanguages kResizeLanguages =
    NineTopicLanguages(kResizeJapanese, kResizeChineseSimp, kResizeChineseTrad, kResizeKorean,
                       kResizePortuguese, kResizeSpanish, kResizeGerman, kResizeFrench, kResizeRussian);
// All of these tables have four rows with the same ids, so neither the compiler nor the id order
// would show that two had been exchanged.
constexpr NNineTopicLanguages kResoLanguages =
    NineTopicLanguages(kResoJapanese, kResoChineseSimp, kResoChineseTrad, kResoKorean, kResoPortuguese,
                       kResoSpanish, kResoGerman, kResoFrench, kResoRussian);

// English goes in apart from the nine, as the text for ids that a language leaves out; a new id
// therefore needs its English row first.
constexpr NTopic kResize = MakeTopic(MakeTopicTable(kResizeEnglish), kResizeLanguages);
constexpr NTopic kReso = MakeTopic(MakeTopicTable(kResoEnglish), kResoLanguages);
static_assert(TopicIsWellFormed(kResize),
              "the canvas size texts must be sorted by id, one table per language");
static_assert(TopicIsWellFormed(kReso), "the image size texts must be sorted by id, one table per language");

} // namespace

QString Trans_StrResize(int id) { return TopicText(kResize, id); }
QString Trans_StrReso(int id) { return TopicText(kReso, id); }
