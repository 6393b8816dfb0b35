// The web client's hooks: the brush list it adds downloaded brushes to, the window of its
// messages, and the canvas windows' sketch-service buttons.
#pragma once

namespace zelk {
class CBrushInfo;
}
class QString;

void InstallWeb();
// Adds a downloaded brush record to the brush dock's list as a brush file the user
// imports would be: no unified brush, a script only when it passes its check.
bool AddDownloadedBrush(zelk::CBrushInfo& record, QString* why);
