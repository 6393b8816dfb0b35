// Commands of the main window that live outside the class: the one open road of every
// document (menu, recent lists, drops, the system's open request, the start-up tick)
// and its open dialog.
#pragma once

#include <QString>

#include <cstdint>

class WidgetCanvas;

namespace MainMisc {

// Opens path as a new canvas window in the main window's central area and returns
// it; null when nothing opened (missing file, refused, cancelled, unreadable). With
// remember the folder becomes the open dialog's and the file enters the recent lists;
// a failed read enters nothing and leaves no window. Each failure says so in at most
// one message box.
WidgetCanvas* OpenImage(QString path, bool remember);
// Tells the user that count files of one drop were not opened because no document
// slot was left: the message File > Open gives, with the count.
void TellNotOpened(int count);
// The open dialog starting in folder: the chosen path, or empty when cancelled.
QString OpenImageDialog(QString folder);
// The dialog's file-type filter.
QString OpenImageFilter();

// One step of scrolling the active canvas while a gesture holds the pointer at its
// edge: 30 pixels a step towards that edge.
void TimerScroll();
// The marching ants' next interval after a redraw that took redrawMs: the slower the
// redraw, the rarer the ants, so a large selection does not hold the program up.
uint64_t AntsIntervalAfter(uint64_t redrawMs);

// Gives every command of the shortcut table its display name and category in the
// active interface language, from the menu texts with their accelerator mark and "..."
// taken off. Run once at start-up, before the user's shortcut file is read.
void TranslateShortcut();

} // namespace MainMisc
