/*
 * Supplies the wording for the output, area and exclusion choices of rasterizing, by id and in the
 * active language. The texts lie in constant tables, one per language, which are joined into a
 * single topic at compile time and read by the function at the end. Japanese, both Chinese tables
 * and Korean cover all the ids, while the five European translations end at 8. Their later ids
 * come from English, so those languages show a mixture. An id in the gap from 12 to 19 gives an
 * empty string.
 */
#include "app/i18n/trans_raster.h"

#include "app/i18n/topic_languages.h"
#include "app/i18n/topic_lookup.h"

namespace {

// No dialog offers the areas 6 .. 8 at present.
constexpr NTopicText kEnglish[] = {
    {0, "Rasterize Option"},
    {1, "Output"},
    {2, "Color (32bpp)"},
    {3, "Grayscale (8bpp)"},
    {4, "Force black or white as a layer color"},
    {5, "Rasterize Area"},
    {6, "Finish Line"},
    {7, "Bleed"},
    {8, "Trim Marks"},
    {9, "Exclude Text Layers"},
    {10, "Monochrome (1bpp)"},
    {11, "Do not apply Halftoning"},
    {20, "Canvas"},
    {21, "Extended to Tombo"},
    {22, "Outer Frame"},
    {23, "Inner Frame"},
};

// Ids 6 and 22 both speak of the outer frame, but 6 is worded as an extent, "as far as the outer
// frame", and 22 as the frame itself. The two are not interchangeable, though both are areas.
constexpr NTopicText kJapanese[] = {
    {0, "ラスタライズオプション"},
    {1, "出力"},
    {2, "カラー (32bpp)"},
    {3, "グレースケール (8bpp)"},
    {4, "レイヤーカラーを黒か白に強制する"},
    {5, "出力範囲"},
    {6, "外枠まで"},
    {7, "塗り足しまで"},
    {8, "トンボまで"},
    {9, "テキストレイヤーを除外する"},
    {10, "モノクロ2階調 (1bpp)"},
    {11, "ハーフトーン処理をしない"},
    {20, "キャンバス"},
    {21, "トンボまで拡張"},
    {22, "外枠"},
    {23, "内枠"},
};

// The three colour depths are ids 2, 3 and 10, with unrelated texts between them, so code that
// offers them cannot count up from 2. The number in parentheses is the bits per pixel.
constexpr NTopicText kChineseSimp[] = {
    {0, "点阵化选项"},
    {1, "输出"},
    {2, "色彩 (32bpp)"},
    {3, "灰阶 (8bpp)"},
    {4, "强制设定图层颜色为黑或白色"},
    {5, "输出范围"},
    {6, "外框 (装订尺寸)"},
    {7, "出血框"},
    {8, "至裁切线为止"},
    {9, "排除文字图层"},
    {10, "黑白(1bpp)"},
    {11, "不进行半色调网点处理"},
    {20, "画布"},
    {21, "扩张至裁切线为止"},
    {22, "外侧"},
    {23, "内框"},
};

constexpr NTopicText kChineseTrad[] = {
    {0, "點陣化選項"},
    {1, "輸出"},
    {2, "彩色(32bpp)"},
    {3, "灰階(8bpp)"},
    {4, "強制設定圖層顏色為黑或白色"},
    {5, "輸出範圍"},
    {6, "外框(裝訂尺寸)"},
    {7, "出血框"},
    {8, "至裁切線為止"},
    {9, "排除文字圖層"},
    {10, "黑白 (1bpp)"},
    {11, "不進行半色調網點處理"},
    {20, "畫布"},
    {21, "擴張至裁切線為止"},
    {22, "外側"},
    {23, "內框"},
};

constexpr NTopicText kKorean[] = {
    {0, "래스터화 옵션"},
    {1, "출력"},
    {2, "컬러 (32bpp)"},
    {3, "그레이 스케일 (8bpp)"},
    {4, "레이어 색을 흑백으로 강제 설정"},
    {5, "출력 범위"},
    {6, "바깥쪽 테두리까지"},
    {7, "도련"},
    {8, "크롭까지"},
    {9, "텍스트 레이어 제외"},
    {10, "흑백 2계조 (1bpp)"},
    {11, "하프톤 처리하지 않기"},
    {20, "캔버스"},
    {21, "돔보 마크까지 확장"},
    {22, "바깥쪽 테두리"},
    {23, "안쪽 테두리"},
};

// Ends at 8, so the heading of id 5 is in Portuguese while the areas 20 to 23 under it are in
// English.
constexpr NTopicText kPortuguese[] = {
    {0, "Opção de rasterizar"},
    {1, "Saída"},
    {2, "Cor (32 bpp)"},
    {3, "Escala de cinzas (8bpp)"},
    {4, "Forçar preto ou branco como cor de camada"},
    {5, "Rasterizar área"},
    {6, "Linha de término (encapamento)"},
    {7, "Sangrar"},
    {8, "Aparar marcas"},
};

constexpr NTopicText kSpanish[] = {
    {0, "Opción de rasterizar"},
    {1, "Salida"},
    {2, "Color (32 bpp)"},
    {3, "Escala de grises (8 bpp)"},
    {4, "Forzar blanco o negro como color de capa"},
    {5, "Rasterizar área "}, // ends with a blank
    {6, "Marco exterior (encuadernación)"},
    {7, "Sangrado"},
    {8, "Marcas de recorte"},
};

// With ids 9 and up missing, the depths read "Farbe (32bpp)", "Graustufen (8bpp)" and then the
// English "Monochrome (1bpp)".
constexpr NTopicText kGerman[] = {
    {0, "Rasteroptionen"},
    {1, "Ausgabe"},
    {2, "Farbe (32bpp)"},
    {3, "Graustufen (8bpp)"},
    {4, "Schwarz oder Weiß als Ebenenfarbe erzwingen"},
    {5, "Rasterbereich"},
    {6, "Schlusslinie (Buchbinden)"},
    {7, "Beschnitt"},
    {8, "Schnittmarken"},
};

constexpr NTopicText kFrench[] = {
    {0, "Options de pixellisation"},
    {1, "Sortie"},
    {2, "Couleur (32bbp)"},
    {3, "Niveaux de gris (8bbp)"},
    {4, "Imposer noir ou blanc en couleur de calque"},
    {5, "Zone de pixellisation"},
    {6, "Cadre extérieur (reliure)"},
    {7, "Marge perdue"},
    {8, "Traits de coupe"},
};

// A translation of the later ids can be added one at a time after 8, in rising order; each id
// still missing keeps its English text.
constexpr NTopicText kRussian[] = {
    {0, "Опция растрирования"},
    {1, "Вывод"},
    {2, "Цвет (32bpp)"},
    {3, "Градации серого (8bpp)"},
    {4, "Принудительная установка черного или белого цветом слоя"},
    {5, "Зона растрирования"},
    {6, "Финишная черта (Переплет)"},
    {7, "Поле под обрез"},
    {8, "Метка обрезки"},
};

// The call relies on position: German is seventh, between Spanish and French.
constexpr NNineTopicLanguages kLanguages = NineTopicLanguages(
    kJapanese, kChineseSimp, kChineseTrad, kKorean, kPortuguese, kSpanish, kGerman, kFrench, kRussian);

constexpr NTopic kTopic = MakeTopic(MakeTopicTable(kEnglish), kLanguages);
// Covers the translations as well as English, so a misplaced id in one language is enough to stop
// the build.
static_assert(TopicIsWellFormed(kTopic), "the rasterize texts must be sorted by id, one table per language");

} // namespace

QString Trans_StrRaster(int id) { return TopicText(kTopic, id); }
