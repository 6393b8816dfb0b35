#include "app/i18n/trans_raster.h"

#include "app/i18n/topic_lookup.h"

namespace {

constexpr NTopicText kEnglish[] = {
    {0, "Rasterize Option"},
    {1, "Output"},
    {2, "Color (32bpp)"},
    {3, "Grayscale (8bpp)"},
    {4, "Force black or white as a layer color"},
    {5, "Rasterize Area"},
    {9, "Exclude Text Layers"},
    {10, "Monochrome (1bpp)"},
    {11, "Do not apply Halftoning"},
    {20, "Canvas"},
    {21, "Extended to Tombo"},
    {22, "Outer Frame"},
    {23, "Inner Frame"},
};

constexpr NTopic kTopic = MakeTopic(MakeTopicTable(kEnglish));
static_assert(TopicIsWellFormed(kTopic), "the rasterize texts must be sorted by id");

} // namespace

QString Trans_StrRaster(int id) { return TopicText(kTopic, id); }
