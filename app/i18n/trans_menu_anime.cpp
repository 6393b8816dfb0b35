// The Animation menu: 0, the frame and onion-skin block from 15 and the settings from 30.
#include "app/i18n/trans_menus.h"

#include "app/i18n/topic_languages.h"
#include "app/i18n/topic_lookup.h"

namespace {

// English holds the full set of this menu's ids: 0, 15 to 20 and 30 to 32. The numbers between
// stand in no table, and the order check accepts such jumps. A new frame command with id 21 would
// go between 20 and 30, in each table that translates it.
constexpr NTopicText kEnglish[] = {
    {0, "Animation(&A)"},
    {15, "Animation Mode(&A)"},
    {16, "Select Next (Upper) Frame"},
    {17, "Select Prev (Lower) Frame"},
    {18, "AutoPlay..."},
    {19, "Always Display the First Frame"},
    {20, "Display the Next/Prev Frame (Onion Skin)"},
    {30, "Onion Skin Settings..."},
    {31, "Composite with Luminance (Onion Skin)"},
    {32, "Composite with Opacity (Onion Skin)"},
};

// Qt takes the letter after "&" as the key that opens the entry, so the Latin letter is added in
// parentheses where the script has none. The title and 15 can both use A, since one is the menu's
// name and the other an entry inside it.
constexpr NTopicText kJapanese[] = {
    {0, "アニメーション(&A)"},
    {15, "アニメーションモード(&A)"},
    {16, "次の (上の) フレームを選択"},
    {17, "前の (下の) フレームを選択"},
    {18, "自動再生..."},
    {19, "最初のフレームは常に表示する"},
    {20, "前後のフレームを表示する (オニオンスキン)"},
    {30, "オニオンスキン設定..."},
    {31, "輝度で合成 (オニオンスキン)"},
    {32, "不透明度で合成 (オニオンスキン)"},
};

constexpr NTopicText kChineseSimp[] = {
    {0, "动画(&A)"},
    {15, "动画模式(&A)"},
    {16, "选择下一个（上方图层）"},
    {17, "选择前一个 （下方图层）"},
    {18, "自动播放..."},
    {19, "经常显示第一帧"},
    {20, "显示前后的边框 (洋葱皮功能))"},
    {30, "洋葱皮功能设定"},
    {31, "用明亮度合成 (洋葱皮功能)"},
    {32, "不透明度合成 (洋葱皮功能)"},
};

constexpr NTopicText kChineseTrad[] = {
    {0, "動畫片(&A)"},
    {15, "動畫模式(&A)"},
    {16, "選擇下一禎（上方圖層）"},
    {17, "選擇前一禎 (下方圖層) "},
    {18, "自動播放..."},
    {19, "經常顯示第一幀"},
    {20, "顯示前後的邊框 (洋蔥皮功能)"},
    {30, "洋蔥皮功能設定"},
    {31, "用明亮度合成 (洋蔥皮功能)"},
    {32, "不透明度合成 (洋蔥皮功能))"},
};

constexpr NTopicText kKorean[] = {
    {0, "애니메이션(&A)"},
    {15, "애니메이션 모드(&F)"},
    {16, "다음(위) 프레임 선택"},
    {17, "이전(아래) 프레임 선택"},
    {18, "자동재생..."},
    {19, "첫 번째 프레임 항상 표시"},
    {20, "앞뒤 프레임 표시 (어니언 스킨)"},
    {30, "어니언 스킨 설정..."},
    {31, "휘도 합성 (어니언 스킨)"},
    {32, "불투명도 합성 (어니언 스킨)"},
};

// Only the title is translated, as in German, French and Russian. For 15 to 32 the lookup finds
// nothing in this table.
constexpr NTopicText kPortuguese[] = {
    {0, "Animação(&A)"},
};

constexpr NTopicText kSpanish[] = {
    {0, "Animación(&A)"},
    {15, "Modo de animación(&A)"},
    {16, "Seleccione el cuadro siguiente (superior)"},
    {17, "Seleccionar fotograma anterior (inferior)"},
    {18, "Auto-reproducción..."},
    {19, "Mostrar siempre el primer fotograma"},
    {20, "Mostrar fotogramas anterior y siguiente (piel de cebolla)"},
    {30, "Ajustes de piel de cebolla..."},
    {31, "Composite con brillo (piel de cebolla)"},
    {32, "Compuesto con opacidad (piel de cebolla)"},
};

constexpr NTopicText kGerman[] = {
    {0, "Animation(&A)"},
};

constexpr NTopicText kFrench[] = {
    {0, "Animation(&A)"},
};

constexpr NTopicText kRussian[] = {
    {0, "Анимация(&A)"},
};

// No language is named here: a table's place in the argument list decides which language it
// serves, so two swapped tables would show up only as wrong text on screen.
constexpr NNineTopicLanguages kLanguages = NineTopicLanguages(
    kJapanese, kChineseSimp, kChineseTrad, kKorean, kPortuguese, kSpanish, kGerman, kFrench, kRussian);

constexpr NTopic kTopic = MakeTopic(MakeTopicTable(kEnglish), kLanguages);
static_assert(TopicIsWellFormed(kTopic), "the anime menu texts must be sorted by id");

} // namespace

QString Trans_StrMenuAnime(int id) { return TopicText(kTopic, id); }
