#include "app/i18n/trans_filter.h"

#include "app/i18n/topic_lookup.h"

namespace {

// Sorted by id: each dialog's block in its place.
constexpr NTopicText kEnglish[] = {
    // levels and line extraction
    {0, "Input"},
    {1, "Output"},
    {2, "Levels"},
    {3, "Extracting Lines"},
    // hue, saturation and brightness
    {100, "Hue"},
    {101, "Saturation"},
    {102, "Brightness"},
    {103, "Hue Saturation Brightness"},
    // tone curve
    {200, "Tone Curve"},
    {201, "Reset"},
    // channel operation
    {300, "Channel Operation"},
    {301, "RGB Average"},
    {302, "255 - (RGB Average)"},
    {303, "Reset"},
    {304, "Preset"},
    {310, "R Component"},
    {311, "G Component"},
    {312, "B Component"},
    {313, "Line Extraction"},
    {314, "Monochromatization"},
    // chromatic aberration
    {400, "Chromatic Aberration"},
    // unsharp mask
    {500, "Unsharp Mask"},
    {501, "Radius"},
    {502, "Amount"},
    {503, "Preview"},
    // Gaussian blur
    {600, "Gaussian Blur"},
    {601, "Value"},
    {602, "Preview"},
    // motion blur
    {700, "Motion Blur"},
    {701, "Intensity"},
    {702, "Preview"},
    // lens blur
    {800, "Lens Blur"},
    {801, "Radius"},
    {802, "Preview"},
    {803, "Brightness"},
    // mosaic
    {900, "Mosaic"},
    {901, "Size"},
    // Japanese patterns: the pattern names, then the dialog
    {1000, "Sea (Seigaiha)"},
    {1001, "Sea (Hishi Seigaiha)"},
    {1002, "Sippou"},
    {1003, "Sippou 2"},
    {1004, "Sanki Kuzushi"},
    {1005, "Arrow (Yagasuri)"},
    {1006, "Arrow 2 (Yagasuri)"},
    {1007, "Scale (Uroko)"},
    {1008, "Hound's Tooth"},
    {1009, "Polka Dot"},
    {1010, "Suri Bitta"},
    {1011, "Turtle (Kikkou)"},
    {1012, "Checker Board"},
    {1013, "Asanoha"},
    {1014, "Tatewaku"},
    {1015, "Hundou Tsunagi"},
    {1016, "Sayagata"},
    {1017, "Vertical Stripes"},
    {1018, "Horizontal Stripes"},
    {1050, "Japanese Pattern"},
    {1051, "Name"},
    {1052, "Size"},
    {1053, "Transparent Background"},
    {1054, "Color Exchange"},
    {1055, "Random Color"},
    {1056, "Density"},
    {1057, "Angle"},
    // concentrated lines
    {1100, "Concentrated Line"},
    {1101, "Length"},
    {1102, "Length (Random)"},
    {1103, "Line Width"},
    {1104, "Density"},
    {1105, "Density (Random)"},
    {1106, "Aspect Ratio"},
    {1107, "Square"},
    {1108, "Landscape"},
    {1109, "Portrait"},
    {1110, "Reset"},
    {1111, "Update Randomness"},
    {1112, "Specify Center"},
    // parallel lines
    {1200, "Parallel Lines"},
    {1201, "Length"},
    {1202, "Length (Random)"},
    {1203, "Line Width"},
    {1204, "Density"},
    {1205, "Density (Random)"},
    {1206, "Reset"},
    {1207, "Update Randomness"},
    {1208, "Specify Direction"},
    // sea-urchin flash
    {1300, "Sea Urchin Flash"},
    {1301, "Length"},
    {1302, "Length (Random)"},
    {1303, "Line Width"},
    {1304, "Density"},
    {1305, "Density (Random)"},
    {1306, "Offset (Random)"},
    {1307, "Fade In/Out Pos"},
    {1308, "Reset"},
    {1309, "Update Randomness"},
    // swirl, wave
    {1400, "Swirl"},
    {1500, "Wave"},
    // noise
    {1600, "Noise"},
    {1601, "Strength"},
    {1602, "Type"},
    {1603, "Color"},
    {1604, "Monochrome"},
    // brightness and contrast
    {1700, "Brightness/Contrast"},
    {1701, "Brightness"},
    {1702, "Contrast"},
    {1703, "Preview"},
    // posterization
    {1800, "Posterization"},
    {1801, "Steps"},
};

constexpr NTopic kTopic = MakeTopic(MakeTopicTable(kEnglish));
static_assert(TopicIsWellFormed(kTopic), "the filter dialog texts must be sorted by id");

} // namespace

QString Trans_StrFilter(int id) { return TopicText(kTopic, id); }
