// The brush editor's texts and the lists its pages share: the text lookup, the
// captions of a brush type's parameter rows and the list of brush textures.
#pragma once

#include <QString>

#include <vector>

class QComboBox;
class QLabel;

namespace zelk {
class CBrushInfo;
}

// The brush editor's text of the id in the current language, English when the
// language has none, empty for an id without a text.
QString BrushEditStr(int id);

// Overwrites the captions (labels[i] is parameter row i; at least nine labels) and
// tooltips of the built-in types that have translated names; other types keep the
// names of their parameter slots.
void ApplyBrushOptionCaptions(const zelk::CBrushInfo& brush, QLabel** labels);

// Fills paths and combo from the brush-texture folder: first an empty path shown as
// "---", then each ".qvp" package under the name stored in it for languagePrefix
// (English as the fallback) and each ".png" file under its file name, by name
// ignoring case. Entry i of the combo is element i of paths.
void FillTextureCombo(std::vector<QString>& paths, QComboBox* combo, const QString& languagePrefix);
// The same from the given folder.
void FillTextureComboFrom(const QString& folder, std::vector<QString>& paths, QComboBox* combo,
                          const QString& languagePrefix);
