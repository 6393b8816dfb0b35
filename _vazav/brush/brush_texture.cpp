/*
 * Loads the tip pictures and paper textures a brush names and attaches them to its strokes. File
 * names are resolved against two folders, pictures are decoded here, and qvp files go to reader
 * functions installed from outside. Strokes receive pointers into m_tips, m_texture and m_working,
 * so this object must outlive their use. A texture that cannot be loaded leaves a neutral one in
 * the buffers and none attached to the stroke.
 */
#include "_vazav/brush/brush_texture.h"

#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/brush_lua.h"
#include "zelk/blend/blt_rect.h"
#include "zelk/core/file.h"
#include "zelk/core/installed_service.h"
#include "zelk/core/qt_image.h"
#include "zelk/core/vazav.h"

#include <QFileInfo>

#include <utility>

namespace zelk {

namespace {

// A static inside the function is built on first use, so a reader can be installed even during the
// start-up of other static objects.
CVazavBrushResource::TTipPackageReader& TipPackageReader()
{
    static CVazavBrushResource::TTipPackageReader reader;
    return reader;
}

CVazavBrushResource::TTextureReader& TextureReader()
{
    static CVazavBrushResource::TTextureReader reader;
    return reader;
}

// Whether the readers above were installed (both at once, at start).
CServiceMark g_readersMark("brush resource reader");

// kind must be 0 for tip pictures or 1 for textures; it indexes the array unchecked.
QString& DefaultFolder(int kind)
{
    static QString folders[2];
    return folders[kind];
}

} // namespace

void CVazavBrushResource::SetTipPackageReader(TTipPackageReader reader)
{
    TipPackageReader() = std::move(reader);
    g_readersMark.Mark();
}

void CVazavBrushResource::SetTextureReader(TTextureReader reader)
{
    TextureReader() = std::move(reader);
    g_readersMark.Mark();
}

// Reaches only objects constructed afterwards, because the constructor copies both folders.
void CVazavBrushResource::SetDefaultFolders(const QString& bitmapFolder, const QString& textureFolder)
{
    DefaultFolder(0) = WithSeparator(bitmapFolder);
    DefaultFolder(1) = WithSeparator(textureFolder);
}

CVazavBrushResource::CVazavBrushResource() : m_bitmapFolder(DefaultFolder(0)), m_textureFolder(DefaultFolder(1))
{
    for (int i = 0; i < STROKE_COUNT; ++i) {
        m_texture[i].Resize(RESET_SIDE, RESET_SIDE);
        m_texture[i].Fill(TBpp8{RESET_VALUE});
        m_working[i].Copy(&m_texture[i]);
    }
}

QString CVazavBrushResource::WithSeparator(const QString& folder)
{
    // An empty folder stays empty; adding a slash would turn it into the file system root.
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/'))) return folder;
    return folder + QLatin1Char('/');
}

QString CVazavBrushResource::LowerExt(const QString& path) { return QFileInfo(path).suffix().toLower(); }

// The qualification picks the free function; without it the method would call itself.
bool CVazavBrushResource::IsBareFileName(const std::wstring& name) { return zelk::IsBareFileName(name); }

// Only a plain file name is joined to the folder, so a name stored in a brush cannot lead
// elsewhere. An empty result means refused, and OpenPicture and the loaders treat it as no file.
QString CVazavBrushResource::Resolve(const QString& folder, const std::wstring& name)
{
    if (!IsBareFileName(name)) return QString();
    return folder + QString::fromStdWString(name);
}

bool CVazavBrushResource::OpenPicture(const QString& path, CImage32& image)
{
    if (path.isEmpty()) return false;
    const QString ext = LowerExt(path);
    if (!QtSupportImageExt(ext)) return false;
    const QFileInfo file(path);
    // The size limit is applied before decoding, so an oversized file is never read into memory
    // here.
    if (!file.exists() || !file.isFile() || file.size() > MAX_FILE_BYTES) return false;
    CImage32 decoded;
    int resolution = 0, bits = 0;
    if (!CVazav::OpenImageExt(decoded, path.toStdWString(), (QLatin1Char('.') + ext).toStdWString(), resolution,
                              bits, MAX_SIDE))
        return false;
    // The sizes are compared as well, so a copy that ended up with other dimensions also counts as
    // a failure.
    return image.Copy(&decoded) && image.Width() == decoded.Width() && image.Height() == decoded.Height();
}

// Fills both buffers with the neutral value and detaches the stroke, which then has no texture at
// all. The loaders call it before reading, so each of their early returns leaves this state.
void CVazavBrushResource::ResetTexture(CBrushInfo* info, int i)
{
    m_texture[i].Resize(RESET_SIDE, RESET_SIDE);
    m_texture[i].Fill(TBpp8{RESET_VALUE});
    m_working[i].Copy(&m_texture[i]);
    info->m_unified.Stroke(i).SetTexture(nullptr, nullptr);
}

// For unified brushes this loads tips only, and LoadBrushFiles2 adds the textures. Other brushes
// get both from either call.
void CVazavBrushResource::LoadBrushFiles(CBrushInfo* info)
{
    if (!info) return;
    if (info->IsUnified()) LoadBrushFilesNew(info, false);
    else LoadBrushFilesOld(info);
}

void CVazavBrushResource::LoadBrushFiles2(CBrushInfo* info)
{
    if (!info) return;
    if (info->IsUnified()) LoadBrushFilesNew(info, true);
    else LoadBrushFilesOld(info);
}

void CVazavBrushResource::LoadBrushFilesNew(CBrushInfo* info, bool withTextures)
{
    if (!info) return;
    for (int i = 0; i < STROKE_COUNT; ++i) {
        // Strokes that are switched off keep whatever was loaded for them before.
        if (!info->m_unified.Stroke(i).Enabled()) continue;
        LoadBrushTipUnified(info, i);
        if (withTextures) LoadBrushTextureUnified(info, i);
    }
}

void CVazavBrushResource::LoadBrushTipUnified(CBrushInfo* info)
{
    for (int i = 0; i < STROKE_COUNT; ++i) LoadBrushTipUnified(info, i);
}

void CVazavBrushResource::LoadBrushTipUnified(CBrushInfo* info, int i)
{
    if (!info || i < 0 || i >= STROKE_COUNT) return;
    CStrokeMaterialMulti& set = m_tips[i];
    CBrushUnifiedStroke& stroke = info->m_unified.Stroke(i);
    set.Clear();
    // Attached before the slots are filled; the stroke sees them because it holds a pointer to the
    // set.
    stroke.SetMaterial(&set);
    for (int j = 0; j < stroke.TipNum() && j < CStrokeMaterialMulti::SLOT_COUNT; ++j) {
        const CBrushUnifiedTip* tip = stroke.Tip(j);
        if (!tip->TypeBmp()) continue;
        CImage32 picture;
        const QString path = tip->File().empty() ? QString() : Resolve(m_bitmapFolder, tip->File());
        // A picture that is missing, refused or a package still has its slot j set, with no
        // picture, so slot numbers keep matching tip numbers.
        if (!path.isEmpty() && LowerExt(path) != QLatin1String("qvp") && OpenPicture(path, picture))
            set.Set(&picture, path.toStdWString(), j, j);
        else
            set.Set(nullptr, std::wstring(), j, j);
    }
}

void CVazavBrushResource::LoadBrushFilesOld(CBrushInfo* info)
{
    if (!info) return;
    CBrushUnifiedStroke& stroke = info->Stroke0();
    stroke.SetMaterial(nullptr);
    if (info->UseBitmapFile()) {
        const CBrushUnifiedTip* tip = stroke.Tip(0);
        // A unified brush whose first stroke draws as a roller is read as a roller; the type
        // matters only to the package reader.
        const TBrushType type = info->IsUnified() && stroke.DrawRoller() ? BrushRoller : info->Type();
        const QString path = tip ? Resolve(m_bitmapFolder, tip->File()) : QString();
        if (path.isEmpty()) m_tips[0].Clear();
        else LoadBrushTipOld(path, type, 0);
        // Attached whatever the load returned: a package reports false even when its reader filled
        // the set, and a failed load leaves the set cleared.
        stroke.SetMaterial(&m_tips[0]);
    }
    // The editor's texture page offers PNG paper to these brushes too; without this
    // the brush would lose it the next time it became current.
    if (info->UseTextureFile() &&
        LowerExt(QString::fromStdWString(stroke.m_textureFile)) == QLatin1String("png"))
        LoadBrushTexturePNG(info, 0);
    else
        LoadBrushTextureQVP(info, 0);
    // A script brush's parameter names and ranges come from its script.
    CVazavBrushProgram::SetParam(info, false, false);
}

// True means that exactly one picture was loaded into slot 0. The set is cleared first, so tips of
// the previous brush never remain after a failure.
bool CVazavBrushResource::LoadBrushTipOld(const QString& path, TBrushType type, int set)
{
    if (set < 0 || set >= STROKE_COUNT) return false;
    CStrokeMaterialMulti& tips = m_tips[set];
    tips.Clear();
    if (LowerExt(path) == QLatin1String("qvp")) {
        const QFileInfo file(path);
        // An installed reader is required, and the size limit holds for packages as it does for
        // pictures.
        if (g_readersMark.Check() && TipPackageReader() && file.isFile() && file.size() <= MAX_FILE_BYTES)
            TipPackageReader()(tips, path, type);
        // A package never counts as one picture, whatever it held.
        return false;
    }
    CImage32 picture;
    if (!OpenPicture(path, picture)) return false;
    return tips.Set(&picture, path.toStdWString(), 0, 0);
}

// The extension of the stored name picks the loader; an empty name or any other extension resets
// the texture.
void CVazavBrushResource::LoadBrushTextureUnified(CBrushInfo* info, int i)
{
    if (!info || i < 0 || i >= STROKE_COUNT) return;
    const QString ext = LowerExt(QString::fromStdWString(info->m_unified.Stroke(i).m_textureFile));
    if (ext == QLatin1String("qvp")) LoadBrushTextureQVP(info, i);
    else if (ext == QLatin1String("png")) LoadBrushTexturePNG(info, i);
    else ResetTexture(info, i);
}

// Also the path for older brushes without a PNG texture, including those that use none: they leave
// after the reset.
void CVazavBrushResource::LoadBrushTextureQVP(CBrushInfo* info, int i)
{
    if (!info || i < 0 || i >= STROKE_COUNT) return;
    ResetTexture(info, i);
    CBrushUnifiedStroke& stroke = info->m_unified.Stroke(i);
    if (!info->UseTextureFile() || !g_readersMark.Check() || !TextureReader()) return;
    const QString path = Resolve(m_textureFolder, stroke.m_textureFile);
    if (path.isEmpty()) return;
    const QFileInfo file(path);
    if (!file.isFile() || file.size() > MAX_FILE_BYTES) return;
    CImage8 read;
    // The tests run left to right, so the dimensions are checked before anything is copied. If the
    // second copy fails, the first has already replaced the neutral texture, hence the reset.
    if (!TextureReader()(read, path) || read.Width() < 1 || read.Height() < 1 || read.Width() > MAX_SIDE ||
        read.Height() > MAX_SIDE || !m_texture[i].Copy(&read) || !m_working[i].Copy(&m_texture[i])) {
        ResetTexture(info, i);
        return;
    }
    stroke.SetTexture(&m_texture[i], &m_working[i]);
}

void CVazavBrushResource::LoadBrushTexturePNG(CBrushInfo* info, int i)
{
    if (!info || i < 0 || i >= STROKE_COUNT) return;
    ResetTexture(info, i);
    CBrushUnifiedStroke& stroke = info->m_unified.Stroke(i);
    CImage32 picture;
    // A refused name gives an empty path, which OpenPicture rejects.
    if (!OpenPicture(Resolve(m_textureFolder, stroke.m_textureFile), picture)) return;
    CImage8 paper;
    if (!paper.Resize(picture.Width(), picture.Height())) return;
    CBltInfo<TBpp8> blt;
    blt.type = TBltType::Copy;
    // Copies the 32-bit picture into an 8-bit image of the same size, the format the texture
    // buffers hold.
    BltRect(&blt, paper, 0, 0, picture, 0, 0, picture.Width(), picture.Height());
    if (!m_texture[i].Copy(&paper) || !m_working[i].Copy(&paper)) {
        ResetTexture(info, i);
        return;
    }
    // Reached only when both buffers hold the new paper, so the stroke never points at a
    // half-loaded pair.
    stroke.SetTexture(&m_texture[i], &m_working[i]);
}

} // namespace zelk
