/*
 * Builds the sentences shown when a picture cannot be read, fitting a reason into one shared frame
 * that the oversize text also uses.
 */
#include "zelk/codec/read_failure.h"

namespace zelk {

// Const objects are local to their file by default; the header's extern declarations make these
// visible elsewhere.
const char* const kReadNoMemory = "there is not enough memory for it";
const char* const kReadTooLarge = "the picture is larger than a canvas can be";
const char* const kReadEndsEarly = "the file ends before the picture does";
const char* const kReadOtherKind = "it is not a file of that kind";
const char* const kReadHeaderDamaged = "its header is damaged or states no size";
const char* const kReadDataDamaged = "the image data is damaged";

std::string ReadFailureText(const std::string& kind, const std::string& why)
{
    return "The " + kind + " file could not be read: " + why + ".";
}

std::string EmptyFileText(const std::string& kind) { return "The " + kind + " file is empty."; }

std::string TooLargeFileText(const std::string& kind, uint64_t width, uint64_t height, int maxSide)
{
    // The std::string wrap is needed because two char pointers cannot be added; 40000 x 10 gives
    // "(it is 40000 x 10 pixels; ...".
    return ReadFailureText(kind, std::string(kReadTooLarge) + " (it is " + std::to_string(width) + " x " +
                                     std::to_string(height) + " pixels; a side has 1 to " +
                                     std::to_string(maxSide) + " pixels)");
}

} // namespace zelk
