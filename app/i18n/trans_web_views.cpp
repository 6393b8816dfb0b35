#include "app/i18n/trans_web_views.h"

#include "app/i18n/topic_lookup.h"

namespace {

constexpr NTopicText kEnglish[] = {
    // The local page a web view shows when the service's page could not be loaded.
    {100, "The web service could not be reached"},
    {101, "The page could not be loaded. Check the network connection and the web service address, "
          "then try again."},
    // The gallery post's window title when the post did not go through.
    {102, "Posting failed"},
    // A web page command when the program's web view module could not be loaded (%1: why).
    {103, "Web pages cannot be shown: the web view part of MistHeron could not be loaded (%1)."},
};

constexpr NTopic kTopic = MakeTopic(MakeTopicTable(kEnglish));
static_assert(TopicIsWellFormed(kTopic), "the web view texts must be sorted by id");

} // namespace

QString Trans_StrWebViews(int id) { return TopicText(kTopic, id); }
