#include "app/i18n/trans_size.h"

#include "app/i18n/topic_lookup.h"

namespace {

constexpr NTopicText kResizeEnglish[] = {
    {0, "Top Left"},      {1, "Top Center"},
    {2, "Top Right"},     {3, "Left"},
    {4, "Center"},        {5, "Right"},
    {6, "Bottom Left"},   {7, "Bottom Center"},
    {8, "Bottom Right"},  {10, "Width"},
    {11, "Height"},       {13, "Canvas Size"},
    {15, "Current size"}, {16, "Delete Cropped Area"},
};

constexpr NTopicText kResoEnglish[] = {
    {0, "Width"},
    {1, "Height"},
    {4, "Constrain Proportions"},
    {5, "Image Size"},
};

constexpr NTopic kResize = MakeTopic(MakeTopicTable(kResizeEnglish));
constexpr NTopic kReso = MakeTopic(MakeTopicTable(kResoEnglish));
static_assert(TopicIsWellFormed(kResize), "the canvas size texts are sorted by id");
static_assert(TopicIsWellFormed(kReso), "the image size texts are sorted by id");

} // namespace

QString Trans_StrResize(int id) { return TopicText(kResize, id); }
QString Trans_StrReso(int id) { return TopicText(kReso, id); }
