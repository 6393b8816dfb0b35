/*
 * Adds one file to a canvas's document, choosing the route by its suffix: a picture is decoded and
 * then added in a guarded edit, while a package goes to the document's own append. The checks for
 * a document, a busy canvas, a known suffix and a regular file come before any reading. Each way
 * of ending maps to a result code, and the reader's message travels back through the optional why.
 */
#include "app/docks/layer_import.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/edit/edit_layer_add.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_document.h"
#include "_vazav/layer/layer.h"
#include "app/shell/open_check.h"
#include "zelk/core/image.h"
#include "zelk/core/qt_image.h"
#include "zelk/core/vazav.h"

#include <QDir>
#include <QFileInfo>

bool importImage(const QString& path, zelk::CImage32* out, std::string* why)
{
    // The document open's own readers, so that a picture reads, and a damaged one is
    // refused with the same words, whether opened or imported.
    int resolution = 0, bits = 0;
    zelk::CImage32 read;
    // The reader gets the extension in lower case with its dot: "Photo.PNG" is passed as L".png".
    if (!zelk::CVazav::OpenImageExt(read, path.toStdWString(),
                                    L"." + QFileInfo(path).suffix().toLower().toStdWString(), resolution,
                                    bits, zelk::QT_IMAGE_MAX_SIDE, why) ||
        read.Width() < 1 || read.Height() < 1)
        return false;
    return out->Copy(&read);
}

namespace {

TLayerImport ImportPicture(zelk::HeronCanvas& canvas, const QString& path, std::string* why)
{
    zelk::CImage32 image;
    // Decoding happens before the edit starts, so a damaged file never enters the guard.
    if (!importImage(path, &image, why)) return TLayerImport::ReadFailed;
    const std::wstring name = QFileInfo(path).fileName().toStdWString();
    // Stays Refused when the guard does not run the edit, and also when EventLayerAdd returns
    // false.
    TLayerImport result = TLayerImport::Refused;
    canvas.RunEdit([&](zelk::CVazavEditContext& e) {
        zelk::CVazavEngine* core = e.Core();
        // Asked before the layer count, so a full object list gets its own result even when the
        // stack is full too.
        if (zelk::ImageObjectListFull(*core)) {
            result = TLayerImport::FullObjects;
            return;
        }
        if (!core->CanAddLayer()) {
            result = TLayerImport::Full;
            return;
        }
        // On a vector layer the picture becomes one of its objects: the layer keeps its name.
        const zelk::CVazavLayer* current = core->ActiveLayer();
        // Must be read before the add, after which the active layer is taken to be the new one and
        // is renamed.
        const bool intoVector = current && current->IsVector();
        if (!zelk::EventLayerAdd(e, &image, 0, 0, "")) return;
        if (!intoVector)
            if (zelk::CVazavLayer* added = core->ActiveLayer()) added->SetName(name);
        result = TLayerImport::Added;
    });
    return result;
}

TLayerImport ImportPackage(zelk::HeronCanvas& canvas, const QString& path,
                           const zelk::THeronProgress& progress, QString* why)
{
    // At a full stack the reader would turn it down as if the current layer were the
    // wrong place for the package.
    if (!canvas.Engine().CanAddLayer()) return TLayerImport::Full;
    const zelk::NHeronFileResult r =
        zelk::HeronDocument::Append(canvas, QDir::toNativeSeparators(path).toStdWString(), progress);
    // The message is passed on for every code but Ok, so a caller has to look at the result before
    // showing it.
    if (r.code != zelk::THeronFileCode::Ok && why) *why = r.message;
    switch (r.code) {
    case zelk::THeronFileCode::Ok: return TLayerImport::Added;
    case zelk::THeronFileCode::Refused: return TLayerImport::Refused;
    case zelk::THeronFileCode::NoDocument: return TLayerImport::NoCanvas;
    case zelk::THeronFileCode::Misplaced: return TLayerImport::Misplaced;
    default: return TLayerImport::ReadFailed;
    }
}

} // namespace

TLayerImport ImportAsLayer(zelk::HeronCanvas& canvas, const QString& path,
                           const zelk::THeronProgress& progress, QString* why)
{
    if (!canvas.Data()) return TLayerImport::NoCanvas;
    if (canvas.GuiRefused()) return TLayerImport::Refused;
    const QString suffix = QFileInfo(path).suffix().toLower();
    const bool picture = zelk::QtSupportImageExt(suffix);
    if (!picture && suffix != QLatin1String("qvp")) return TLayerImport::Unsupported;
    // Comes after the suffix test, so a folder with an unknown suffix ends as Unsupported, not as
    // NotAFile.
    if (!OpenRefusal(path).isEmpty()) return TLayerImport::NotAFile;
    if (!picture) return ImportPackage(canvas, path, progress, why);
    std::string read;
    const TLayerImport r = ImportPicture(canvas, path, &read);
    if (r == TLayerImport::ReadFailed && why) *why = QString::fromStdString(read);
    return r;
}
