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
