// The 109 built-in gradients: sixteen made in code and 93 read from the program's
// resources through the ordinary import, each named in the active language.
#include "zelk/effect/grad_presets.h"
#include "app/dialogs/misc/dialog_grad_edit.h"
#include "app/dialogs/misc/grad_widgets.h"
#include "app/i18n/trans_mh.h"
#include "zelk/effect/file_grad.h"

#include <QFile>

#include <mutex>

// Outside any namespace, as the resource registration requires.
static void InitGradsResource() { Q_INIT_RESOURCE(grads); }

namespace {

// Catalogue ids for gradient names start at 3000, so GName(60) reads entry 3060 in the active
// language.
std::wstring GName(int n) { return Trans_StrMH(3000 + n).toStdWString(); }

// A family of presets sharing one display name: its resource stem, catalogue id and
// variant count (1 for a name that serves one preset and takes no number).
struct NPresetFamily {
    // File name below :/grads/ without the variant number and the .qvg ending. The number follows
    // with no space, so "Gold" with five variants stands for Gold1.qvg to Gold5.qvg.
    const char* stem;
    int id;
    // Has to match the numbered resources: with a smaller count the remaining files are never
    // asked for, and a larger one asks for files that addPreset then skips.
    int variants;
};

// The resource presets, in list order.
constexpr NPresetFamily kFamilies[] = {
    {"Z0_BlueNeon", 3140, 1},
    {"Z0_Chamomile", 3141, 1},
    {"Z0_Citron", 3142, 1},
    {"Z0_Fireplace", 3143, 1},
    {"Z0_Hibiscus", 3144, 1},
    {"Z0_Lollipop", 3145, 1},
    {"Z0_RedHot", 3146, 1},
    {"Z0_Relax", 3147, 1},
    {"Z0_Retro", 3148, 1},
    {"Z0_Twilight", 3149, 1},
    {"Z0_Vivid", 3150, 1},
    {"Z0_Warm", 3151, 1},
    {"Hydrangea", 3100, 1},
    {"Antique", 3101, 1},
    {"Aurora", 3102, 3},
    {"Cassis", 3103, 1},
    {"Colorful", 3104, 1},
    {"Chic", 3105, 2},
    {"Sepia", 3106, 5},
    {"Denim", 3107, 1},
    {"Noir", 3108, 1},
    {"Pastel", 3109, 2},
    {"Peach", 3110, 1},
    {"Macaroon", 3111, 1},
    {"Agate", 3112, 1},
    {"Rose", 3113, 1},
    {"Dark Forest", 3114, 1},
    {"Summer", 3115, 3},
    {"Summer Forest", 3116, 1},
    {"Dawn", 3117, 1},
    {"Gold - Gloss", 3118, 3},
    {"Gold", 3119, 5},
    {"Silver - Gloss", 3120, 2},
    {"Silver", 3121, 4},
    {"Autumn Foliage", 3122, 1},
    {"Autumn", 3123, 3},
    {"Spring", 3124, 3},
    {"Blue Sky", 3125, 2},
    {"Light Color Gradient", 3126, 6},
    {"Morning Glow", 3127, 2},
    {"Winter", 3128, 3},
    {"Copper - Gloss", 3129, 4},
    {"Copper", 3130, 4},
    {"Dark Color Gradient", 3131, 2},
    {"Gemstone - Amethyst", 3132, 1},
    {"Gemstone - Fluorite", 3133, 1},
    {"Gemstone - Malachite", 3134, 1},
    {"Night Sky", 3135, 1},
    {"Cherry Blossoms at Night", 3136, 1},
    {"Dawing Sky", 3137, 1},
    {"Dusk", 3138, 3},
};

} // namespace

// Appends the gradient stored under name and gives it the display text as its name. A resource
// that can't be opened, or text that yields no gradient, leaves the list without a new entry and
// reports nothing, so later presets move up one index.
void DialogGradEdit::addPreset(std::wstring name, QString display, std::vector<zelk::CGradMapMaker>& list)
{
    static std::once_flag once;
    // The resource has to be registered before the first open below; call_once lets later calls
    // pass straight through.
    std::call_once(once, InitGradsResource);
    // Read where the resource lies: the import records the resource's file name, so
    // an export proposes it.
    QFile resource(":/grads/" + QString::fromStdWString(name) + ".qvg");
    if (!resource.open(QIODevice::ReadOnly)) return;
    const QByteArray text = resource.readAll();
    // The size before the import is the only sign of success used here. Without the comparison, a
    // failed import would rename the gradient that was already last, or call back() on an empty
    // list.
    const size_t before = list.size();
    zelk::CVazavFileGrad::ImportQVGText(text.constData(), size_t(text.size()), name + L".qvg", list,
                                        int(list.size()));
    if (list.size() > before) {
        zelk::CGradMapMaker& g = list.back();
        // src is a local copy, so the new name reaches the source properties only through
        // SetPropertySrc; the gradient's own name is set separately.
        zelk::CGradMapMaker::Property src = g.GetPropertySrc();
        src.name = display.toStdWString();
        g.SetName(src.name);
        g.SetPropertySrc(src);
    }
}

// Appends to whatever the list already holds, without clearing it. Starting from an empty list
// with every resource loaded, the foreground and background gradients take 0 to 3, the resources 4
// to 96 and the remaining code-made ones 97 to 108.
void DialogGradEdit::initGrads(std::vector<zelk::CGradMapMaker>& list)
{
    using P = zelk::CGradMapPreset;
    list.push_back(P::ForeBG(GName(60)));
    list.push_back(P::ForeBG2(GName(60) + L" 2"));
    list.push_back(P::BGFore(GName(61)));
    list.push_back(P::BGFore2(GName(61) + L" 2"));

    for (const NPresetFamily& f : kFamilies)
        for (int k = 1; k <= f.variants; ++k) {
            // The number serves both file and display name. Aurora has three variants, so k = 2
            // loads Aurora2.qvg and shows the text of entry 3102 followed by " 2"; Antique has one
            // and gets no number in either.
            const QString number = f.variants > 1 ? QString::number(k) : QString();
            const QString display = Trans_StrMH(f.id) + (number.isEmpty() ? QString() : " " + number);
            addPreset((QString::fromLatin1(f.stem) + number).toStdWString(), display, list);
        }

    list.push_back(P::BarberPole(GName(63)));
    list.push_back(P::BarberPole2(GName(63) + L" 2"));
    const std::wstring stripe = GName(64);
    // Both stripe groups use these four endings, so each stripe name occurs twice in the list.
    const wchar_t* const ratios[] = {L" (50:50)", L" (34:66)", L" (25:75)", L" (10:90)"};
    list.push_back(P::Stripe(stripe + ratios[0]));
    list.push_back(P::Stripe2(stripe + ratios[1]));
    list.push_back(P::Stripe3(stripe + ratios[2]));
    list.push_back(P::Stripe4(stripe + ratios[3]));
    list.push_back(P::StripeB(stripe + ratios[0]));
    list.push_back(P::StripeB2(stripe + ratios[1]));
    list.push_back(P::StripeB3(stripe + ratios[2]));
    list.push_back(P::StripeB4(stripe + ratios[3]));
    list.push_back(P::Spectrum(GName(65)));
    list.push_back(P::Spectrum2(GName(65) + L" 2"));

    // With no editor open the selection is left alone. Otherwise the first gradient is selected,
    // and the host is given 0 itself after SetIndex has passed on the index the panel reports.
    if (DialogGradEdit* editor = GradEditor()) {
        editor->List()->SetIndex(0);
        if (const auto& set = GradEditHost().setIndex) set(0);
    }
}
