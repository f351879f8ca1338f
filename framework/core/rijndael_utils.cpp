/*
 * Encrypts and decrypts bytes and text through the platform's AES-CBC calls. The entry points for
 * bytes and strings refuse empty input, then share run, which picks the direction and carries the
 * platform's error text into the Result. The text forms add Base64: encryption leaves both steps
 * to one platform call that writes into the caller's string, while decryption decodes first and
 * then goes on through DecryptStringFromBytes. The key and initialisation vector are each built
 * once, on first use, from the generated settings header.
 */
#include "framework/core/rijndael_utils.h"

#include <algorithm>
#include <array>
#include <climits>
#include <iterator>

#include "platform/crypto.h"
// Generated at configure time from the build's save cipher settings (framework/sources_save.cmake).
#include "save_cipher_settings.h"

namespace vexa {
namespace {

template <std::size_t N>
std::array<std::uint8_t, N> to_array(const unsigned char (&bytes)[N]) {
    std::array<std::uint8_t, N> out{};
    std::copy(std::begin(bytes), std::end(bytes), out.begin());
    return out;
}

const platform::AesKey256& key() {
    static const platform::AesKey256 value = to_array(save_cipher::kKey);
    return value;
}

const platform::AesIv& iv() {
    static const platform::AesIv value = to_array(save_cipher::kIv);
    return value;
}

std::string argument_error(const char* parameter) {
    return std::string("argument error: ") + parameter + " is missing or empty";
}

// Ok() looks only at the error string, so a failure shows to callers only through the text the
// platform call puts in result.error. Empty input is not checked here; the callers do that first.
RijndaelUtils::Result<RijndaelUtils::Bytes> run(bool encrypt, std::span<const std::uint8_t> input) {
    RijndaelUtils::Result<RijndaelUtils::Bytes> result;
    if (encrypt)
        platform::AesCbcEncrypt(input, key(), iv(), result.value, &result.error);
    else
        platform::AesCbcDecrypt(input, key(), iv(), result.value, &result.error);
    return result;
}

}  // namespace

RijndaelUtils::Result<RijndaelUtils::Bytes> RijndaelUtils::EncryptStringToBytes(std::string_view raw_text) {
    if (raw_text.empty()) return {{}, argument_error("raw_text")};
    return run(true, platform::AsBytes(raw_text));
}

RijndaelUtils::Result<std::string> RijndaelUtils::DecryptStringFromBytes(
    std::span<const std::uint8_t> cipherText) {
    if (cipherText.empty()) return {{}, argument_error("cipherText")};
    Result<Bytes> plain = run(false, cipherText);
    if (!plain.Ok()) return {{}, std::move(plain.error)};
    // Copying by range keeps zero bytes inside the text, where building from a char pointer would
    // stop at the first one.
    return {std::string(plain.value.begin(), plain.value.end()), {}};
}

RijndaelUtils::Result<RijndaelUtils::Bytes> RijndaelUtils::EncryptBytesToBytes(
    std::span<const std::uint8_t> raw_bytes) {
    if (raw_bytes.empty()) return {{}, argument_error("raw_bytes")};
    return run(true, raw_bytes);
}

RijndaelUtils::Result<RijndaelUtils::Bytes> RijndaelUtils::DecryptBytesFromBytes(
    std::span<const std::uint8_t> cipherBytes) {
    if (cipherBytes.empty()) return {{}, argument_error("cipherBytes")};
    if (cipherBytes.size() > static_cast<std::size_t>(INT_MAX))
        return {{}, "cipherBytes: more than 2147483647 bytes"};
    return run(false, cipherBytes);
}

RijndaelUtils::Result<std::string> RijndaelUtils::EncryptToText(std::string_view raw_text) {
    Result<std::string> result;
    EncryptToText(raw_text, result.value, result.error);
    return result;
}

bool RijndaelUtils::EncryptToText(std::string_view raw_text, std::string& out, std::string& error) {
    // The caller may pass the same string again and again, so it is cleared here: the text of an
    // earlier call must not pass for this one's.
    if (raw_text.empty()) {
        out.clear();
        error = argument_error("raw_text");
        return false;
    }
    return platform::AesCbcEncryptToBase64(platform::AsBytes(raw_text), key(), iv(), out, &error);
}

RijndaelUtils::Result<std::string> RijndaelUtils::DecryptFromText(std::string_view cipher_text) {
    Bytes bytes;
    std::string error;
    if (!platform::Base64Decode(cipher_text, bytes, &error)) return {{}, std::move(error)};
    // Text that decodes to no bytes is refused there, with an error that names cipherText.
    return DecryptStringFromBytes(bytes);
}

}  // namespace vexa
