#pragma once
#include <memory>
#include <string>
#include <utility>

namespace game {

// One program per data folder: an advisory lock on a file in the folder, held while the program runs
// and let go by the system when the process ends, however it ends. A second program that asks for a
// folder in use is refused, so that two runs never write over each other's saves (each would keep its
// own energy charges and overwrite the other's at its next save).
class DataFolderLock {
public:
    static constexpr const char* FileName = "quillbrook.lock";

    // Makes the folder when it is missing and takes its lock; null with `error` set when another
    // program holds it (naming that program's process) or the folder cannot hold the lock file.
    static std::unique_ptr<DataFolderLock> Take(const std::string& folder, std::string& error);
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;
    ~DataFolderLock();  // lets the folder go

    const std::string& Folder() const { return _folder; }

private:
    DataFolderLock(std::string folder, int fd) : _folder(std::move(folder)), _fd(fd) {}

    std::string _folder;
    int _fd = -1;
};

}  // namespace game
