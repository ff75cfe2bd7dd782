#pragma once
// The folder a user gives a bench, made absolute before anything uses it: the
// Mac root, the home and the scanners' globals all start from it, and a
// relative one would be read from whatever folder each part happens to be in.
#include <filesystem>
#include <string>

namespace bench {

inline std::string absoluteFolder(const char* given)
{
    std::error_code error;
    std::filesystem::path path = std::filesystem::weakly_canonical(std::filesystem::absolute(given, error), error);
    if (error)
        path = std::filesystem::absolute(given, error).lexically_normal();
    std::string out = path.string();
    while (out.size() > 1 && out.back() == '/')
        out.pop_back();
    return out;
}

} // namespace bench
