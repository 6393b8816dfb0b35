// The sentences a picture reader gives the user when it cannot read a file, worded
// alike for every kind of file so that the same fault reads the same everywhere.
#pragma once

#include <cstdint>
#include <string>

namespace zelk {

// The reasons, each finishing the sentence of ReadFailureText.
extern const char* const kReadNoMemory;
extern const char* const kReadTooLarge;
extern const char* const kReadEndsEarly;
extern const char* const kReadOtherKind;
extern const char* const kReadHeaderDamaged;
extern const char* const kReadDataDamaged;

// "The <kind> file could not be read: <why>."
std::string ReadFailureText(const std::string& kind, const std::string& why);
// "The <kind> file is empty."
std::string EmptyFileText(const std::string& kind);
// A picture whose stated sides pass the reader's limit: its size and the range of a side.
std::string TooLargeFileText(const std::string& kind, uint64_t width, uint64_t height, int maxSide);

} // namespace zelk
