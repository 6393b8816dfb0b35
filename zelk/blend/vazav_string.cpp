/*
 * Looks up user-visible texts by id or by blend mode. Two function pointers, one for each kind of
 * text, decide where a text comes from: while a pointer is null the lookup uses the English tables
 * here, and once it is set the source's answer is returned as it stands, with no fallback. The
 * pointers are independent, so a source may supply one kind and leave the other English.
 */
#include "zelk/blend/vazav_string.h"

#include "zelk/core/nstring.h"

#include <atomic>

namespace zelk {

namespace {

// By id; null where an id has no text.
constexpr const char* kEnglish[kVazavStringCount] = {
    "Layer",
    "Paste",
    "Folder",
    "Frame",
    "Mask",
    "Stencil",
    "Rect",
    "Ellipse",
    "Polygon",
    "Line",
    "Frame",
    nullptr,
    "Stroke",
    "Draw a straight line by holding down Shift, Change a brush size by holding down Ctrl+Alt and dragging, "
    "A+click to activate layer",
    "Drawing Layer is Hidden",
    "Drawing Layer is Locked",
    "Drawing Layer is being Processed",
    "Brush Type not Compatible with Destination Layer",
    "[Edge Pen] Draw without overlapping by holding down the Ctrl key",
    "[Edge Pen] An opaque brush that enables you to draw with an edge",
    "Add by holding down Shift. Delete by holding down Ctrl.",
    "Cannot be edited because the layer is locked",
    "Rotate 15 degrees by holding down Ctrl",
    "Move Horizontally/Perpendicularly by holding down Shift",
    "Zoom In by Clicking. ",
    "Zoom Out by Clicking. ",
    "Zoom In and Out by dragging up and down.",
    "Zoom In and Out by dragging left and right.",
    "Determine a vanishing point with 4 clicks.",
    "Move snap vertex by Ctrl + drag",
    "Create ellipse snap by Ctrl + drag",
    "Divide horizontally and vertically by dragging, divide on angles by holding Shift",
    "Specify the base point by Ctrl+Click (Canvas)",
    "Clicking Ctrl and dragging will allow for length to be preserved",
    "Get canvas color with +Shift",
    "Get active layer color with +Shift",
};

// By blend mode; null for pass-through, inverse and linear dodge, which have no name.
constexpr const char* kBlendNames[kBlendModeCount] = {
    nullptr,      "Normal",      "Multiply",   "Add",     "Subtract",    nullptr,
    "Divide",     "Overlay",     "Screen",     "Lighten", "Darken",      "Difference",
    "Exclusion",  "Color Dodge", "Color Burn", nullptr,   "Linear Burn", "Soft Light",
    "Hard Light", "Hue",         "Saturation", "Color",   "Luminosity",
};

// Written once at start, before other threads exist; atomics keep later reads plain loads
// that a thread checker can see ordered.
std::atomic<std::wstring (*)(TVazavString)> g_textSource{nullptr};
std::atomic<std::wstring (*)(TBlendMode)> g_blendNameSource{nullptr};

// A null table entry becomes an empty string here, so S(VazavStrObjectFrameRect) gives an empty
// text instead of passing null to the conversion.
std::wstring FromUtf8(const char* text) { return text ? utf8_to_unicode(text) : std::wstring(); }

} // namespace

const char* VazavStringEnglish(TVazavString id)
{
    // An enum can hold a number outside its list, so the range is checked before the table is
    // indexed: -1 and 36 both give null.
    return id >= 0 && id < kVazavStringCount ? kEnglish[id] : nullptr;
}

const char* BlendModeEnglishName(TBlendMode mode)
{
    return mode >= 0 && mode < kBlendModeCount ? kBlendNames[mode] : nullptr;
}

void SetVazavTextSource(const NVazavTextSource& source)
{
    // The two stores are not one step: a lookup running between them would pair the new texts with
    // the old blend names.
    g_textSource.store(source.text, std::memory_order_release);
    g_blendNameSource.store(source.blendModeName, std::memory_order_release);
}

std::wstring S(TVazavString id)
{
    // Loaded once into a local, so the pointer that was tested is the one called. The acquire
    // pairs with the release in SetVazavTextSource.
    if (auto source = g_textSource.load(std::memory_order_acquire)) return source(id);
    return FromUtf8(VazavStringEnglish(id));
}

std::wstring S(TBlendMode mode)
{
    if (auto source = g_blendNameSource.load(std::memory_order_acquire)) return source(mode);
    return FromUtf8(BlendModeEnglishName(mode));
}

} // namespace zelk
