// The web client's own texts: what its commands say when no service is set and when a
// download or a post fails. English only.
#pragma once

#include <QString>

// The text of id by the catalogue's lookup rule; empty for any other id.
QString Trans_StrWeb(int id);
