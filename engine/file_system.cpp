/*
 * Reads, writes, lists, moves and deletes files through C stdio and std::filesystem, turning file
 * system errors into return values. Whole-file reads run through read_file and writes through
 * write_file, and both open with open_file. Where a function takes an error string, fail fills it
 * on failure and success leaves it untouched. The calls share no state but errno, which is cleared
 * before a C call and read straight after it.
 */
#include "engine/file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace engine::files {

namespace fs = std::filesystem;

namespace {

// Drops the result of fclose, which suits reads and paths that have already failed; write_file
// closes by hand to see it.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Returns false in every case, so a caller can report and leave in one statement. A null error
// skips the message.
bool fail(std::string* error, std::string_view what, const std::string& path, const std::error_code& ec) {
    if (error) {
        *error = std::string(what) + " '" + path + "': " + ec.message();
    }
    return false;
}

bool fail(std::string* error, std::string_view what, const std::string& path, std::errc reason) {
    return fail(error, what, path, std::make_error_code(reason));
}

// The reason of the C library call that just failed; a few of them may leave errno unset.
std::error_code last_error() { return std::error_code(errno != 0 ? errno : EIO, std::generic_category()); }

File open_file(const std::string& path, const char* mode, std::string_view what, std::string* error) {
    // Cleared so that last_error cannot report a value left by an earlier call.
    errno = 0;
    File file(std::fopen(path.c_str(), mode));
    if (!file) fail(error, what, path, last_error());
    return file;
}

// The mode decides what happens to old content: "wb" empties the file on opening, "ab" adds to its
// end.
bool write_file(const std::string& path, const char* mode, const void* data, size_t size,
                std::string* error) {
    File file = open_file(path, mode, "cannot write", error);
    if (!file) return false;
    errno = 0;
    // Size 0 skips fwrite, so data may then be null, as CreateEmpty passes it.
    if (size > 0 && std::fwrite(data, 1, size, file.get()) != size)
        return fail(error, "cannot write", path, last_error());
    // Closing flushes, and a full disk may only show up here.
    errno = 0;
    // release() hands the handle over first; otherwise the deleter would close it a second time.
    if (std::fclose(file.release()) != 0) return fail(error, "cannot write", path, last_error());
    return true;
}

template <class Bytes>
std::optional<Bytes> read_file(const std::string& path, std::string* error) {
    File file = open_file(path, "rb", "cannot read", error);
    if (!file) return std::nullopt;
    Bytes bytes;
    std::error_code ec;
    // The size is only a hint for reserve. The loop below reads to the real end, so a failed query
    // or a file that changes length does no harm.
    const auto size = fs::file_size(path, ec);
    if (!ec) bytes.reserve(static_cast<size_t>(size));
    char buffer[16 * 1024];
    for (;;) {
        errno = 0;
        const size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
        bytes.insert(bytes.end(), buffer, buffer + got);
        // A short read means the end or an error. A file of 20000 bytes gives 16384, then 3616 and
        // stops; one of exactly 16384 needs a second read that gives 0.
        if (got < sizeof buffer) break;
    }
    // Tells an error from the end of the file; what was read so far is dropped rather than
    // returned as if whole.
    if (std::ferror(file.get())) {
        fail(error, "cannot read", path, last_error());
        return std::nullopt;
    }
    return bytes;
}

// Gives bare names, not paths, and an empty list when the folder cannot be opened. Links count as
// what they point at.
std::vector<std::string> list_entries(const std::string& directory, bool want_directories) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(directory, ec);
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        // Kept apart from ec, so an entry whose kind cannot be read is passed over without ending
        // the walk.
        std::error_code kind_ec;
        const bool match = want_directories ? it->is_directory(kind_ec) : it->is_regular_file(kind_ec);
        if (match) names.push_back(it->path().filename().string());
    }
    // Directory order is unspecified; sorting by bytes makes it repeatable, with "B" before "a".
    std::sort(names.begin(), names.end());
    return names;
}

// Both kinds count on every platform, so SafeJoin judges a path the same way everywhere.
bool is_separator(char c) { return c == '/' || c == '\\'; }

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool DirectoryExists(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

std::optional<std::vector<std::uint8_t>> ReadAllBytes(const std::string& path, std::string* error) {
    return read_file<std::vector<std::uint8_t>>(path, error);
}

std::optional<std::string> ReadAllText(const std::string& path, std::string* error) {
    return read_file<std::string>(path, error);
}

bool WriteAllText(const std::string& path, std::string_view text, std::string* error) {
    return write_file(path, "wb", text.data(), text.size(), error);
}

bool WriteAllBytes(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string* error) {
    return write_file(path, "wb", bytes.data(), bytes.size(), error);
}

bool CreateEmpty(const std::string& path, std::string* error) {
    return write_file(path, "wb", nullptr, 0, error);
}

bool AppendBytes(const std::string& path, const std::uint8_t* data, size_t size, std::string* error) {
    // Refused before opening, since "ab" would already create a missing file.
    if (size > 0 && data == nullptr)
        return fail(error, "cannot append to", path, std::errc::invalid_argument);
    return write_file(path, "ab", data, size, error);
}

// -1 stands for a missing path, a folder or a failed query, so 0 means a file that is really
// empty.
std::int64_t Length(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return -1;
    const auto size = fs::file_size(path, ec);
    return ec ? -1 : static_cast<std::int64_t>(size);
}

bool Delete(const std::string& path) {
    std::error_code ec;
    // Looks at a link itself, so a link to a folder or to nothing can be deleted while its target
    // stays.
    const fs::file_status status = fs::symlink_status(path, ec);
    if (ec || !fs::exists(status) || fs::is_directory(status)) return false;
    return fs::remove(path, ec) && !ec;
}

bool Move(const std::string& from, const std::string& to, std::string* error) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (!ec) return true;
    // Only a rename across file systems goes on to the copy; any other error ends the move here.
    if (ec != std::errc::cross_device_link) return fail(error, "cannot move", from, ec);
    // Another file system: copy, then remove the source once the copy is whole.
    const bool is_folder = fs::is_directory(from, ec);
    if (is_folder)
        fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    else
        fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) return fail(error, "cannot move", from, ec);
    if (is_folder)
        fs::remove_all(from, ec);
    else
        fs::remove(from, ec);
    // False here still leaves the complete copy at the destination, with some or all of the source
    // beside it.
    if (ec) return fail(error, "moved but cannot remove", from, ec);
    return true;
}

bool Copy(const std::string& from, const std::string& to, std::string* error) {
    std::error_code ec;
    // A folder fails this test without setting ec, so a reason is supplied to keep the message
    // from reporting success.
    if (!fs::is_regular_file(from, ec))
        return fail(error, "cannot copy", from,
                    ec ? ec : std::make_error_code(std::errc::no_such_file_or_directory));
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) return fail(error, "cannot copy", from, ec);
    return true;
}

bool CreateDirectories(const std::string& path, std::string* error) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // Only ec decides: create_directories also returns false when the folder already exists, which
    // counts as success here.
    if (ec) return fail(error, "cannot create folder", path, ec);
    return true;
}

bool DeleteDirectoryRecursive(const std::string& path) {
    std::error_code ec;
    // A link to a folder is not followed: only the folder itself, never what a link points at.
    if (!fs::is_directory(fs::symlink_status(path, ec))) return false;
    fs::remove_all(path, ec);
    return !ec;
}

std::vector<std::string> ListFiles(const std::string& directory) { return list_entries(directory, false); }

std::vector<std::string> ListDirectories(const std::string& directory) {
    return list_entries(directory, true);
}

// Joins by text alone, without asking the disk. "data" and "a/b.txt" give "data/a/b.txt", while
// "a/../b" gives nullopt at its second part.
std::optional<std::string> SafeJoin(std::string_view base, std::string_view relative) {
    // The empty test has to come first, because front() on an empty view is undefined.
    if (relative.empty() || is_separator(relative.front())) return std::nullopt;
    if (relative.size() >= 2 && relative[1] == ':' && is_ascii_letter(relative[0])) return std::nullopt;
    // C calls would stop at a NUL and open a different name from the one that was checked.
    if (relative.find('\0') != std::string_view::npos) return std::nullopt;
    for (size_t start = 0; start <= relative.size();) {
        size_t end = start;
        while (end < relative.size() && !is_separator(relative[end])) ++end;
        // Compares whole parts, so a name such as "..b" passes.
        if (relative.substr(start, end - start) == "..") return std::nullopt;
        start = end + 1;
    }
    std::string joined(base);
    // An empty base gets no separator, which would turn the relative path into one from the root.
    if (!joined.empty() && !is_separator(joined.back())) joined += '/';
    joined.append(relative);
    return joined;
}

}  // namespace engine::files
