#include "platform/hash.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <system_error>
#include <vector>

namespace platform {
namespace {

constexpr std::size_t kFileChunk = 64 * 1024;

struct MdCtxFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

// Closes the descriptor on every way out of the read loop.
class FileHandle {
public:
    explicit FileHandle(int fd) : _fd(fd) {}
    ~FileHandle() {
        if (_fd >= 0) ::close(_fd);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int Get() const { return _fd; }

private:
    int _fd;
};

std::string errno_text(int error_number) {
    return std::error_code(error_number, std::generic_category()).message();
}

}  // namespace

Md5Digest Md5(std::span<const std::uint8_t> bytes) {
    // MD5 sits in OpenSSL's default provider, so this cannot fail short of a broken install; the digest
    // then stays all zeros, which matches no real file.
    Md5Digest digest{};
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_md5(), nullptr);
    return digest;
}

Md5Digest Md5(std::string_view bytes) {
    return Md5(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::string HexLower(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0f];
    }
    return text;
}

std::string Md5Hex(std::string_view bytes) { return HexLower(Md5(bytes)); }

std::string Md5FileHex(const std::string& path, std::string* error) {
    if (error != nullptr) error->clear();
    auto fail = [&](std::string why) {
        if (error != nullptr) *error = "Md5FileHex: " + path + ": " + std::move(why);
        return std::string();
    };

    FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) {
        const int open_error = errno;
        // A file that is not there is an answer the caller expects (not downloaded yet), not a fault.
        if (open_error == ENOENT || open_error == ENOTDIR) return {};
        return fail(errno_text(open_error));
    }

    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) return fail("MD5 is not available");

    // Streamed, so bundles of any size hash in constant memory.
    std::vector<std::uint8_t> chunk(kFileChunk);
    for (;;) {
        const ssize_t got = ::read(file.Get(), chunk.data(), chunk.size());
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            return fail(errno_text(errno));
        }
        if (EVP_DigestUpdate(ctx.get(), chunk.data(), static_cast<std::size_t>(got)) != 1)
            return fail("MD5 update failed");
    }

    Md5Digest digest{};
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(ctx.get(), digest.data(), &size) != 1 || size != digest.size())
        return fail("MD5 final failed");
    return HexLower(digest);
}

}  // namespace platform
