// What the posting buttons of a canvas window hand on to the floors above the canvas:
// the main window's clear-layer command and the web clients that post the canvas.
// The composition root installs them; tests install their own. A hook used before it
// is installed is reported in the warning output and does nothing.
#pragma once

#include <functional>

class WidgetCanvas;

struct NCanvasPostHooks {
    // The Layer menu's clear command on the active canvas.
    std::function<void()> layerClear;
    // Shares the canvas image on the program's web gallery: asks its options, then posts.
    std::function<void(WidgetCanvas* canvas)> galleryShare;
    // Asks the web service for a sketch-service access token; the reply arrives later.
    std::function<void()> sketchToken;
    // Asks the sketch-service options and posts when a token has arrived.
    std::function<void(WidgetCanvas* canvas)> sketchPost;
    // Open the gallery's and the sketch service's web pages, whose addresses are the
    // web clients' settings.
    std::function<void(WidgetCanvas* canvas)> galleryWeb;
    std::function<void(WidgetCanvas* canvas)> sketchWeb;
};

void InstallCanvasPostHooks(const NCanvasPostHooks& hooks);
const NCanvasPostHooks& CanvasPostHooks();

// The hooks' calls; false when the hook is not installed (and reported).
bool CanvasLayerClear();
bool CanvasGalleryShare(WidgetCanvas* canvas);
bool CanvasSketchToken();
bool CanvasSketchPost(WidgetCanvas* canvas);
bool CanvasGalleryWeb(WidgetCanvas* canvas);
bool CanvasSketchWeb(WidgetCanvas* canvas);
