// Writes a document package of a folder holding two painted layers, the folder current
// and alone selected, through the program's writer:
//   folder_package <path>
#include "_vazav/document/document_engine.h"
#include "_vazav/heron/engine_services.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "_vazav/qvp/file_qvp.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: folder_package <path>\n");
        return 2;
    }
    zelk::InstallEngineServices();
    // The manager's records (tool, control, settings) are what adding layers reads.
    zelk::HeronManager manager;
    std::unique_ptr<zelk::CVazavEngine> engine(manager.CreateCore(64, 48, zelk::Layer32Bpp, 350));
    int pos = 0;
    if (!engine->AddLayer32(&pos, false, false) || !engine->AddLayerFolder(&pos, false) ||
        engine->LayerNum() != 3 || !engine->LayerAt(2)->IsFolder()) {
        std::fprintf(stderr, "folder_package: the layers could not be made (%d)\n", engine->LayerNum());
        return 1;
    }
    const int folder = engine->LayerAt(2)->ID();
    const unsigned colours[] = {0xFFC03020u, 0xFF2050D0u};
    for (int i = 0; i < 2; ++i) {
        zelk::CVazavLayer* layer = engine->LayerAt(i);
        layer->SetParentID(folder);
        layer->Img32().Fill(zelk::MakeBpp32(colours[i]));
    }
    engine->SetActive(2);
    zelk::CQVOSaveInfo info;
    if (!zelk::CVazavFileQVP::Save(engine.get(), QString::fromLocal8Bit(argv[1]).toStdWString(), &info)) {
        std::fprintf(stderr, "folder_package: saving %s failed (error %d)\n", argv[1], info.errorCode);
        return 1;
    }
    return 0;
}
