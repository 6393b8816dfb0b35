// The colour-profile panel of the new-canvas dialog: the RGB working profile and the
// CMYK proof profile a new document starts with, picked from the profiles the program
// knows, shown by name and remembered by path.
#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>

class QComboBox;
class QLabel;

namespace zelk {
class CColorProfiles;
class CVazavEngineCMS;
} // namespace zelk

class WidgetSelectColorProfile : public QWidget {
    Q_OBJECT
public:
    // Profile files larger than this are refused without being read.
    static constexpr uint64_t kProfileMaxBytes = uint64_t(4) << 20;
    // Names of this many characters or more are cut to it and "..." follows.
    static constexpr int kNameMax = 30;

    // profiles: the known profiles; null takes the program's own list.
    explicit WidgetSelectColorProfile(QWidget* parent = nullptr,
                                      const zelk::CColorProfiles* profiles = nullptr);

    void initProfileControl();
    bool isChooseable() const;
    void updateProfileLabel();
    static QString abbreviateName(const QString& name);
    static QString noProfileStr();
    void ApplyProfile(zelk::CVazavEngineCMS* cms) const;
    void setRGBCurrentIndex(const QString& name);
    void setCMYKCurrentIndex(const QString& name);

    QLabel* LabelRGB() const { return labelRGB; }
    QLabel* LabelCMYK() const { return labelCMYK; }
    QComboBox* ComboRGB() const { return comboRGB; }
    QComboBox* ComboCMYK() const { return comboCMYK; }

    QString profilePathRGB;
    QString profilePathCMYK;

signals:
    void selectionChangedRGB();
    void selectionChangedCMYK();

public slots:
    void onComboProfileRGB(int index);
    void onComboProfileCMYK(int index);

private:
    // The name of the profile at path when it is a readable profile of mode; empty
    // otherwise.
    static QString ProfileName(const QString& path, int mode);

    const zelk::CColorProfiles* m_profiles;
    QLabel* labelRGB = nullptr;
    QComboBox* comboRGB = nullptr;
    QLabel* labelCMYK = nullptr;
    QComboBox* comboCMYK = nullptr;
};
