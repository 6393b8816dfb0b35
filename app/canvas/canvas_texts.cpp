#include "app/canvas/canvas_texts.h"

#include "app/i18n/topic_lookup.h"

namespace {

// Messages of this program's own refusals, beside the catalogue's canvas-window texts.
constexpr NTopicText kRefusal[] = {
    {100, "Not a valid PSD file"},
    {101, "No more documents can be opened. Close a document first."},
    {102, "The image is too large to open."},
    {103, "Failed to open the file."},
};
constexpr NTopic kRefusalTopic = MakeTopic(MakeTopicTable(kRefusal));
static_assert(TopicIsWellFormed(kRefusalTopic), "the refusal texts must be sorted by id");

constexpr NTopicText kPng[] = {
    {0, "Save Settings"},
    {1, "Transparent PNG"},
    {2, "24-bit PNG"},
    {3, "Quality"},
    {4, "JPEG format deteriorates."},
    {5, "If you want to save a file with high quality, we recommend saving as a PNG."},
};
constexpr NTopic kPngTopic = MakeTopic(MakeTopicTable(kPng));
static_assert(TopicIsWellFormed(kPngTopic), "the save dialog texts must be sorted by id");

constexpr NTopicText kPsd[] = {
    {1700, "Save PSD Settings"},
    {1701, "Do not save alpha channel (24bpp)"},
};
constexpr NTopic kPsdTopic = MakeTopic(MakeTopicTable(kPsd));
static_assert(TopicIsWellFormed(kPsdTopic), "the PSD dialog texts must be sorted by id");

constexpr NTopicText kExportField[] = {
    {0, "Width"},
    {1, "Height"},
    {4, "Force black or white as a layer color"},
};
constexpr NTopic kExportFieldTopic = MakeTopic(MakeTopicTable(kExportField));
static_assert(TopicIsWellFormed(kExportFieldTopic), "the export dialog texts must be sorted by id");

} // namespace

QString CanvasRefusalText(int id) { return TopicText(kRefusalTopic, id); }
QString Trans_StrPng(int id) { return TopicText(kPngTopic, id); }
QString Trans_StrPsdSave(int id) { return TopicText(kPsdTopic, id); }
QString ExportFieldText(int id) { return TopicText(kExportFieldTopic, id); }
