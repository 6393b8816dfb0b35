// The texts of the canvas windows and of their save dialogs, by the catalogue's lookup
// rule.
#pragma once

#include <QString>

// The canvas window's own texts (its questions and warnings).
QString Trans_StrChild(int id);
// The save dialogs' texts.
QString Trans_StrPng(int id);
// The PSD option dialog's texts (1700 its title, 1701 its check box).
QString Trans_StrPsdSave(int id);
