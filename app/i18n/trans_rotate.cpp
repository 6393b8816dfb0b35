/*
 * Looks an id up in a single sorted English table, handed over without language tables, so English
 * serves any language setting.
 */
#include "app/i18n/trans_rotate.h"

#include "app/i18n/topic_lookup.h"

namespace {

constexpr NTopicText kEnglish[] = {
    {0, "Designate Rotate Degree"},
    {1, "Angle"},
    {2, "Degree"},
};

constexpr NTopic kTopic = MakeTopic(MakeTopicTable(kEnglish));
static_assert(TopicIsWellFormed(kTopic), "the rotation texts must be sorted by id");

} // namespace

QString Trans_StrRotate(int id) { return TopicText(kTopic, id); }
