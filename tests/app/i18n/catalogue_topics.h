// The topics of the main window, layer, canvas-window, environment and engine texts by
// name, each as one function of an id, so that one table of tests walks them all.
#pragma once

#include "app/i18n/engine_texts.h"
#include "app/i18n/trans_child.h"
#include "app/i18n/trans_env.h"
#include "app/i18n/trans_layer.h"
#include "app/i18n/trans_main.h"

#include <QString>

struct NCatalogueTopic {
    const char* name; // also the fixture's name: tests/data/i18n/coverage_<name>.txt
    QString (*text)(int id);
};

inline QString EngineTopicText(int id) { return QString::fromStdWString(Trans_Str(zelk::TVazavString(id))); }

inline const NCatalogueTopic kCatalogueTopics[] = {
    {"main", Trans_StrMain}, {"layer", Trans_StrLayer},   {"child", Trans_StrChild},
    {"env", Trans_StrEnv},   {"engine", EngineTopicText},
};

constexpr int kInterfaceLanguageCount = 14;
