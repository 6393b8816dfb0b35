// The layer properties that the Layer menu's Property submenu shows.
#include "app/i18n/trans_layer.h"

#include "app/i18n/topic_lookup.h"

namespace {

constexpr NTopicText kEnglish[] = {
    {302, "Protect Alpha"}, {303, "Clipping"}, {304, "Lock"}, {305, "Visible"}, {306, "Draft"},
};

constexpr NTopic kTopic = MakeTopic(MakeTopicTable(kEnglish));
static_assert(TopicIsWellFormed(kTopic), "the layer texts must be sorted by id");

} // namespace

QString Trans_StrLayer(int id) { return TopicText(kTopic, id); }
