// The size fields of the canvas size and image size dialogs: a line edit with a unit
// list of "pixel", "%", "cm" and "inch" beside it, read back as pixels of the new
// canvas. The texts are outside input: a field holds a size only when its text is a
// number that comes to 1 .. kMaxSide pixels (or it still shows the document's own
// side); anything else reads as kNoSize and the dialog refuses it with SideRangeText,
// so a typo never becomes a 1-pixel or a 20000-pixel canvas. A resolution field reads
// as 1 .. kMaxDpi dots per inch.
//
// A field written by the dialog (its start value, a unit change, the other side's
// ratio) keeps the exact pixels it was written from until the user types into it: the
// two decimals of a length in cm or inch would otherwise lose a pixel (a 1001-pixel
// side shown as 7.26 cm at 350 dpi reads back as 1000). Such a field keeps its length
// when the resolution changes: it then reads as its pixels scaled from the resolution
// it was written at to the one asked for.
#pragma once

#include <QString>

#include <cstdint>

class QComboBox;
class QLineEdit;
class QWidget;

namespace size_field {

constexpr int kMaxSide = 20000;
constexpr int kMaxDpi = 2400;
// What a resolution that is no whole number above 0 stands for.
constexpr int kDefaultDpi = 600;

enum TUnit : int { UnitPixel = 0, UnitPercent = 1, UnitCm = 2, UnitInch = 3 };

// A whole number of any length (sign and surrounding blanks allowed), so that a long run
// of digits reads as the huge number it is rather than as no number.
bool ReadWhole(const QString& text, double& value);
// Appends "pixel", "%", "cm", "inch" (not translated), in this order.
void InitUnits(QComboBox* box);
// A resolution text: a whole number 1 .. kMaxDpi as it is, a larger one kMaxDpi,
// anything else (0, negatives, fractions, no number) kDefaultDpi.
int ReadDpi(const QString& text);
// What a field that holds no size reads as.
constexpr int kNoSize = 0;
// px when it is a side of 1 .. kMaxSide, else kNoSize.
int SideOrNone(int64_t px);
// The pixels text denotes in unit: pixel and "%" take whole numbers only (of base for
// "%"), cm and inch decimals at dpi, truncated toward zero. kNoSize for text that does
// not read as such a number and for pixels outside 1 .. kMaxSide. An unknown unit reads
// as pixels.
int ReadPixels(const QString& text, int unit, int base, int dpi);
// The refusal of a field that holds no size, naming the range.
QString SideRangeText();
// True when both are sizes; otherwise the refusal is shown over parent.
bool SidesHeld(QWidget* parent, int width, int height);
// px written in unit: pixels and percent of base as whole numbers, cm and inch at dpi
// with two decimals rounded to nearest. Empty for an unknown unit.
QString PixelsText(int px, int unit, int base, int dpi);
// A length with two decimals, as the fields show it.
QString TwoDecimals(double value);

class CSizeField {
public:
    void Bind(QLineEdit* edit, QComboBox* units);
    // The field shows px in pixels; px is the start and the base of "%".
    void Start(int px, int dpi);
    // The user typed: the pixels now come from the text.
    void Typed(int dpi);
    // The unit list chose unit: the text shows the current pixels in it. Ignored for an
    // index outside the list.
    void UnitChosen(int unit, int dpi);
    // The dialog writes text standing for px (written at dpi).
    void Written(const QString& text, int px, int dpi);

    // The pixels the field denotes at dpi; kNoSize when it holds no size.
    int Pixels(int dpi) const;
    int Initial() const { return m_initial; }
    // The pixels last typed or written; what a unit change shows again.
    int Current() const { return m_current; }
    int Unit() const;
    QLineEdit* Edit() const { return m_edit; }
    QComboBox* Units() const { return m_units; }

private:
    void Show(const QString& text, int dpi);

    QLineEdit* m_edit = nullptr;
    QComboBox* m_units = nullptr;
    int m_initial = 1;
    int m_current = 1;
    // Untouched since the dialog wrote it: m_current at m_writtenDpi is exact.
    bool m_exact = true;
    int m_writtenDpi = kDefaultDpi;
};

} // namespace size_field
