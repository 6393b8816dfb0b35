/*
 * Answers an id with its English text, whatever the active language, since the topic is built from
 * a single table and no language list.
 */
#include "app/i18n/trans_new.h"

#include "app/i18n/topic_lookup.h"

namespace {

constexpr NTopicText kEnglish[] = {
    {0, "Width"},
    {1, "Height"},
    {2, "Create New Image"},
    {3, "Initial Layer"},
    {4, "Color Layer"},
    {5, "8 bit Layer"},
    {6, "Paper Size"},
    {7, "LINE Stickers"},
    {8, "Postcard (Japan)"},
    {9, "Reverse Width and Height"},
    {10, "Standard"},
    {11, "Comic"},
    {12, "Finish Line (Bookbinding)"},
    {13, "Safe Line"},
    {14, "Bleed"},
    {15, "Template"},
    {18, "Yonkoma"},
    {19, "History"},
    {20, "Panels"},
    {21, "Resolution"},
    {22, "Background Color"},
    {23, "Transparent"},
    {24, "Color"},
    {25, "Comic Guide Lines Settings"},
    {26, "Yonkoma (Title)"},
    {27, "Spread / Cover Page"},
    {28, "Frame Width"},
    {29, "White"},
    {30, "Spine Width"},
    {40, "Delete History"},
    {41, "Business Card (JP)"},
    {42, "Trading Card"},
    {43, "Trading Card (Small)"},
    {54, "RGB Profile"},
    {55, "CMYK Profile"},
    {56, "Select RGB Profile"},
    {57, "Select CMYK Profile"},
    {60, "Animation"},
    {61, "Create Folder\u3000for Frame"},
    {62, "Number of Frames"},
    {63, "Frame"},
    {64, "Frame Rate"},
};

// Translations would go in as a second argument, a list of language tables.
constexpr NTopic kTopic = MakeTopic(MakeTopicTable(kEnglish));
static_assert(TopicIsWellFormed(kTopic), "the new-canvas texts are sorted by id");

} // namespace

QString Trans_StrNew(int id) { return TopicText(kTopic, id); }
