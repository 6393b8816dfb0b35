// The brush group name dialog: its title and the caption of the name box.
#include "app/i18n/trans_brush_folder.h"

#include "app/i18n/topic_lookup.h"

namespace {

constexpr NTopicText kEnglish[] = {
    {0, "Brush Group"},
    {1, "Name"},
};

constexpr NTopic kTopic = MakeTopic(MakeTopicTable(kEnglish));
static_assert(TopicIsWellFormed(kTopic), "the brush group texts must be sorted by id");

} // namespace

QString Trans_StrBrushFolder(int id) { return TopicText(kTopic, id); }
