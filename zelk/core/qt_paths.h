// Standard folders of the user, from Qt's standard locations.
#pragma once

#include <QString>

namespace zelk {

// The first desktop location, or the home folder when Qt knows none or it is no folder
// (a missing desktop would be proposed to a save dialog as a file named "Desktop").
QString GetQtDesktopPath();
// The first per-application data location (AppDataLocation); empty when Qt knows none.
QString GetQtDataPath();

} // namespace zelk
