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
#include <QImage>
#include <QImageReader>

bool importImage(const QString& path, zelk::CImage32* out)
{
    // A PNG takes the document open's own decoder, which reads the transparency keys
    // of 16-bit files that Qt's reader gets wrong.
    if (QFileInfo(path).suffix().toLower() == QLatin1String("png")) {
        int resolution = 0, bits = 0;
        return zelk::CVazav::OpenImage(*out, path.toStdWString(), resolution, bits) && out->Width() > 0 &&
               out->Height() > 0;
    }
    QImageReader reader(path);
    // Upright, as the document open shows the same picture.
    reader.setAutoTransform(true);
    QImage image;
    if (!zelk::ReadQtImageBounded(reader, &image)) return false;
    return zelk::GetQtImage(&image, out) && out->Width() > 0 && out->Height() > 0;
}

namespace {

TLayerImport ImportPicture(zelk::HeronCanvas& canvas, const QString& path)
{
    zelk::CImage32 image;
    if (!importImage(path, &image)) return TLayerImport::ReadFailed;
    const std::wstring name = QFileInfo(path).fileName().toStdWString();
    TLayerImport result = TLayerImport::Refused;
    canvas.RunEdit([&](zelk::CVazavEditContext& e) {
        zelk::CVazavEngine* core = e.Core();
        if (!core->CanAddLayer()) {
            result = TLayerImport::Full;
            return;
        }
        // On a vector layer the picture becomes one of its objects: the layer keeps its name.
        const zelk::CVazavLayer* current = core->ActiveLayer();
        const bool intoVector = current && current->IsVector();
        if (!zelk::EventLayerAdd(e, &image, 0, 0, "")) return;
        if (!intoVector)
            if (zelk::CVazavLayer* added = core->ActiveLayer()) added->SetName(name);
        result = TLayerImport::Added;
    });
    return result;
}

TLayerImport ImportPackage(zelk::HeronCanvas& canvas, const QString& path,
                           const zelk::THeronProgress& progress)
{
    const zelk::NHeronFileResult r =
        zelk::HeronDocument::Append(canvas, QDir::toNativeSeparators(path).toStdWString(), progress);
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
                           const zelk::THeronProgress& progress)
{
    if (!canvas.Data()) return TLayerImport::NoCanvas;
    if (canvas.GuiRefused()) return TLayerImport::Refused;
    const QString suffix = QFileInfo(path).suffix().toLower();
    const bool picture = zelk::QtSupportImageExt(suffix);
    if (!picture && suffix != QLatin1String("qvp")) return TLayerImport::Unsupported;
    if (!OpenRefusal(path).isEmpty()) return TLayerImport::NotAFile;
    return picture ? ImportPicture(canvas, path) : ImportPackage(canvas, path, progress);
}
