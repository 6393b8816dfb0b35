// The texts of the canvas size dialog and of the image size dialogs.
#pragma once

#include <QString>

// The text of id by the catalogue's lookup rule; empty for any other id.
QString Trans_StrResize(int id);
QString Trans_StrReso(int id);
