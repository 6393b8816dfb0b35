// Every catalogue topic of the dialogs, panels, main window and engine by name, each as one
// function of an id, so that one table of tests walks them all. The name is also the
// fixtures' name: tests/data/i18n/coverage_<name>.txt and texts_<name>.txt. The menu
// topics have their own transcription (menu_texts.txt).
#pragma once

#include "app/canvas/canvas_texts.h"
#include "app/i18n/engine_texts.h"
#include "app/i18n/trans_3d.h"
#include "app/i18n/trans_border.h"
#include "app/i18n/trans_brush_bottom.h"
#include "app/i18n/trans_brush_edit.h"
#include "app/i18n/trans_brush_folder.h"
#include "app/i18n/trans_brush_list.h"
#include "app/i18n/trans_child.h"
#include "app/i18n/trans_env.h"
#include "app/i18n/trans_filter.h"
#include "app/i18n/trans_layer.h"
#include "app/i18n/trans_main.h"
#include "app/i18n/trans_material.h"
#include "app/i18n/trans_mh.h"
#include "app/i18n/trans_navi.h"
#include "app/i18n/trans_new.h"
#include "app/i18n/trans_palette.h"
#include "app/i18n/trans_print.h"
#include "app/i18n/trans_raster.h"
#include "app/i18n/trans_rotate.h"
#include "app/i18n/trans_shortcut.h"
#include "app/i18n/trans_size.h"
#include "app/i18n/trans_text.h"
#include "app/i18n/trans_transform.h"
#include "app/i18n/trans_wip.h"

#include <QString>

#include <string>

struct NCatalogueTopic {
    const char* name;
    QString (*text)(int id);
};

inline QString EngineTopicText(int id) { return QString::fromStdWString(Trans_Str(zelk::TVazavString(id))); }

inline const NCatalogueTopic kCatalogueTopics[] = {
    {"main", Trans_StrMain},
    {"layer", Trans_StrLayer},
    {"child", Trans_StrChild},
    {"env", Trans_StrEnv},
    {"engine", EngineTopicText},
    {"3d", Trans_Str3D},
    {"border", Trans_StrBorder},
    {"brush_bottom", Trans_StrBrushBottom},
    {"brush_folder", Trans_StrBrushFolder},
    {"brush_edit", Trans_StrBrushEdit},
    {"brush_list", Trans_StrBrushList},
    {"mh", Trans_StrMH},
    {"filter", Trans_StrFilter},
    {"material", Trans_StrMaterial},
    {"transform", Trans_StrTransform},
    {"new", Trans_StrNew},
    {"navi", Trans_StrNavi},
    {"palette", Trans_StrPalette},
    {"shortcut", Trans_StrShortcut},
    {"png", Trans_StrPng},
    {"print", Trans_StrPrint},
    {"raster", Trans_StrRaster},
    {"wip", Trans_StrWip},
    {"resize", Trans_StrResize},
    {"reso", Trans_StrReso},
    {"rotate", Trans_StrRotate},
    {"text", Trans_StrText},
};

inline QString (*TopicByName(const std::string& name))(int)
{
    for (const NCatalogueTopic& topic : kCatalogueTopics)
        if (name == topic.name) return topic.text;
    return nullptr;
}

constexpr int kInterfaceLanguageCount = 14;
