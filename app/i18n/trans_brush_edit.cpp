/*
 * Serves two brush texts by id from a single English table; MakeTopic is given no translated
 * tables here.
 */
#include "app/i18n/trans_brush_edit.h"

#include "app/i18n/topic_lookup.h"

namespace {

constexpr NTopicText kEnglish[] = {
    {33, "Edge Pen"},
    {48, "Mix"},
};

constexpr NTopic kTopic = MakeTopic(MakeTopicTable(kEnglish));
static_assert(TopicIsWellFormed(kTopic), "the brush editor texts must be sorted by id");

} // namespace

QString Trans_StrBrushEdit(int id) { return TopicText(kTopic, id); }
