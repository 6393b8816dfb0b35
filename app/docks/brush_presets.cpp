// The built-in presets of the brush list: 41 brushes made from fixed settings (some with
// a tip picture or a brush script from the program's resources, copied into the user's
// brush folders), and the five unified presets.
#include "app/docks/brush_list.h"
#include "app/docks/widget_brush.h"

#include "_vazav/brush/brush_lua.h"
#include "_vazav/brush/brush_preset.h"
#include "_vazav/brush/brush_script.h"
#include "_vazav/brush/unified_preset.h"
#include "_vazav/brush/vazav_folder.h"
#include "app/i18n/trans_brush_edit.h"
#include "app/i18n/trans_brush_list.h"
#include "zelk/core/file.h"

#include <QFile>
#include <QFileInfo>

namespace {

using zelk::CBrushInfo;
using zelk::CVazavBrushPreset;
using TPresetSet = void (*)(CBrushInfo*, const std::wstring&);

// Chooses the catalogue that PresetName looks the id up in. Fixed matches neither lookup, so such
// a name is the suffix alone and the id is ignored.
enum TNameTopic : int { BrushList, BrushEdit, Fixed };

// One preset: its name (catalogue text, a qualifier text or a literal suffix), the
// setter, and the resource it installs first.
struct NPreset {
    TNameTopic topic;
    int id;
    int qualifier; // a BrushList text after the name, -1 none
    // UTF-8, joined on without a separator: a space has to be part of the text, as in " 2".
    const char* suffix;
    // Null marks a script preset; SetPreset then needs resource to be the script's path.
    TPresetSet set;
    // A Qt resource path. Its last part also becomes the file name in the user's folder and in the
    // brush record.
    const char* resource;
};

constexpr const char* kNone = nullptr;

// The row position is the preset number used by the chooser and by InitListBrush, so moving a row
// renumbers presets. A row too many does not compile, but a missing one does: it would be
// zero-filled, with a null setter and a null resource, and be taken for a script preset. Keep
// PRESET_COUNT in step.
const NPreset kPresets[WidgetBrushList::PRESET_COUNT] = {
    {BrushList, 0, -1, "", CVazavBrushPreset::SetPen, kNone},
    {BrushList, 10, -1, "", CVazavBrushPreset::SetPenFade, kNone},
    {BrushList, 1, -1, "", CVazavBrushPreset::SetPencil, kNone},
    {BrushList, 1, 42, "", CVazavBrushPreset::SetPencil2, kNone},
    {BrushList, 1, 43, "", CVazavBrushPreset::SetPencil3, kNone},
    {BrushList, 3, -1, "", CVazavBrushPreset::SetEraser, kNone},
    {BrushList, 2, -1, "", CVazavBrushPreset::SetAir, kNone},
    {BrushList, 2, -1, "", CVazavBrushPreset::SetAir2, kNone},
    {BrushList, 4, -1, "", CVazavBrushPreset::SetWater, kNone},
    {BrushList, 4, 44, "", CVazavBrushPreset::SetWater2, kNone},
    {BrushList, 5, -1, "", CVazavBrushPreset::SetBlur, kNone},
    {BrushList, 6, -1, "", CVazavBrushPreset::SetFinger, kNone},
    {BrushEdit, 48, -1, "", CVazavBrushPreset::SetMix, kNone},
    {BrushEdit, 48, -1, "2", CVazavBrushPreset::SetMix2, kNone},
    {BrushEdit, 33, -1, "", CVazavBrushPreset::SetEdge, kNone},
    {BrushEdit, 33, -1, "2", CVazavBrushPreset::SetEdge2, kNone},
    {BrushList, 118, -1, "", CVazavBrushPreset::SetBitmapHira, ":/images_brush/bb_hirafude_rnd.png"},
    {BrushList, 115, -1, "", CVazavBrushPreset::SetBitmapLeaf, ":/images_brush/bb_leaf.png"},
    {BrushList, 115, -1, "2", CVazavBrushPreset::SetBitmapLeaf2, ":/images_brush/bb_leaf2.png"},
    {BrushList, 116, -1, "", CVazavBrushPreset::SetBitmapFlower, ":/images_brush/bb_flower.png"},
    {BrushList, 117, -1, "", CVazavBrushPreset::SetBitmapParticle, ":/images_brush/bb_particle.png"},
    {BrushList, 119, -1, "", CVazavBrushPreset::SetBitmapStar, ":/images_brush/bb_star.png"},
    {BrushList, 119, -1, "2", CVazavBrushPreset::SetBitmapStar2, ":/images_brush/bb_star2.png"},
    {BrushList, 119, -1, "3", CVazavBrushPreset::SetBitmapStar3, ":/images_brush/bb_star3.png"},
    {BrushList, 120, -1, "", CVazavBrushPreset::SetBitmapStalk, ":/images_brush/bb_stalk.png"},
    {BrushList, 120, -1, "2", CVazavBrushPreset::SetBitmapStalk2, ":/images_brush/bb_stalk2.png"},
    {BrushList, 120, -1, "3", CVazavBrushPreset::SetBitmapStalk3, ":/images_brush/bb_stalk3.png"},
    {BrushList, 121, -1, "", CVazavBrushPreset::SetBitmapArrow, ":/images_brush/bb_arrow.png"},
    {BrushList, 122, -1, "", CVazavBrushPreset::SetBitmapRamen, ":/images_brush/bb_ramen.png"},
    {BrushList, 100, -1, "", nullptr, ":/bs/marker.bs"},
    {BrushList, 101, -1, "", nullptr, ":/bs/moco.bs"},
    {BrushList, 102, -1, "", nullptr, ":/bs/symm_x.bs"},
    {BrushList, 103, -1, "", nullptr, ":/bs/symm_rot.bs"},
    {BrushList, 103, -1, " 2", nullptr, ":/bs/symm_rot2.bs"},
    {BrushList, 104, -1, "", nullptr, ":/bs/thorn.bs"},
    {BrushList, 105, -1, "", nullptr, ":/bs/kakeami.bs"},
    {BrushList, 106, -1, "", nullptr, ":/bs/mizutama.bs"},
    {BrushList, 107, -1, "", nullptr, ":/bs/analog.bs"},
    {Fixed, 0, -1, "MistHeron", CVazavBrushPreset::SetBitmapHeron, ":/images_brush/bb_mistheron.png"},
    {Fixed, 0, -1, "MistHeron2", CVazavBrushPreset::SetBitmapHeron2, ":/images_brush/bb_mistheron2.png"},
    {Fixed, 0, -1, "MistHeron3", CVazavBrushPreset::SetBitmapHeron3, ":/images_brush/bb_mistheron3.png"},
};

// Runs parallel to kUnifiedSet. Unified presets count from 1, so preset 1 is element 0 and preset
// 5 is element 4; a new one needs an entry in both arrays and a wider range check in the two
// methods below, as well as in the loop of PresetChoice.
const char* const kUnifiedNames[] = {"色混ぜ", "Sマーカー", "Sマーカー (混色)", "スマッジ/指先", "ぼかし"};
void (*const kUnifiedSet[])(CBrushInfo*) = {
    zelk::CUnifiedPreset::SetSmudge, zelk::CUnifiedPreset::SetSaiMarker,
    zelk::CUnifiedPreset::SetSaiMarkerMix, zelk::CUnifiedPreset::SetSmudge2, zelk::CUnifiedPreset::SetBlur};

bool IsPreset(int preset) { return preset >= 0 && preset < WidgetBrushList::PRESET_COUNT; }

// The bytes written to target unless a file is there already (the user's copy wins).
bool StoreOnce(const QString& target, const QByteArray& bytes)
{
    // False here means the file is already there, while a failed write gives false too, so the
    // result alone does not tell an error.
    if (QFileInfo::exists(target)) return false;
    // Checked to the disk: an empty copy left by a full disk would win over the
    // preset's own file at every later start.
    return zelk::NSaveFile(target.toStdWString(), bytes.constData(), size_t(bytes.size()));
}

} // namespace

// Joins up to three parts. Preset 3 is list text 1 followed by qualifier text 42, preset 13 is
// edit text 48 followed by "2", and preset 38 is just "MistHeron". A number out of range gives an
// empty name.
QString WidgetBrushList::PresetName(int preset)
{
    if (!IsPreset(preset)) return QString();
    const NPreset& p = kPresets[preset];
    QString name;
    if (p.topic == BrushList) name = Trans_StrBrushList(p.id);
    if (p.topic == BrushEdit) name = Trans_StrBrushEdit(p.id);
    // Qualifiers come from the list catalogue even when the name itself is an edit text. Since 0
    // is a valid text id, -1 stands for none.
    if (p.qualifier >= 0) name += Trans_StrBrushList(p.qualifier);
    return name + QString::fromUtf8(p.suffix);
}

void WidgetBrushList::SetPreset(CBrushInfo* brush, int preset)
{
    if (!brush) return;
    // Comes before the range check, so an unknown number still leaves an initialized brush and not
    // the settings of an earlier choice.
    brush->Initialize();
    if (!IsPreset(preset)) return;
    const NPreset& p = kPresets[preset];
    const std::wstring name = PresetName(preset).toStdWString();
    if (!p.set) {
        SetPresetScript(brush, QString::fromLatin1(p.resource), name);
        return;
    }
    // The material goes first: it sets the record up as a bitmap brush named after the file, and
    // the setter then applies the preset's own values and is given the display name. In the other
    // order InitBitmapBrush would work over the finished preset.
    if (p.resource) SetPresetMaterial(brush, QString::fromLatin1(p.resource));
    p.set(brush, name);
}

void WidgetBrushList::SetPresetMaterial(CBrushInfo* brush, const QString& resource)
{
    CVazavBrushPreset::InitImages();
    QFile source(resource);
    // If the resource cannot be opened, the record is left alone here, and SetPreset still runs
    // the setter on it.
    if (!brush || !source.open(QIODevice::ReadOnly)) return;
    const QString file = QFileInfo(resource).fileName();
    const QString folder = QString::fromStdWString(zelk::CVazavFolder::GetBrushBitmap());
    // For ":/images_brush/bb_leaf.png" the target is bb_leaf.png in the brush bitmap folder. The
    // result is not needed, because false is also the normal answer once the file has been
    // installed.
    if (!folder.isEmpty()) StoreOnce(folder + file, source.readAll());
    WidgetBrush::InitBitmapBrush(*brush, file, file);
    // Its tip is loaded into the shared store when it becomes current.
}

void WidgetBrushList::SetPresetScript(CBrushInfo* brush, const QString& resource, const std::wstring& name)
{
    std::string text, error;
    // On a script that cannot be read, the brush stays as SetPreset initialized it, with neither
    // the program type nor the preset's name.
    if (!brush || !zelk::CBrushScriptState::ReadScript(resource.toStdWString(), &text, &error)) return;
    const QString file = QFileInfo(resource).fileName();
    const QString folder = QString::fromStdWString(zelk::CVazavFolder::GetBrushScript());
    // Stores the text ReadScript returned, not the raw bytes of the resource.
    if (!folder.isEmpty()) StoreOnce(folder + file, QByteArray::fromStdString(text));
    brush->SetProgram();
    brush->m_name = name;
    brush->m_prop.m_fileName = file.toStdWString();
    // Kept last: the record is the only argument that can tell it which script is meant, so the
    // type and file name have to be in place.
    zelk::CVazavBrushProgram::SetParam(brush, true, false);
}

void WidgetBrushList::SetPresetUnified(CBrushInfo* brush, int preset)
{
    if (!brush) return;
    brush->Initialize();
    // Preset 0, the "---" entry that PresetChoice puts first, matches no setter and gives a plain
    // initialized brush with an empty name.
    if (preset >= 1 && preset <= 5) kUnifiedSet[preset - 1](brush);
    // Set after the setter, so this name stands whatever the setter wrote.
    brush->m_name = PresetNameUnified(preset).toStdWString();
}

QString WidgetBrushList::PresetNameUnified(int preset)
{
    return preset >= 1 && preset <= 5 ? QString::fromUtf8(kUnifiedNames[preset - 1]) : QString();
}

// Appends to the vector without clearing it, in table order. As a side effect it installs the
// presets' tip and script files that the user's folders do not have yet.
void WidgetBrushList::InitListBrush(std::vector<CBrushInfo>& brushes)
{
    for (int preset = 0; preset < PRESET_COUNT; ++preset) {
        brushes.emplace_back();
        // The pointer is good for this call only, as the next emplace_back may move the records.
        SetPreset(&brushes.back(), preset);
    }
}
