#include "app/i18n/trans_material.h"

#include "app/i18n/topic_lookup.h"

namespace {

constexpr NTopicText kEnglish[] = {
    {0, "Divide Comic Panel"},
    {1, "Number of vertical divisions"},
    {2, "Number of horizontal divisions"},
    {1300, "Comic Panel Property"},
    {1301, "Line Width"},
    {1302, "Border Color"},
    {1303, "Black"},
    {1304, "Foreground Color"},
    {1305, "Position"},
    {1306, "Unspecified"},
    {1307, "Inner Frame"},
    {1308, "Outer Frame"},
};

constexpr NTopic kTopic = MakeTopic(MakeTopicTable(kEnglish));
static_assert(TopicIsWellFormed(kTopic), "the material texts must be sorted by id");

} // namespace

QString Trans_StrMaterial(int id) { return TopicText(kTopic, id); }
