// The application-wide catalogue of ICC profile files on disk, split into RGB and
// CMYK profiles, each kind as two parallel lists: entry i of a name list (the
// profile's description) belongs to entry i of the path list of the same kind.
//
// The system's profile folders here are the ones Linux desktops share:
// /usr/share/color/icc, ~/.local/share/icc and ~/.color/icc, each with the folders
// directly inside it (packages keep their profiles one folder down).
#pragma once

#include <string>
#include <vector>

namespace zelk {

class CColorProfiles {
public:
    // Reads the whole file (at most the colour management's profile limit); an RGB
    // or CMYK profile is appended to its kind, anything else is ignored.
    void AddProfile(const std::wstring& path);
    // AddProfile for every "*.icc" file (any letter case) directly in folder, in
    // name order; a missing folder adds nothing.
    void AddProfileFolder(const std::wstring& folder);
    // Every name longer than n bytes becomes its first n bytes followed by "...".
    void AbbreviateName(unsigned long n);
    // Empties all four lists.
    void ClearProfile();

    const std::vector<std::wstring>& PathRGB() const { return m_pathRGB; }
    const std::vector<std::string>& NameRGB() const { return m_nameRGB; }
    const std::vector<std::wstring>& PathCMYK() const { return m_pathCMYK; }
    const std::vector<std::string>& NameCMYK() const { return m_nameCMYK; }

private:
    std::vector<std::wstring> m_pathRGB;
    std::vector<std::string> m_nameRGB;
    std::vector<std::wstring> m_pathCMYK;
    std::vector<std::string> m_nameCMYK;
};

// The system's and the user's profile folders that exist, in the order above, each
// followed by its subfolders in name order; home is the user's home folder.
std::vector<std::wstring> ColorProfileFolders(const std::wstring& home);
// The same for the running user's home folder.
std::vector<std::wstring> ColorProfileFolders();

} // namespace zelk
