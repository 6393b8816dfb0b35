// Whether a JPEG or GIF file holds the whole of the picture it starts: Qt's readers
// hand back what they decoded before the data ran out as if it were all of it (the
// missing rows grey, or copied from their neighbours in an interlaced GIF), so a
// truncated file would open as a whole picture with no word of the damage.
#pragma once

#include <cstdint>

namespace zelk {

// A JPEG (it starts with FF D8 FF) is complete when its segments and scans lead to the
// end-of-image marker within the n bytes; a GIF ("GIF8") when its first image's data
// blocks end, with their empty block, within them. Any other bytes count as complete:
// their readers report their own ends.
bool PictureStreamComplete(const unsigned char* p, uint64_t n);

} // namespace zelk
