// The encrypted text form of the protected key-value entries (the save, its version counters, the ads
// settings the server sends): Base64, then AES-256-CBC with PKCS7 padding, as read back from the
// device store.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/key_value_store.h"
#include "framework/core/rijndael_utils.h"
#include "framework/core/utils.h"
#include "fuzz/fuzz_support.h"
#include "platform/crypto.h"

namespace {
engine::Engine* g_engine = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::DropLogLines();
    g_engine = new engine::Engine();  // lives for the run: SafeGetString reads the current engine's store
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::AsText(data, size);

    // As stored: the text under a key, read through the store's protected read.
    engine::KeyValueStore& store = g_engine->GetKeyValueStore();
    store.SetString("Fuzz", text);
    const std::string plain = vexa::Utils::SafeGetString("Fuzz", "<default>");

    auto decrypted = vexa::RijndaelUtils::DecryptFromText(text);
    if (decrypted.Ok()) {
        fuzz::Check(plain == decrypted.value, "the store's read and the cipher agree");
        if (!decrypted.value.empty()) {  // the cipher takes no empty text
            auto again = vexa::RijndaelUtils::EncryptToText(decrypted.value);
            fuzz::Check(again.Ok(), "a decrypted text encrypts again");
            auto back = vexa::RijndaelUtils::DecryptFromText(again.value);
            fuzz::Check(back.Ok() && back.value == decrypted.value, "cipher round trip");
        }
    } else {
        fuzz::Check(plain == "<default>", "an unreadable entry answers the default");
    }

    // The raw cipher bytes and the Base64 layer on their own.
    const std::span<const std::uint8_t> bytes(data, size);
    (void)vexa::RijndaelUtils::DecryptBytesFromBytes(bytes);
    (void)vexa::RijndaelUtils::DecryptStringFromBytes(bytes);
    std::vector<std::uint8_t> decoded;
    if (platform::Base64Decode(text, decoded))
        fuzz::Check(decoded.size() <= text.size() / 4 * 3, "Base64 gives at most three bytes per four");
    return 0;
}
