// The concentrated-line dialog's aspect-ratio caption is composed from three catalogue
// words and the slider's magnitude; it must read as one phrase in every language.
#include "app/dialogs/filter/dialog_filter_line_concent.h"
#include "tests/app/i18n/catalogue_topics.h"
#include "tests/app/i18n/translation_test_util.h"

#include <QLabel>
#include <QSlider>

#include <gtest/gtest.h>

namespace {

struct NAspectWords {
    const char* square; // UTF-8
    const char* landscape;
    const char* portrait;
};

// The words by language number; the languages without filter words of their own for this
// dialog (the five European ones, Hindi, Bengali, Polish, hiragana) show English.
NAspectWords Words(int language)
{
    switch (language) {
    case 1: return {"正方形", "横長", "縦長"};
    case 2: return {"正方形", "横向", "纵向"};
    case 3: return {"正方形", "橫向", "縱向"};
    case 4: return {"정사각형", "가로", "세로"};
    default: return {"Square", "Landscape", "Portrait"};
    }
}

TEST(FilterAspectCaption, SquareAtZeroElseOrientationTwoBlanksAndTheMagnitude)
{
    const int saved = DialogFilterLineConcent::gAspect;
    const bool savedPos = DialogFilterLineConcent::gPosInit;
    for (int language = 0; language < kInterfaceLanguageCount; ++language) {
        NTransStateGuard state(language, true);
        const NAspectWords w = Words(language);
        DialogFilterLineConcent d(nullptr, nullptr);
        const struct {
            int value;
            QString caption;
        } cases[] = {
            {0, QString::fromUtf8(w.square)},
            {30, QString::fromUtf8(w.landscape) + QStringLiteral("  30 %")},
            {-30, QString::fromUtf8(w.portrait) + QStringLiteral("  30 %")},
        };
        for (const auto& c : cases) {
            d.Slider(5)->setValue(c.value);
            d.UpdateCaption();
            EXPECT_EQ(d.Caption(5)->text(), c.caption) << "language " << language << " value " << c.value;
        }
    }
    DialogFilterLineConcent::gAspect = saved;
    DialogFilterLineConcent::gPosInit = savedPos;
}

} // namespace
