// The display names and categories of the customisable commands, taken once at start-up
// from the menu texts of the language then active, so that the shortcut editor names
// every command as its menu does.
#include "app/i18n/trans_layer.h"
#include "app/i18n/trans_menus.h"
#include "app/i18n/trans_mh.h"
#include "app/mainwindow/main_misc.h"
#include "app/settings/shortcut_table.h"
#include "app/shell/heron_qt.h"
#include "app/shell/man.h"

namespace {

using TLookup = QString (*)(int);

// One command: id is the key handed to the shortcut table, text the index given to a lookup
// function. A row holds an index and not a finished string because the tables are constants that
// exist before a language is chosen; the text is fetched only when TranslateShortcut runs.
struct NCatalogueName {
    const char* id;
    int text;
    // Another topic than the group's; null for the group's own.
    TLookup lookup = nullptr;
};

// Commands under one category heading. lookup yields the heading, at categoryText, and the name of
// each row that has no lookup of its own. names points at one of the arrays below without owning
// it, and count must equal that array's length.
struct NCatalogueGroup {
    TLookup lookup;
    int categoryText;
    const NCatalogueName* names;
    int count;
};

// The numbers are indexes into the topic's texts and need not follow the row order; a wrong one
// gives the command another entry's name. Index 0 is the category, set in kGroups.
const NCatalogueName kFile[] = {
    {"FileNew", 1},        {"FileNewClip", 2}, {"FileOpen", 3},        {"FileOpenAsLayer", 17},
    {"FileSave", 5},       {"FileSaveAs", 6},  {"FileSaveAsDate", 18}, {"FileLapseBegin", 28},
    {"FileLapseEnd", 29},  {"FilePrint", 11},  {"FileExport", 13},     {"FileExportCMYK", 15},
    {"FileExportICO", 23}, {"FileEnv", 8},     {"FileShortcut", 10},
};

const NCatalogueName kEdit[] = {
    {"EditUndo", 1},        {"EditRedo", 2},      {"EditCut", 3},         {"EditCopy", 4},
    {"EditCopyMerged", 12}, {"EditPaste", 5},     {"EditTrim", 6},        {"EditRotLeft", 7},
    {"EditRotRight", 8},    {"EditRotMirror", 9}, {"EditResolution", 10}, {"EditResize", 11},
};

// The last five rows are named from another topic but stay in this group's category: LayerVisible
// gets its name from Trans_StrLayer(305) and its category from Trans_StrMenuLayer(0).
const NCatalogueName kLayer[] = {
    {"LayerAdd32", 1},
    {"LayerAdd8", 15},
    {"LayerAdd1", 16},
    {"LayerAddFolder", 20},
    {"LayerAddMask", 47},
    {"LayerAddStencil", 48},
    {"LayerDuplicate", 2},
    {"LayerMerge", 3},
    {"LayerMergeFolder", 21},
    {"LayerCombineInFolder", 53},
    {"LayerMergeAll", 30},
    {"LayerAddKoma", 25},
    {"LayerRasterMaterial", 26},
    {"LayerRemove", 4},
    {"LayerHorizontally", 9},
    {"LayerVertically", 8},
    {"LayerFill", 5},
    {"LayerClear", 6},
    {"LayerClearThrough", 72},
    {"LayerVisible", 305, &Trans_StrLayer},
    {"LayerPropProtect", 302, &Trans_StrLayer},
    {"LayerPropClipping", 303, &Trans_StrLayer},
    {"LayerPropLock", 304, &Trans_StrLayer},
    {"LayerPropDraft", 306, &Trans_StrLayer},
};

// These indexes share one numbering with kLayer, as both groups read the same topic: 9 is
// LayerHorizontally there, 10 is FilterLevel here.
const NCatalogueName kFilter[] = {
    {"FilterLevel", 10},        {"FilterBrightness", 77}, {"FilterHue", 11},
    {"FilterToneCurve", 44},    {"FilterPoster", 78},     {"FilterGradMap", 61},
    {"FilterNegaPosi", 73},     {"FilterMonoY", 74},      {"FilterMonoRGB", 75},
    {"FilterColorBalance", 45}, {"FilterChannelOp", 46},  {"FilterChromaticAberration", 49},
    {"FilterGauss", 12},        {"FilterMosaic", 13},     {"FilterExtract", 22},
    {"FilterCloud", 33},        {"FilterSand", 34},
};

const NCatalogueName kSelect[] = {
    {"SelectAll", 1},        {"SelectDeselect", 2},    {"SelectInverse", 3},        {"SelectExpand", 4},
    {"SelectContract", 5},   {"SelectTransform", 8},   {"SelectMesh", 10},          {"SelectBorder", 9},
    {"SelectHighlight", 11}, {"SelectFromOpacity", 6}, {"SelectFromBrightness", 7},
};

const NCatalogueName kSnap[] = {
    {"SnapOff", 1},    {"SnapParallel", 2},  {"SnapCrisscross", 3}, {"SnapFour", 4},
    {"SnapRadial", 5}, {"SnapCircle", 6},    {"SnapCurve", 7},      {"Snap3D", 12},
    {"SnapGrid", 15},  {"SnapSettings", 14}, {"SnapDrawCurve", 9},  {"SnapDrawCurveFade", 10},
};

const NCatalogueName kColor[] = {
    {"ColorTransparent", 5},
    {"ColorSwap", 1},
    {"ColorInit", 2},
    {"ColorGradEdit", 11},
};

// This group's texts start at 2100 in their topic, which is the category, so the names begin at
// 2101 and not at 1.
const NCatalogueName kBrush[] = {
    {"BrushPrev", 2101},     {"BrushNext", 2102}, {"BrushPrevSize", 2103},
    {"BrushNextSize", 2104}, {"BrushBS", 2105},   {"BrushEdit", 2110},
};

const NCatalogueName kView[] = {
    {"ViewZoomIn", 1},   {"ViewZoomOut", 2},      {"ViewZoomAdjust", 3}, {"ViewZoom100", 28},
    {"ViewZoom200", 29}, {"ViewRight", 6},        {"ViewLeft", 4},       {"ViewFlipInit", 5},
    {"ViewFlip", 7},     {"ViewActiveLayer", 30}, {"ViewGrid", 8},       {"ViewGridSettings", 27},
    {"ViewTrans", 9},    {"ViewCheckerDark", 31},
};

const NCatalogueName kAnime[] = {
    {"AnimeOnion", 15},        {"AnimeOnionNextPrev", 20}, {"AnimeOnionBase", 19},  {"AnimeOnionBright", 31},
    {"AnimeOnionOpacity", 32}, {"AnimeOnionPlay", 18},     {"AnimeOnionUpper", 16}, {"AnimeOnionLower", 17},
};

const NCatalogueName kTool[] = {
    {"ToolBrush", 1},        {"ToolDotBrush", 3}, {"ToolEraser", 2},  {"ToolMove", 4},
    {"ToolBucket", 6},       {"ToolGradient", 7}, {"ToolFill", 5},    {"ToolFillLasso", 18},
    {"ToolSelect", 8},       {"ToolLasso", 16},   {"ToolWand", 9},    {"ToolSelectPen", 10},
    {"ToolSelectErase", 11}, {"ToolObject", 15},  {"ToolDivide", 17}, {"ToolText", 14},
    {"ToolSpoit", 12},       {"ToolHand", 13},
};

// Takes the array by reference so that N is deduced: kColor gives 4, and a row added to it is
// counted without a second edit. The group keeps only the array's address, so the array must
// outlive it, as the namespace-scope tables do.
template <int N>
constexpr NCatalogueGroup Group(TLookup lookup, int categoryText, const NCatalogueName (&names)[N])
{
    return NCatalogueGroup{lookup, categoryText, names, N};
}

// The Filter commands take their category and names from the Layer menu's topic.
const NCatalogueGroup kGroups[] = {
    Group(&Trans_StrMenuFile, 0, kFile),     Group(&Trans_StrMenuEdit, 0, kEdit),
    Group(&Trans_StrMenuLayer, 0, kLayer),   Group(&Trans_StrMenuLayer, 32, kFilter),
    Group(&Trans_StrMenuSelect, 0, kSelect), Group(&Trans_StrMenuSnap, 0, kSnap),
    Group(&Trans_StrMenuColor, 0, kColor),   Group(&Trans_StrMH, 2100, kBrush),
    Group(&Trans_StrMenuView, 0, kView),     Group(&Trans_StrMenuAnime, 0, kAnime),
    Group(&Trans_StrMenuTool, 0, kTool),
};

} // namespace

// Walks the groups and hands the table each id with its name and category as plain strings. They
// are in the language active at the call, so initLanguage has to run first, as it does in the
// MainWindow constructor.
void MainMisc::TranslateShortcut()
{
    CMistHeronShortcut* table = Man()->Shortcut();
    if (!table) return;
    for (const NCatalogueGroup& group : kGroups) {
        // Looked up once per group, since its rows share the category.
        const QString category = zelk::HeronQt::r4s(group.lookup(group.categoryText));
        for (int i = 0; i < group.count; ++i) {
            const NCatalogueName& n = group.names[i];
            // A row's own topic wins over the group's: BrushBS has none and reads
            // Trans_StrMH(2105), while LayerPropLock reads Trans_StrLayer(304).
            const TLookup lookup = n.lookup ? n.lookup : group.lookup;
            table->Translate(QString::fromLatin1(n.id), zelk::HeronQt::r4s(lookup(n.text)), category);
        }
    }
}
