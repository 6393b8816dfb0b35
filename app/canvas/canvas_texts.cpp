#include "app/canvas/canvas_texts.h"

#include "app/i18n/topic_lookup.h"

namespace {

constexpr NTopicText kChild[] = {
    {0, "Save data before closing?"},
    {2, "Save Image"},
    {3, "Failed to save\n\n(There is a possibility to be saved under a different name)"},
    {4, "Layers cannot be saved with this format. Do you want to proceed?"},
    {5, "Memory Error (lack of memory).\nThere is a possibility the image is too large."},
    {10, "Delete Cropped Area?"},
    {11, "Layer data is missing"},
    {12, "Import an image as a new layer"},
    {13, "The text layer will be rasterized, is that correct?\n\n(To save the text layer in a re-editable "
         "state, please save it in QVP format)"},
    {14, "Does it apply to hidden layers?"},
    {27,
     "An abnormality in the parent-child relationship of the layer was detected. Do you want to repair the "
     "layer state? \n\n(Layer position may shift)"},
    // Messages of this program's own refusals.
    {100, "Not a valid PSD file"},
    {101, "No more documents can be opened. Close a document first."},
    {102, "The image is too large to open."},
    {103, "Failed to open the file."},
};
constexpr NTopic kChildTopic = MakeTopic(MakeTopicTable(kChild));
static_assert(TopicIsWellFormed(kChildTopic), "the canvas texts must be sorted by id");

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

} // namespace

QString Trans_StrChild(int id) { return TopicText(kChildTopic, id); }
QString Trans_StrPng(int id) { return TopicText(kPngTopic, id); }
QString Trans_StrPsdSave(int id) { return TopicText(kPsdTopic, id); }
