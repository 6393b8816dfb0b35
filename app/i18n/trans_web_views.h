// The texts of the web views (ids 100 to 199 of the web topic): the offline page, the
// gallery post's failure and the commands' word that no web service is set.
#pragma once

#include <QString>

// The text of id by the catalogue's lookup rule; empty for an id of no table.
QString Trans_StrWebViews(int id);
