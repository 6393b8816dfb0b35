// The Select menu. The European languages cover the ids up to 9.
#include "app/i18n/trans_menus.h"

#include "app/i18n/topic_languages.h"
#include "app/i18n/topic_lookup.h"

namespace {

// Ids 6 and 7 differ only in the layer property that the selection is made from, opacity or
// brightness. English marks the first letter of that word inside the parentheses, "(&Opacity)",
// where the translations put the bare letter, "(&O)"; both give the key O.
constexpr NTopicText kEnglish[] = {
    {0, "Select(&S)"},
    {1, "All(&A)"},
    {2, "Deselect(&D)"},
    {3, "Inverse(&I)"},
    {4, "Expand(&E)..."},
    {5, "Contract(&C)..."},
    {6, "Create Selection from Layer (&Opacity)"},
    {7, "Create Selection from Layer (&Brightness)"},
    {8, "Transform(&T)"},
    {9, "Draw Selection Border(&B)..."},
    {10, "Mesh Transform(&M)"},
    {11, "Highlight Outside(&H)"},
    {12, "Select Foreground Color Range"},
};

// Unlike the English entry, 12 has a key here, F, and so it has in the Chinese and Korean tables.
// The key comes with the text, so a user who gets the English wording of 12 has none for it.
constexpr NTopicText kJapanese[] = {
    {0, "選択範囲(&S)"},
    {1, "全て選択(&A)"},
    {2, "解除(&D)"},
    {3, "反転(&I)"},
    {4, "拡張(&E)..."},
    {5, "収縮(&C)..."},
    {6, "レイヤーを元に作成 / 不透明度(&O)"},
    {7, "レイヤーを元に作成 / 輝度(&B)"},
    {8, "変形(&T)"},
    {9, "選択境界の描画(&B)..."},
    {10, "メッシュ変形(&M)"},
    {11, "選択範囲外をハイライト(&H)"},
    {12, "前景色の範囲を選択(&F)"},
};

constexpr NTopicText kChineseSimp[] = {
    {0, "选择(&S)"},
    {1, "全部选择(&A)"},
    {2, "解除(&D)"},
    {3, "反转(&I)"},
    {4, "扩张(&E)..."},
    {5, "收缩(&C)..."},
    {6, "创建选择层/不透明度(&O)"},
    {7, "创建选择层/亮度(&B)"},
    {8, "变形(&T)"},
    {9, "选择境界的描绘(&B)..."},
    {10, "网格变换(&M)"},
    {11, "着重选取范围外(&H)"},
    {12, "选择前景色的范围(&F)"},
};

constexpr NTopicText kChineseTrad[] = {
    {0, "選擇(&S)"},
    {1, "全部選擇(&A)"},
    {2, "解除(&D)"},
    {3, "反轉(&I)"},
    {4, "擴張(&E)..."},
    {5, "收縮(&C)..."},
    {6, "創建選擇層/不透明度(&O)"},
    {7, "創建選擇層/亮度(&B)"},
    {8, "變形(&T)"},
    {9, "選擇境界的描繪(&B)..."},
    {10, "網格變形(&M)"},
    {11, "著重選取範圍外(&H)"},
    {12, "選擇前景色的範圍(&F)"},
};

constexpr NTopicText kKorean[] = {
    {0, "선택(&S)"},
    {1, "모두 선택(&A)"},
    {2, "해제(&D)"},
    {3, "반전(&I)"},
    {4, "팽창(&E)..."},
    {5, "수축(&C)..."},
    {6, "레이어를 바탕으로 작성 / 불투명도(&O)"},
    {7, "레이어를 바탕으로 작성 / 휘도(&B)"},
    {8, "변형(&T)"},
    {9, "선택한 범위에 테두리 그리기(&B)..."},
    {10, "메쉬 변형(&M)"},
    {11, "선택 범위 외 하이라이트(&H)"},
    {12, "전경색 범위 선택(&F)"},
};

// Id 10, the mesh transform, shows what the shorter tables mean: it is missing here and in the
// other four European ones, so the lookup has to go past them, and English is where "Mesh
// Transform(&M)" stands. A translation of 10 to 12 can be added to one language alone, at the end
// of its table.
constexpr NTopicText kPortuguese[] = {
    {0, "Selecionar(&S)"},
    {1, "Todos(&A)"},
    {2, "Cancelar Seleção(&D)"},
    {3, "Inverso(&I)"},
    {4, "Expandir(&E)..."},
    {5, "Encolher(&C)..."},
    {6, "Criar seleção a partir da camada / Opacidade(&O)"},
    {7, "Criar seleção a partir da camada / Brilho(&B)"},
    {8, "Transformar(&T)"},
    {9, "Desenhar Borda de Seleção(&B)..."},
};

constexpr NTopicText kSpanish[] = {
    {0, "Seleccionar(&S)"},
    {1, "Todo(&A)"},
    {2, "Quitar selección(&D)"},
    {3, "Invertir(&I)"},
    {4, "Expandir(&E)..."},
    {5, "Contraer(&C)..."},
    {6, "Crear selección desde Capa / Opacidad(&O)"},
    {7, "Crear selección desde Capa / Brillo(&B)"},
    {8, "Transformar(&T)"},
    {9, "Dibujar borde de la selección(&B)..."},
};

constexpr NTopicText kGerman[] = {
    {0, "Auswählen(&S)"},
    {1, "Alles(&A)"},
    {2, "Deaktivieren(&D)"},
    {3, "Invertieren(&I)"},
    {4, "Erweitern(&E)..."},
    {5, "Kontakt(&C)..."},
    {6, "Ebene / Deckkraft aus Selektion wählen(&O)"},
    {7, "Ebene / Helligkeit aus Selektion wählen(&B)"},
    {8, "Umwandeln(&T)"},
    {9, "Auswahlrahmen zeichnen(&B)..."},
};

// The apostrophes in 6 and 7 are typographic signs and not ASCII, so a search typed with the plain
// sign misses these two entries.
constexpr NTopicText kFrench[] = {
    {0, "Sélectionner(&S)"},
    {1, "Tout(&A)"},
    {2, "Désélectionner(&D)"},
    {3, "Intervertir(&I)"},
    {4, "Dilater(&E)..."},
    {5, "Contracter(&C)..."},
    {6, "Créer une sélection d’après un calque / Opacité(&O)"},
    {7, "Créer une sélection d’après un calque / Luminosité(&B)"},
    {8, "Transformer(&T)"},
    {9, "Tracer une bordure de sélection(&B)..."},
};

constexpr NTopicText kRussian[] = {
    {0, "Выделить(&S)"},
    {1, "Все(&A)"},
    {2, "Отменить(&D)"},
    {3, "Инверсия(&I)"},
    {4, "Расширить(&E)..."},
    {5, "Сжать(&C)..."},
    {6, "Выделить на слое / непрозрачность(&O)"},
    {7, "Выделить на слое / яркость(&B)"},
    {8, "Преобразовать(&T)"},
    {9, "Нарисовать границы выделения(&B)..."},
};

// Nine tables in a fixed order of languages, with none for hiragana. A table moved to another
// place would serve another language, and the check below, which is about ids, is not made to
// notice that.
constexpr NNineTopicLanguages kLanguages = NineTopicLanguages(
    kJapanese, kChineseSimp, kChineseTrad, kKorean, kPortuguese, kSpanish, kGerman, kFrench, kRussian);

// English comes first and on its own, as it is the one table that must hold every id of the menu:
// an id left out of it would have no text for the languages that lack it too.
constexpr NTopic kTopic = MakeTopic(MakeTopicTable(kEnglish), kLanguages);
static_assert(TopicIsWellFormed(kTopic), "the select menu texts must be sorted by id");

} // namespace

// The only name here with external linkage. The tables have internal linkage, so each menu's file
// can reuse names such as kEnglish and kTopic.
QString Trans_StrMenuSelect(int id) { return TopicText(kTopic, id); }
