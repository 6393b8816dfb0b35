// The older brush list files ("Brush.ini", "Eraser.ini"), read but never written: one
// INI section per brush, named by its position from 0, and the top-level keys
// "version" (0 when absent: bitmap and scatter slots in their older layout) and
// "activeIndex". The list ends at the first position without a "name".
//
// Outside input: at most LIST_MAX_ENTRIES brushes; a value that is not of its key's
// kind keeps the brush's default; tip, texture and script names are used only when they
// are bare file names; the first refused value is reported in one line.
#pragma once

#include "_vazav/brush/brush_info.h"
#include "app/settings/option_keys.h"

#include <QString>

#include <vector>

// Appends the file's brushes to list (not cleared first), sets *active to 0 and then to
// "activeIndex" when present, and answers the number of brushes read (0 for a missing or
// unreadable file).
int ReadLegacyBrushList(const QString& path, std::vector<zelk::CBrushInfo>& list, int* active,
                        const TSettingsLog& log = TSettingsLog());

// The brush type of a legacy type name, compared exactly; the pen for any other.
zelk::TBrushType LegacyBrushType(const QString& name);
