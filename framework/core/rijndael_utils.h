#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vexa {

// The cipher of the protected key-value entries (the save, its version counters, the ads
// configuration): AES-256-CBC with PKCS7 padding under the build's fixed key and initialisation
// vector, and standard Base64 for the stored text. Failures come back in the result, never thrown.
class RijndaelUtils {
public:
    template <class T>
    struct Result {
        T value{};
        std::string error;  // empty on success
        bool Ok() const { return error.empty(); }
    };
    using Bytes = std::vector<std::uint8_t>;

    // The text's UTF-8 bytes, encrypted.
    static Result<Bytes> EncryptStringToBytes(std::string_view raw_text);
    static Result<std::string> DecryptStringFromBytes(std::span<const std::uint8_t> cipherText);
    static Result<Bytes> EncryptBytesToBytes(std::span<const std::uint8_t> raw_bytes);
    // Refuses inputs above 2,147,483,647 bytes.
    static Result<Bytes> DecryptBytesFromBytes(std::span<const std::uint8_t> cipherBytes);

    // The stored text form: encrypted, then standard Base64 without line breaks.
    static Result<std::string> EncryptToText(std::string_view raw_text);
    // As above, into `out`, whose room is used again: a caller that keeps it for texts of about one
    // length neither allocates nor clears it each time. False with `error` on failure.
    static bool EncryptToText(std::string_view raw_text, std::string& out, std::string& error);
    static Result<std::string> DecryptFromText(std::string_view cipher_text);
};

}  // namespace vexa
