// The colour management settings of one document: on or off, the document's RGB
// profile, the CMYK profile of the soft proof, the display profile, the rendering
// intent and black point compensation. Every control changes the document's record at
// once and the canvas shows it at once; the caller keeps a copy taken before the
// dialog opened and puts it back on Cancel.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QHideEvent;
class QLabel;
class QPushButton;
class QShowEvent;

namespace zelk {
class CColorProfiles;
class CVazavEngineCMS;
} // namespace zelk

class DialogCMS : public QDialog {
    Q_OBJECT
public:
    // Runs change on the document's live record through the document's guard, then
    // redraws the canvas and the colour panels; false when the document refused (a
    // stroke is drawn), with nothing changed.
    using TChange = std::function<bool(const std::function<void(zelk::CVazavEngineCMS&)>& change)>;

    // profiles: the lists offered; null takes the program's own.
    explicit DialogCMS(QWidget* parent = nullptr, const zelk::CColorProfiles* profiles = nullptr);
    QSize sizeHint() const override;

    // Where the handlers send their changes; without it they change nothing.
    void SetChange(TChange change) { m_change = std::move(change); }
    // Shows the record's state in the controls.
    void SetControl(zelk::CVazavEngineCMS* cms);

    static QString Str(int id);
    static int mw() { return 370; }
    static QString noProfileStr();

    QCheckBox* m_enabled = nullptr;
    QCheckBox* m_proof = nullptr;
    QGroupBox* m_groupRGB = nullptr;
    QGroupBox* m_groupCMYK = nullptr;
    QGroupBox* m_groupDisp = nullptr;
    QLabel* m_labelRGB = nullptr;
    QLabel* m_labelCMYK = nullptr;
    QLabel* m_labelDisp = nullptr;
    QComboBox* m_comboRGB = nullptr;
    QComboBox* m_comboCMYK = nullptr;
    QCheckBox* m_monitor = nullptr;
    QPushButton* m_iccFolder = nullptr;
    QLabel* m_intentLabel = nullptr;
    QComboBox* m_intent = nullptr;
    QCheckBox* m_blackPoint = nullptr;

    static bool gPosInit;
    static int gPosX, gPosY;

signals:
    // A profile file that was not read, and why, for the debug log.
    void refused(const QString& line);

public slots:
    void onEnabled(bool checked);
    void onProof(bool checked);
    void onComboRGB(int index);
    void onComboCMYK(int index);
    void onCheckMonitor(bool checked);
    void onComboIntent(int index);
    void onBlackPoint(bool checked);
    void onICCFolder(bool);

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    bool Change(const std::function<void(zelk::CVazavEngineCMS&)>& change);
    // Entry index of a profile list as a profile of slot rgb or CMYK.
    void ChooseProfile(int index, bool rgb);

    const zelk::CColorProfiles* m_profiles;
    TChange m_change;
};
