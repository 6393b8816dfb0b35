#include "app/i18n/trans_rotate.h"

#include "app/i18n/topic_languages.h"
#include "app/i18n/topic_lookup.h"

namespace {

constexpr NTopicText kEnglish[] = {{0, "Designate Rotate Degree"}, {1, "Angle"}, {2, "Degree"}};
constexpr NTopicText kJapanese[] = {{0, "回転角度を指定"}, {1, "角度"}, {2, "度"}};
constexpr NTopicText kChineseSimp[] = {{0, "指定旋转角度"}, {1, "角度"}, {2, "度"}};
constexpr NTopicText kChineseTrad[] = {{0, "指定旋轉角度"}, {1, "角度"}, {2, "度"}};
constexpr NTopicText kKorean[] = {{0, "회전 각도 지정"}, {1, "각도"}, {2, "도"}};
constexpr NTopicText kPortuguese[] = {{0, "Designar Grau de Rotação"}, {1, "Ângulo"}, {2, "Grau"}};
constexpr NTopicText kSpanish[] = {{0, "Indicar ángulo de rotación"}, {1, "Ángulo"}, {2, "Grado"}};
constexpr NTopicText kGerman[] = {{0, "Drehgrad bestimmen"}, {1, "Achse"}, {2, "Grad"}};
constexpr NTopicText kFrench[] = {{0, "Spécifier le degré de rotation"}, {1, "Angle"}, {2, "Degré"}};
constexpr NTopicText kRussian[] = {{0, "Указать градус поворота"}, {1, "Угол"}, {2, "Градус"}};

constexpr NNineTopicLanguages kLanguages = NineTopicLanguages(
    kJapanese, kChineseSimp, kChineseTrad, kKorean, kPortuguese, kSpanish, kGerman, kFrench, kRussian);

constexpr NTopic kTopic = MakeTopic(MakeTopicTable(kEnglish), kLanguages);
static_assert(TopicIsWellFormed(kTopic), "the rotation texts must be sorted by id, one table per language");

} // namespace

QString Trans_StrRotate(int id) { return TopicText(kTopic, id); }
