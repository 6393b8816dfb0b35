#include "app/i18n/trans_wip.h"

#include "app/i18n/topic_lookup.h"

namespace {

constexpr NTopicText kEnglish[] = {
    {200, "Color Balance"}, {201, "Red"},     {202, "Green"},  {203, "Blue"},
    {204, "Cyan"},          {205, "Mazenda"}, {206, "Yellow"}, {207, "Reset"},
};

constexpr NTopic kTopic = MakeTopic(MakeTopicTable(kEnglish));
static_assert(TopicIsWellFormed(kTopic), "the texts are sorted by id");

} // namespace

QString Trans_StrWip(int id) { return TopicText(kTopic, id); }
