#include "app/i18n/trans_transform.h"

#include "app/i18n/topic_lookup.h"

namespace {

constexpr NTopicText kEnglish[] = {
    {0, "Transform Image (Apply Free Transform by moving a vertex while holding down the Ctrl key.)"},
    {1, "Ok"},
    {2, "Cancel"},
    {3, "Filtering"},
    {4, "Perspective"},
    {5, "Nearest neighbor (Jaggies)"},
    {6, "Bilinear (Smooth)"},
    {7, "Bicubic (Sharp)"},
    {10, "Column"},
    {11, "Row"},
    {12, "Vertical Link"},
    {13, "Horizontal Link"},
    {14, "Flip"},
    {15, "Fix Center"},
    {16, "Fix Diagonal"},
    {17, "Bilateral Symmetry"},
    {18, "Upper and lower symmetry"},
    {19, "Lock Translation and Rotation"},
};

constexpr NTopic kTopic = MakeTopic(MakeTopicTable(kEnglish));
static_assert(TopicIsWellFormed(kTopic), "the transform panel texts must be sorted by id");

} // namespace

QString Trans_StrTransform(int id) { return TopicText(kTopic, id); }
