#include "app/i18n/trans_border.h"

#include "app/i18n/topic_lookup.h"

namespace {

constexpr NTopicText kEnglish[] = {
    {0, "Draw Selection Border"},
    {1, "Inside"},
    {2, "Outside"},
    {3, "On Boundary"},
};

constexpr NTopic kTopic = MakeTopic(MakeTopicTable(kEnglish));
static_assert(TopicIsWellFormed(kTopic), "the border texts must be sorted by id");

} // namespace

QString Trans_StrBorder(int id) { return TopicText(kTopic, id); }
