/*
 * Claims a data folder for one process through a non-blocking flock on a file inside it. Take
 * makes the folder, opens the file and tries the lock; on success it writes its process id into
 * the file and passes the open descriptor to the returned object. The lock lasts as long as that
 * descriptor, which the destructor closes. A refused caller reads the id back to word its error.
 */
#include "app/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace game {

namespace {

// The process the lock file names: the holder writes its own when it takes the lock.
std::string holder_of(int fd) {
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof(text) - 1, 0);
    std::string pid = n > 0 ? std::string(text, static_cast<size_t>(n)) : std::string();
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
    // Only digits pass: "4127\n" is trimmed to "4127", while "12a" gives an empty string and the
    // message names no process.
    return pid.find_first_not_of("0123456789") == std::string::npos ? pid : std::string();
}

}  // namespace

std::unique_ptr<DataFolderLock> DataFolderLock::Take(const std::string& folder, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "cannot make the data folder " + folder + ": " + ec.message();
        return nullptr;
    }
    const std::string path = (std::filesystem::path(folder) / FileName).string();
    // No O_TRUNC: the file may belong to a running holder, whose id must survive for the refusal
    // message.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot lock the data folder " + folder + ": " + std::strerror(errno);
        return nullptr;
    }
    int rc = 0;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Kept before the read and the close, which may change errno.
        const int why = errno;
        const std::string holder = why == EWOULDBLOCK ? holder_of(fd) : std::string();
        ::close(fd);
        if (why != EWOULDBLOCK) {
            error = "cannot lock the data folder " + folder + ": " + std::strerror(why);
            return nullptr;
        }
        error = "the data folder " + folder + " is in use by another quillbrook" +
                (holder.empty() ? std::string() : " (process " + holder + ")") +
                "; one program at a time may use a data folder";
        return nullptr;
    }
    // Who holds it, for the message of the next program that asks.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Emptied first: "98\n" written over "12345\n" would leave "98\n45\n", which holder_of
    // rejects.
    if (::ftruncate(fd, 0) == 0) (void)::pwrite(fd, pid.data(), pid.size(), 0);
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(folder, fd));
}

DataFolderLock::~DataFolderLock() {
    if (_fd >= 0) ::close(_fd);
}

}  // namespace game
