/*
 * Returns a copy of the given URL unchecked, even an empty or invalid one.
 */
#include "platform/file_url.h"

namespace platform {

QUrl FilePathUrl(const QUrl& url) { return url; }

} // namespace platform
