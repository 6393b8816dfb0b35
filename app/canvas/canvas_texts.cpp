#include "app/canvas/canvas_texts.h"

#include "app/i18n/topic_lookup.h"
#include "app/i18n/trans_new.h"
#include "app/i18n/trans_raster.h"

namespace {

// Messages of this program's own refusals, beside the catalogue's canvas-window texts.
constexpr NTopicText kRefusal[] = {
    {100, "Not a valid PSD file"},
    {101, "No more documents can be opened. Close a document first."},
};
constexpr NTopic kRefusalTopic = MakeTopic(MakeTopicTable(kRefusal));
static_assert(TopicIsWellFormed(kRefusalTopic), "the refusal texts must be sorted by id");

} // namespace

QString CanvasRefusalText(int id)
{
    // The refusals of an opened picture are the canvas-window texts, in every language.
    if (id == 102 || id == 103) return Trans_StrChild(id);
    return TopicText(kRefusalTopic, id);
}

QString ExportFieldText(int id)
{
    // The same words as on the new-canvas and rasterize screens, so they share their texts.
    if (id == 0 || id == 1) return Trans_StrNew(id);
    if (id == 4) return Trans_StrRaster(id);
    return QString();
}
