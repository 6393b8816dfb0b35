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
    // (the blocks from 300 to 1699 belong to the other filter dialogs)
    // motion blur
    {700, "Motion Blur"},
    {701, "Intensity"},
    {702, "Preview"},
    // lens blur
    {800, "Lens Blur"},
    {801, "Radius"},
    {802, "Preview"},
    {803, "Brightness"},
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
