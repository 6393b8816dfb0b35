#include "app/i18n/trans_text.h"

#include "app/i18n/topic_lookup.h"

namespace {

constexpr NTopicText kEnglish[] = {
    {0, "Edit Text"},
    {1, "Font Name"},
    {2, "Text Size"},
    {3, "Anti-aliasing"},
    {4, "Text Spacing"},
    {5, "Line Spacing"},
    {6, "Left Align Text"},
    {7, "Center Text"},
    {8, "Right Align Text"},
    {9, "Bold"},
    {10, "Italic"},
    {11, "Strikethrough"},
    {12, "Text Color"},
    {14, "Preview"},
    {16, "Edge Width"},
    {17, "Edge Color"},
    {19, "Exchange"},
    {20, "Clear"},
    {30, "Angle of Rotation"},
    {31, "deg."},
    {35, "Click to Select Font"},
};

constexpr NTopic kTopic = MakeTopic(MakeTopicTable(kEnglish));
static_assert(TopicIsWellFormed(kTopic), "the text dialog texts must be sorted by id");

} // namespace

QString Trans_StrText(int id) { return TopicText(kTopic, id); }
