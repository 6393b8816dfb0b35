// The layer list's file intake: one file imported as a layer with the user told
// what went wrong, and files dragged onto the list.
#pragma once

#include "app/docks/layer_import.h"

class QDragEnterEvent;
class WidgetCanvas;
class QMimeData;
class QWidget;

// ImportAsLayer on the active canvas under the wait cursor and the progress display,
// then the refresh. A path that names no regular file says what it names, and opens
// nothing; a file that cannot be read shows "Open failed" with its path; a
// package that cannot join at the current layer shows "Cannot add to this layer
// position"; a document that holds as many layers as it may says so
// (LayerImportNoRoomText). A busy canvas or an unknown suffix says nothing.
TLayerImport LayerImportFile(QWidget* parent, const QString& path);
// The same on the canvas of the given window (nothing without one).
TLayerImport LayerImportFile(QWidget* parent, WidgetCanvas* window, const QString& path);
// What an import into a document without room for another layer tells the user.
QString LayerImportNoRoomText();
// What a picture imported onto a vector layer without room for another object tells.
QString LayerImportNoObjectRoomText();
// Whether the active document may take a dropped file: a canvas whose stack can take
// another layer and whose current layer is no vector layer.
bool LayerDropAcceptable();
// Accepts the drag when LayerDropAcceptable.
void LayerDragEnter(QDragEnterEvent* e);
// Commits a floating selection and cancels a pending transform, then imports every
// file the data names, in order, each as its own step; the files it refuses unread
// (DropRefusal) are named, with why, in one message at the end. The number of files
// added.
int LayerDropFiles(QWidget* parent, const QMimeData* mime);
