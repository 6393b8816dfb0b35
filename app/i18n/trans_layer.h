// The layer texts: layer properties, layer panel and layer dialogs.
#pragma once

#include <QString>

// The text of id by the catalogue's lookup rule; empty for an id of no table.
QString Trans_StrLayer(int id);
