// The brush dock's small modal dialogs as the docks reach them: the group name, the
// preset choosers and the brush-size list, and the brush store. The dialogs live
// beside the docks, so neither includes the other: the composition root installs the
// runners here. A runner used before it is installed is reported and answers as a
// cancelled dialog.
//
// GUI thread only. Each runner makes its dialog without a parent for one modal run
// and deletes it afterwards.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QWidget;

namespace zelk {
class CBrushInfo;
}

// What a preset chooser offers: the combo's entries, top to bottom, and how entry n
// fills the record. The presets are the brush list's, so the list hands them in.
struct NBrushPresetChoice {
    QStringList names;
    // Resets record and fills it with the preset of combo entry n.
    std::function<void(zelk::CBrushInfo& record, int entry)> apply;
    // The record's textures into the shared resources before its preview is drawn.
    std::function<void(zelk::CBrushInfo& record)> loadTexture;
    // The unified presets' chooser (DialogBrushPreset2): after the first preview the
    // record turns unified and is named "Default Pen".
    bool unified = false;
};

struct NBrushManageDialogs {
    // Starts with name; true, and the entered text in name, when accepted.
    std::function<bool(QString& name)> groupName;
    // True, and the chosen record in record, when accepted.
    std::function<bool(const NBrushPresetChoice& choice, zelk::CBrushInfo& record)> preset;
    // Starts with sizes; true, and the entered sizes in sizes, when accepted.
    std::function<bool(std::vector<double>& sizes)> sizes;
    // The brush store; brushes got there arrive through the brush list's AddBrush.
    std::function<void(QWidget* parent)> brushStore;
};

// Replaces the runners; returns the previous ones, so that a test can put them back.
NBrushManageDialogs InstallBrushManageDialogs(NBrushManageDialogs dialogs);
const NBrushManageDialogs& BrushManageDialogs();

// Without a runner: false (a cancelled dialog), nothing else.
bool RunBrushGroupDialog(QString& name);
bool RunBrushPresetDialog(const NBrushPresetChoice& choice, zelk::CBrushInfo& record);
bool RunBrushSizeDialog(std::vector<double>& sizes);
// Without a runner: nothing.
void RunBrushStore(QWidget* parent);
