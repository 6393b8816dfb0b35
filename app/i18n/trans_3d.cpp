/*
 * Answers the 3D editor's text ids from a single English table, so the lookup has no language
 * table to try and takes the English text whether translation is on or off.
 */
#include "app/i18n/trans_3d.h"

#include "app/i18n/topic_lookup.h"

namespace {

// New texts go in by ascending id. An unused number may be asked for: 8 stops the search at entry
// 10, the ids differ, and the result is an empty string.
constexpr NTopicText kEnglish[] = {
    {0, "Edit 3D Perspective"},
    {1, "Div Num of Long Side"},
    {2, "Div Num of Short Side"},
    {3, "Default Camera"},
    {4, "Update"},
    {5, "Close without applying updates?"},
    {6, "FOV"},
    {7, "deg"},
    {10, "Camera Mode"},
    {11, "Select Tool"},
    {12, "Move Tool"},
    {13, "Rotation Tool"},
    {14, "Show the Composite Canvas"},
    {16, "Ground an Object"},
    {20, "Add Box"},
    {21, "Add Plane"},
    {22, "Add Camera"},
    {23, "Delete"},
    {24, "Duplicate"},
    {30, "Click to select an active object"},
    {31, "Drag to rotate a camera, Right-drag to move a camera, Use the mouse wheel to zoom"},
    {32, "Drag to move an object, Right-drag to move up/down an object"},
    {33, "Use the slider control to rotate an object (Right-click to reset)"},
    {34, "Stage cannot be controlled"},
    {35, "Camera cannot be controlled"},
    {40, "3D Object Property"},
    {41, "Name"},
};

constexpr NTopic kTopic = MakeTopic(MakeTopicTable(kEnglish));
static_assert(TopicIsWellFormed(kTopic), "the 3D editor texts must be sorted by id");

} // namespace

QString Trans_Str3D(int id) { return TopicText(kTopic, id); }
