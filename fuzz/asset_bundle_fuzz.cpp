// The asset bundle reader on bundle files as they come from the package or a download. The header
// and index are checked with CRCs and the body is enciphered, so a raw mutation would never get past
// the first check; the harness therefore takes the plain body and builds the file around it:
//
//     u8 flags, u32 index size, u32 asset count (little-endian), then the plain body (index + assets)
//
// It fixes each listed asset's CRC and the index CRC, enciphers the body with the keystream of a
// reference bundle and writes the header with its CRC; flags bit 0 keeps the index CRC as given, bit 1
// damages the header CRC, bit 2 lets the header claim one more body byte, bit 3 keeps the assets' CRCs
// as given. Every asset listed is then read and parsed, so mutations reach the asset readers too.
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/asset_bundle.h"
#include "engine/engine.h"
#include "fuzz/fuzz_support.h"
#include "game/template_components.h"

namespace {

constexpr std::string_view kKey = "fuzz bundle key";
constexpr std::size_t kMaxBody = 1 << 16;

struct Reference {
    std::array<std::uint8_t, 16> nonce{};
    std::vector<std::uint8_t> keystream;  // by body position
};
Reference* g_reference = nullptr;
engine::Engine* g_engine = nullptr;

void put_u16(std::string& out, std::uint16_t v) {
    for (int i = 0; i < 2; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}
void put_u32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}
void put_u64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}
std::uint64_t get_le(const std::uint8_t* at, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint64_t>(at[i]) << (8 * i);
    return value;
}
std::uint32_t get_u32(const std::uint8_t* at) { return static_cast<std::uint32_t>(get_le(at, 4)); }

// Gives every entry of the plain index whose bytes lie in the body the CRC of those bytes, as the
// writer would; stops at the first entry that does not fit the index.
void fix_asset_crcs(std::vector<std::uint8_t>& body, std::size_t index_size, std::uint32_t asset_count) {
    std::size_t at = 4;
    auto fits = [&](std::size_t n) { return at + n <= index_size - 4; };
    if (!fits(2)) return;
    at += 2 + get_le(body.data() + at, 2);
    for (std::uint32_t i = 0; i < asset_count; ++i) {
        if (!fits(3)) return;
        at += 1;
        at += 2 + get_le(body.data() + at, 2);
        if (!fits(20)) return;
        const std::uint64_t offset = get_le(body.data() + at, 8);
        const std::uint64_t size = get_le(body.data() + at + 8, 8);
        const std::uint64_t data_size = body.size() - index_size;
        if (offset <= data_size && size <= data_size - offset) {
            const std::uint32_t crc = engine::Crc32(std::span<const std::uint8_t>(
                body.data() + index_size + offset, static_cast<std::size_t>(size)));
            for (int b = 0; b < 4; ++b) body[at + 16 + b] = static_cast<std::uint8_t>(crc >> (8 * b));
        }
        at += 20;
    }
}

// A bundle of one asset of zeros: its enciphered body, less the plain body the format gives it, is
// the keystream of its nonce. The reader takes the nonce from the header, so any body enciphered
// with that keystream under that nonce reads as the harness wrote it.
Reference make_reference() {
    const std::string name = "fuzz/reference.ab";
    const std::string zeros(kMaxBody, '\0');
    engine::AssetBundleWriter writer(name);
    writer.Add("zeros", engine::AssetKind::Data, zeros);
    const std::string file = writer.Build(kKey);
    fuzz::Check(file.size() > engine::bundle_format::kHeaderSize, "the reference bundle builds");

    std::string plain("QBIX", 4);
    put_u16(plain, static_cast<std::uint16_t>(name.size()));
    plain += name;
    plain.push_back(static_cast<char>(engine::AssetKind::Data));
    put_u16(plain, 5);
    plain += "zeros";
    put_u64(plain, 0);
    put_u64(plain, zeros.size());
    put_u32(plain, engine::Crc32(zeros));
    put_u32(plain, engine::Crc32(plain));
    plain += zeros;

    Reference reference;
    std::memcpy(reference.nonce.data(), file.data() + 8, reference.nonce.size());
    const std::string_view body(file.data() + engine::bundle_format::kHeaderSize,
                                file.size() - engine::bundle_format::kHeaderSize);
    fuzz::Check(body.size() == plain.size(), "the reference body has the expected layout");
    reference.keystream.resize(body.size());
    for (std::size_t i = 0; i < body.size(); ++i)
        reference.keystream[i] = static_cast<std::uint8_t>(body[i] ^ plain[i]);
    return reference;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::DropLogLines();
    game::RegisterTemplateComponents();
    g_engine = new engine::Engine();
    engine::AssetBundle::SetDecryptKey(kKey);
    g_reference = new Reference(make_reference());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 9) return 0;
    const std::uint8_t flags = data[0];
    const std::uint32_t index_size = get_u32(data + 1);
    const std::uint32_t asset_count = get_u32(data + 5);
    std::vector<std::uint8_t> body(data + 9, data + size);
    if (body.size() > g_reference->keystream.size()) body.resize(g_reference->keystream.size());
    if (!(flags & 8) && index_size >= 4 && index_size <= body.size())
        fix_asset_crcs(body, index_size, asset_count);
    if (!(flags & 1) && index_size >= 4 && index_size <= body.size()) {
        const std::uint32_t crc = engine::Crc32(std::span<const std::uint8_t>(body.data(), index_size - 4));
        for (int i = 0; i < 4; ++i) body[index_size - 4 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    }
    for (std::size_t i = 0; i < body.size(); ++i) body[i] ^= g_reference->keystream[i];

    std::string file("QBAB", 4);
    put_u16(file, engine::bundle_format::kVersion);
    put_u16(file, 0);
    file.append(reinterpret_cast<const char*>(g_reference->nonce.data()), g_reference->nonce.size());
    put_u32(file, index_size);
    put_u32(file, asset_count);
    put_u64(file, body.size() + ((flags & 4) ? 1 : 0));
    put_u32(file, engine::Crc32(file) ^ ((flags & 2) ? 1u : 0u));
    put_u32(file, 0);
    file.append(reinterpret_cast<const char*>(body.data()), body.size());

    const int fd = memfd_create("bundle", 0);
    fuzz::Check(fd >= 0, "a memory file opens");
    fuzz::Check(write(fd, file.data(), file.size()) == static_cast<ssize_t>(file.size()),
                "the bundle is written");
    std::string error;
    const std::shared_ptr<engine::AssetBundle> bundle =
        engine::AssetBundle::LoadFromFile("/proc/self/fd/" + std::to_string(fd), &error);
    close(fd);
    if (!bundle) {
        fuzz::Check(!error.empty(), "a refused bundle says why");
        return 0;
    }
    for (const engine::AssetEntry& entry : bundle->Assets()) {
        fuzz::Check(bundle->Contains(entry.Name, entry.Kind), "a listed asset is found");
        const auto asset = bundle->LoadAssetAny(entry.Name, entry.Kind, &error);
        fuzz::Check(bundle->LoadAssetAny(entry.Name, entry.Kind, &error) == asset, "a loaded asset is kept");
        std::string bytes;
        if (bundle->ReadAssetBytes(entry.Name, entry.Kind, bytes, &error))
            fuzz::Check(bytes.size() == entry.Size, "an asset reads at its listed size");
    }
    bundle->Unload(true);
    return 0;
}
