// Ids 0-99: the web client's commands (the web views' texts take ids from 100).
#include "app/i18n/trans_web.h"

#include "app/i18n/topic_lookup.h"

namespace {

// Long texts are split into adjacent literals that the compiler joins, so the blank before each
// break belongs to the sentence. The quotes round %1 in 6 are part of the text, so the brush name
// goes in bare.
constexpr NTopicText kEnglish[] = {
    {0, "No web service is set for this program, so nothing was sent. Its address is the setting "
        "\"web/serviceRoot\"."},
    {1, "No sketch service is set for this program, so nothing was sent. Its address is the setting "
        "\"web/sketchRoot\"."},
    {2, "The brush could not be downloaded. Nothing was added to the brush list."},
    {3, "The downloaded file is not a brush file. Nothing was added to the brush list."},
    {4, "The downloaded brush could not be added to the brush list."},
    {5, "The sketch service answered with an address that is not a web page; it was not opened."},
    {6, "The brush \"%1\" carries a script, a small program that runs while you draw with it. Add it "
        "to the brush list?"},
};

// No language tables are handed over, so a translated interface shows these texts in English too.
constexpr NTopic kTopic = MakeTopic(MakeTopicTable(kEnglish));
static_assert(TopicIsWellFormed(kTopic), "the texts are sorted by id");

} // namespace

QString Trans_StrWeb(int id) { return TopicText(kTopic, id); }
