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
