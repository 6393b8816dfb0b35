/*
 * Gives the wording of save options and quality notes for an id in the active language. The
 * English table and nine translations form one topic that is fixed at compile time and read
 * through the function at the end. Five of the translations stop at id 5, so for them id 14 comes
 * from English. Ids between 5 and 14 are in no table and give an empty string.
 */
#include "app/i18n/trans_png.h"

#include "app/i18n/topic_languages.h"
#include "app/i18n/topic_lookup.h"

namespace {

// "24-bit PNG" is the format's name and reads the same in every language.
constexpr NTopicText kEnglish[] = {
    {0, "Save Settings"},
    {1, "Transparent PNG"},
    {2, "24-bit PNG"},
    {3, "Quality"},
    {4, "JPEG format deteriorates."},
    {5, "If you want to save a file with high quality, we recommend saving as a PNG."},
    {14, "Grayscale PNG"},
};

// Ids 4 and 5 make up one piece of advice, first the drawback of JPEG and then the recommendation
// of PNG, so they are best reworded together.
constexpr NTopicText kJapanese[] = {
    {0, "保存設定"},
    {1, "透過PNG"},
    {2, "24-bit PNG"},
    {3, "品質"},
    {4, "JPEG形式は、劣化の伴うフォーマットです"},
    {5, "高品質で保存する場合、PNG形式を推奨します"},
    {14, "グレースケール PNG"},
};

// Id 2 is repeated in each table though the fallback would give the same text; a change to it has
// to be made in all ten.
constexpr NTopicText kChineseSimp[] = {
    {0, "保存设定"},
    {1, "透过PNG"},
    {2, "24-bit PNG"},
    {3, "品质"},
    {4, "JPEG是会出现劣化的格式"},
    {5, "如想高品质保存时，推荐PNG格式"},
    {14, "灰阶 PNG"},
};

constexpr NTopicText kChineseTrad[] = {
    {0, "儲存設定"},
    {1, "透明PNG"},
    {2, "24-bit PNG"},
    {3, "品質"},
    {4, "JPEG是會劣化的圖檔格式。"},
    {5, "若欲儲存為高品質圖檔，建議選擇PNG格式。"},
    {14, "灰階 PNG"},
};

constexpr NTopicText kKorean[] = {
    {0, "저장 설정"},
    {1, "투과 PNG"},
    {2, "24-bit PNG"},
    {3, "품질"},
    {4, "JPEG 형식은 화질이 열화되는 형식입니다."},
    {5, "고품질로 저장할 경우에는, PNG 형식을 권장합니다."},
    {14, "그레이 스케일 PNG"},
};

// Without id 14 the choices appear mixed: id 1 gives "PNG transparente", id 14 gives "Grayscale
// PNG". The Spanish, German, French and Russian tables have the same gap.
constexpr NTopicText kPortuguese[] = {
    {0, "Gravar configurações"},
    {1, "PNG transparente"},
    {2, "24-bit PNG"},
    {3, "Qualidade"},
    {4, "O formato JPEG se deteriora."},
    {5, "Se quiser salvar um arquivo em alta qualidade, recomendamos o formato PNG."},
};

constexpr NTopicText kSpanish[] = {
    {0, "Ajustes de guardado"},
    {1, "PNG transparente"},
    {2, "24-bit PNG"},
    {3, "Calidad"},
    {4, "El formato JPEG se deteriorará."},
    {5, "Si quieres guardar un archivo en alta calidad, recomendamos el formato PNG."},
};

constexpr NTopicText kGerman[] = {
    {0, "Einstellungen speichern"},
    {1, "Transparentes PNG"},
    {2, "24-bit PNG"},
    {3, "Qualität"},
    {4, "Das JPEG-Format verliert an Qualität."},
    {5, "Für eine Datei in hoher Qualität empfehlen wir das PNG-Format."},
};

// Id 1 has the English wording as an entry of its own, so editing the English table leaves the
// French text unchanged.
constexpr NTopicText kFrench[] = {
    {0, "Mémoriser les paramètres"},
    {1, "Transparent PNG"},
    {2, "24-bit PNG"},
    {3, "Qualité"},
    {4, "Le format JPEG altère la qualité."},
    {5, "Pour enregistrer un fichier en haute qualité, nous recommandons le format PNG."},
};

constexpr NTopicText kRussian[] = {
    {0, "Сохранить настройки"},
    {1, "Прозрачный PNG"},
    {2, "24-bit PNG"},
    {3, "Качество"},
    {4, "Сохранение в формате JPEG приведет к потери качества."},
    {5, "Если вы хотите сохранить файл в высоком качестве, предлагаем использовать PNG формат."},
};

// The order of the arguments decides which language gets which table.
constexpr NNineTopicLanguages kLanguages = NineTopicLanguages(
    kJapanese, kChineseSimp, kChineseTrad, kKorean, kPortuguese, kSpanish, kGerman, kFrench, kRussian);

constexpr NTopic kTopic = MakeTopic(MakeTopicTable(kEnglish), kLanguages);
// A new id between 5 and 14 has to go before the entry for 14 in each table that has both, or the
// build stops here.
static_assert(TopicIsWellFormed(kTopic),
              "the save dialog texts must be sorted by id, one table per language");

} // namespace

QString Trans_StrPng(int id) { return TopicText(kTopic, id); }
