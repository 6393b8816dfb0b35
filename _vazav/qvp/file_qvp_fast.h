// The fast save: a document saved again into a new package, with the packed pixels of
// its unchanged layers copied byte for byte from the previous package instead of packed
// anew, so that the cost of a save grows with the edited layers only.
//
// The previous file is outside input. Its header, XML and chunk headers are checked
// before anything is taken from it; a layer is copied only when the previous file
// stored the same kind and size under the same id with every chunk it needs, and any
// other layer is written fresh. A missing or damaged previous file makes a full save.
//
// The new package is written under a unique name in the caller's folder and verified;
// the document file itself is replaced only by Commit, by an atomic rename. A failure
// at any step leaves the document file as it was.
#pragma once

#include "_vazav/qvp/qvo_open_info.h"
#include "_vazav/qvp/qvo_save_info.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zelk {

class CVazavEngine;

class CVazavFileQVPFast {
public:
    using Callback = bool (*)(CCallbackInfo);

    struct SaveInfo {
        // Milliseconds spent on: reading the previous file, writing, merging,
        // verifying, as far as the save got.
        std::vector<uint64_t> times;
        // Milliseconds spent copying the chunks of each unchanged layer.
        std::vector<uint64_t> copyTimes;
        // Kept for callers that fill it; the previous file's layers are read from its
        // XML, which needs none of the reader's options.
        CQVOOpenInfo openInfo;
        // Progress of the document writer.
        Callback callback = nullptr;
    };

    // Names a new package in folder ("tmp_" and a unique part, ".qvp"), returned in
    // packagePath, and saves into it reusing the chunks of the package at
    // documentPath. The part files are made in folder too and are gone afterwards;
    // on failure so is the package, and packagePath is empty.
    static bool Save(CVazavEngine* engine, SaveInfo* info, const std::wstring& documentPath,
                     const std::wstring& folder, std::wstring& packagePath);
    // Writes the document to packagePath through the part files xmlPath and binPath,
    // reusing chunks of the package at previousPath. False for an empty or shared
    // path; the part files are removed on every path. Layers' edited flags are left
    // as they were: the document holds the save only after Commit.
    static bool Save(CVazavEngine* engine, SaveInfo* info, const std::wstring& previousPath,
                     const std::wstring& xmlPath, const std::wstring& binPath,
                     const std::wstring& packagePath);
    // Renames the verified package over the document file in one step and then counts
    // the layers as saved. False, both files and every flag as they were, when the
    // package does not pass the strict check or the rename fails (another file
    // system, no right to write the folder).
    static bool Commit(CVazavEngine* engine, const std::wstring& packagePath,
                       const std::wstring& documentPath);
};

}  // namespace zelk
