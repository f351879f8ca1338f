#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Files and folders of the device. Every operation reports failure by its result (false, nullopt,
// empty), never by an exception; `error`, where given, says why.
namespace files {

bool Exists(const std::string& path);  // a file
bool DirectoryExists(const std::string& path);
std::optional<std::vector<std::uint8_t>> ReadAllBytes(const std::string& path, std::string* error = nullptr);
std::optional<std::string> ReadAllText(const std::string& path, std::string* error = nullptr);
// Writes replace the whole file, creating it (not its folder) when missing.
bool WriteAllText(const std::string& path, std::string_view text, std::string* error = nullptr);
bool WriteAllBytes(const std::string& path, const std::vector<std::uint8_t>& bytes,
                   std::string* error = nullptr);
// Empties the file, creating it when missing.
bool CreateEmpty(const std::string& path, std::string* error = nullptr);
// Creates the file when missing.
bool AppendBytes(const std::string& path, const std::uint8_t* data, size_t size,
                 std::string* error = nullptr);
// -1 when the file is missing.
std::int64_t Length(const std::string& path);
// False when there was no such file (a folder is not deleted) or it could not be removed.
bool Delete(const std::string& path);
// Replaces an existing file at `to`; works across file systems too.
bool Move(const std::string& from, const std::string& to, std::string* error = nullptr);
// Replaces an existing target.
bool Copy(const std::string& from, const std::string& to, std::string* error = nullptr);
bool CreateDirectories(const std::string& path, std::string* error = nullptr);
// False when there was no such folder or something in it could not be removed.
bool DeleteDirectoryRecursive(const std::string& path);
// Names of the entries directly in a folder, sorted; empty when it is missing.
std::vector<std::string> ListFiles(const std::string& directory);
std::vector<std::string> ListDirectories(const std::string& directory);

// `base` + "/" + `relative` (`relative` alone when `base` is empty), or nullopt when `relative` is
// empty, absolute or climbs out with "..": a name that comes from data or a server must never reach
// outside its folder. Backslashes count as separators, so a Windows-style name cannot slip through.
std::optional<std::string> SafeJoin(std::string_view base, std::string_view relative);

}  // namespace files
}  // namespace engine
