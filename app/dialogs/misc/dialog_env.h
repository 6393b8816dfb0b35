// The environment and brush environment settings: one table of rows per dialog, each
// row a caption and one control (check box, combo box or the pressure curve) named by
// the setting it edits. The dialogs hold controls only: the opening command fills them
// by name from the live settings and reads them back on OK.
#pragma once

#include <QDialog>
#include <QString>
#include <QVariant>

#include <vector>

class QHideEvent;
class QLabel;
class QShowEvent;

enum class TEnvControl { Check, Combo, Gamma };
// Which catalogue a caption comes from.
enum class TEnvTopic { None, Env, Main };

struct NEnvRow {
    // The Config.ini key of the setting, or for a setting kept only for the run a name
    // of the same form (stored false).
    const char* name;
    bool stored;
    TEnvControl control;
    TEnvTopic captionTopic;
    int captionId;
    // Check: the box's text id; combo: the items' text ids (environment texts). A combo
    // without ids shows its values as numbers.
    std::vector<int> itemIds;
    // Combo: the setting's value of each item; empty means the item's index.
    std::vector<int> values;
    // Combo: a stored value of no item is shown (and kept) as an entry of its own
    // instead of falling back to the first item.
    bool keepsOther = false;
};

// The rows of the two dialogs, top to bottom.
const std::vector<NEnvRow>& EnvRows();
const std::vector<NEnvRow>& EnvBrushRows();

class DialogEnvSettings : public QDialog {
    Q_OBJECT
public:
    const std::vector<NEnvRow>& Rows() const { return m_rows; }
    // The control of the row named name; null for a name of no row.
    QWidget* Control(const QString& name) const;
    // The caption of that row (empty for the rows that continue a group).
    QString CaptionText(const QString& name) const;
    // Check: bool; combo: the item's value (int); gamma: the exponent (double). Invalid
    // for a name of no row.
    QVariant Value(const QString& name) const;
    // A value the control cannot show leaves a combo at its first item; the exponent is
    // shown as given (the settings loader bounds it).
    void SetValue(const QString& name, const QVariant& value);

    QSize sizeHint() const override;

    // Where a dialog of one kind was last closed in this run.
    struct NPos {
        bool init = false;
        int x = 0, y = 0;
    };

protected:
    DialogEnvSettings(const std::vector<NEnvRow>& rows, int titleId, NPos& pos, QWidget* parent);
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    int RowIndex(const QString& name) const;

    std::vector<NEnvRow> m_rows;
    std::vector<QWidget*> m_controls;
    std::vector<QLabel*> m_captions;
    NPos& m_pos;
};

class DialogEnv : public DialogEnvSettings {
    Q_OBJECT
public:
    explicit DialogEnv(QWidget* parent = nullptr);
    static QString Str(int id);
    static NPos gPos;
};

class DialogEnvBrush : public DialogEnvSettings {
    Q_OBJECT
public:
    explicit DialogEnvBrush(QWidget* parent = nullptr);
    static QString Str(int id);
    static NPos gPos;
};
