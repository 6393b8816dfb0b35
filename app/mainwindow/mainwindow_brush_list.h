// What the menu rules read of the brush dock's list: its size, its active index and
// whether its editor shows. The object is a child of the list and goes with it.
#pragma once

#include "app/mainwindow/menu_rule_sources.h"

class WidgetBrushList;

IBrushListSource* MakeBrushListMenuSource(WidgetBrushList* list);
