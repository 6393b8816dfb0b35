// The Edit menu. Its title (0) begins with a blank in every language; hiragana has the
// first six ids.
#include "app/i18n/trans_menus.h"

#include "app/i18n/topic_lookup.h"

namespace {

// The entries run across the two columns, 0 and 1, then 2 and 3, so the ids ascend by row and not
// by column. The blank that opens the title is inside the string, and a translation that drops it
// would look different from the others in the menu bar.
constexpr NTopicText kEnglish[] = {
    {0, " Edit(&E)"},          {1, "Undo(&Z)"},
    {2, "Redo(&Y)"},           {3, "Cut(&T)"},
    {4, "Copy(&C)"},           {5, "Paste(&V)"},
    {6, "Crop(&M)"},           {7, "Rotate Left(&L)"},
    {8, "Rotate Right(&R)"},   {9, "Flip Horizontally(&H)"},
    {10, "Image Size(&I)..."}, {11, "Canvas Size(&S)..."},
    {12, "Copy Merged(&B)"},
};

// Ids 4 and 12 are a pair, and this table tells them apart by what is copied: 4 the layer, 12 the
// merged image. A new wording of one should still contrast with the other.
constexpr NTopicText kJapanese[] = {
    {0, " 編集(&E)"},
    {1, "取り消し(&Z)"},
    {2, "やり直し(&Y)"},
    {3, "切り取り(&T)"},
    {4, "コピー/レイヤー(&C)"},
    {5, "貼り付け(&V)"},
    {6, "トリミング(&M)"},
    {7, "左回転(&L)"},
    {8, "右回転(&R)"},
    {9, "左右反転(&H)"},
    {10, "画像解像度(&I)..."},
    {11, "キャンバスサイズ(&S)..."},
    {12, "コピー/統合画像(&B)"},
};

// These entries carry no "&", so they offer no key of their own. The commands from 6, such as
// Crop, are absent, and the lookup has to find them outside this table.
constexpr NTopicText kHiragana[] = {
    {0, " へんしゅう"}, {1, "とりけす"},          {2, "やりなおし"},
    {3, "きりとり"},    {4, "こぴー (れいやー)"}, {5, "はりつける"},
};

constexpr NTopicText kChineseSimp[] = {
    {0, " 编辑(&E)"},     {1, "取消(&Z)"},     {2, "还原(&Y)"},           {3, "剪切(&T)"},
    {4, "复制(&C)"},      {5, "粘贴(&V)"},     {6, "修整(&M)"},           {7, "左旋转(&L)"},
    {8, "右旋转(&R)"},    {9, "左右翻转(&H)"}, {10, "图像分辨率(&I)..."}, {11, "画布尺寸(&S)..."},
    {12, "复制统合(&B)"},
};

constexpr NTopicText kChineseTrad[] = {
    {0, " 編輯(&E)"},     {1, "取消(&Z)"},     {2, "還原(&Y)"},           {3, "剪下(&T)"},
    {4, "複製(&C)"},      {5, "黏貼(&V)"},     {6, "修整(&M)"},           {7, "左旋轉(&L)"},
    {8, "右旋轉(&R)"},    {9, "左右翻轉(&H)"}, {10, "圖像解析度(&I)..."}, {11, "畫布尺寸(&S)..."},
    {12, "複製統合(&B)"},
};

constexpr NTopicText kKorean[] = {
    {0, " 편집(&E)"},
    {1, "취소(&Z)"},
    {2, "재실행(&Y)"},
    {3, "잘라내기(&T)"},
    {4, "복사/레이어(&C)"},
    {5, "붙여넣기(&V)"},
    {6, "트리밍(&M)"},
    {7, "좌회전(&L)"},
    {8, "우회전(&R)"},
    {9, "좌우 반전(&H)"},
    {10, "이미지 해상도(&I)..."},
    {11, "캔버스 사이즈(&S)..."},
    {12, "복사/전체 이미지(&B)"},
};

// Ends at 11, like the other European tables below. The text of 12, the merged copy, exists only
// in English, Japanese, both Chinese scripts and Korean.
constexpr NTopicText kPortuguese[] = {
    {0, " Editar(&E)"},
    {1, "Desfazer(&Z)"},
    {2, "Refazer(&Y)"},
    {3, "Recortar(&T)"},
    {4, "Copiar(&C)"},
    {5, "Colar(&V)"},
    {6, "Aparar(&M)"},
    {7, "Girar à Esquerda(&L)"},
    {8, "Girar à Direita(&R)"},
    {9, "Inverter Horizontalmente(&H)"},
    {10, "Tamanho da Imagem(&I)..."},
    {11, "Tamanho da Tela(&S)..."},
};

constexpr NTopicText kSpanish[] = {
    {0, " Editar(&E)"},
    {1, "Deshacer(&Z)"},
    {2, "Rehacer(&Y)"},
    {3, "Cortar(&T)"},
    {4, "Copiar(&C)"},
    {5, "Pegar(&V)"},
    {6, "Recortar(&M)"},
    {7, "Girar a la izquierda(&L)"},
    {8, "Girar a la derecha(&R)"},
    {9, "Voltear horizontalmente(&H)"},
    {10, "Tamaño de imagen(&I)..."},
    {11, "Tamaño del lienzo(&S)..."},
};

constexpr NTopicText kGerman[] = {
    {0, " Bearbeiten(&E)"},
    {1, "Rückgängig machen(&Z)"},
    {2, "Wiederholen(&Y)"},
    {3, "Ausschneiden(&T)"},
    {4, "Kopien(&C)"},
    {5, "Einfügen(&V)"},
    {6, "Trimmen(&M)"},
    {7, "Nach links drehen(&L)"},
    {8, "Nach rechts drehen(&R)"},
    {9, "Horizontal umdrehen(&H)"},
    {10, "Bildgröße(&I)..."},
    {11, "Leinwandgröße(&S)..."},
};

// The apostrophe of 9 is the typographic sign and that of 10 the plain ASCII one, so a text search
// for one form does not find the other.
constexpr NTopicText kFrench[] = {
    {0, " Modifier(&E)"},
    {1, "Annuler(&Z)"},
    {2, "Rétablir(&Y)"},
    {3, "Couper(&T)"},
    {4, "Copier(&C)"},
    {5, "Coller(&V)"},
    {6, "Recadrer(&M)"},
    {7, "Faire pivoter à gauche(&L)"},
    {8, "Faire pivoter à droite(&R)"},
    {9, "Faire basculer l’image horizontalement(&H)"},
    {10, "Taille de l'image(&I)..."},
    {11, "Taille de la zone de travail(&S)..."},
};

constexpr NTopicText kRussian[] = {
    {0, " Редактировать(&E)"},
    {1, "Отменить(&Z)"},
    {2, "Восстановить(&Y)"},
    {3, "Вырезать(&T)"},
    {4, "Скопировать(&C)"},
    {5, "Вклеить(&V)"},
    {6, "Тримминг(&M)"},
    {7, "Повернуть влево(&L)"},
    {8, "Повернуть вправо(&R)"},
    {9, "Отразить по горизонтали(&H)"},
    {10, "Размер изображения(&I)..."},
    {11, "Размер холста(&S)..."},
};

// Hiragana makes this a list of ten tables, while NineTopicLanguages, as the other menus call it,
// takes nine and none for hiragana. Each row therefore names its language by number, 13 for
// hiragana, and the rows need not ascend: 13 stands between 1 and 2. What matters is that number
// and table in a row belong together. MakeTopicTable gives arrays of different length, thirteen
// entries and six, one common type, so that they fit into one array.
constexpr NTopicLanguage kLanguages[] = {
    {zelk::NLanguage(1), MakeTopicTable(kJapanese)},    {zelk::NLanguage(13), MakeTopicTable(kHiragana)},
    {zelk::NLanguage(2), MakeTopicTable(kChineseSimp)}, {zelk::NLanguage(3), MakeTopicTable(kChineseTrad)},
    {zelk::NLanguage(4), MakeTopicTable(kKorean)},      {zelk::NLanguage(5), MakeTopicTable(kPortuguese)},
    {zelk::NLanguage(6), MakeTopicTable(kSpanish)},     {zelk::NLanguage(7), MakeTopicTable(kGerman)},
    {zelk::NLanguage(8), MakeTopicTable(kFrench)},      {zelk::NLanguage(9), MakeTopicTable(kRussian)},
};

// The hand-written array goes in where the other menus pass the result of NineTopicLanguages, and
// English again stays outside the list of translations.
constexpr NTopic kTopic = MakeTopic(MakeTopicTable(kEnglish), kLanguages);
static_assert(TopicIsWellFormed(kTopic), "the edit menu texts must be sorted by id");

} // namespace

QString Trans_StrMenuEdit(int id) { return TopicText(kTopic, id); }
