// The texts of the PNG and JPEG save dialogs and of the export dialog's formats and
// quality notes: ids 0 .. 5 and 14 (the grayscale PNG choice).
#pragma once

#include <QString>

// The text of id by the catalogue's lookup rule; empty for any other id.
QString Trans_StrPng(int id);
