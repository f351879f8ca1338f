#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/crc32.h"
#include "engine/resource.h"

namespace engine {

// The bundle file format (".ab"), shared by the reader and the build's writer.
//
// A file is a plain 48-byte header followed by the enciphered body. The header holds the magic
// "QBAB", the format version, a 16-byte nonce, the index size, the asset count, the body size and a
// CRC-32 of the header's first 40 bytes. The body is the index followed by the asset bytes, enciphered
// as one stream with AES-256 in counter mode (key derived from the build's bundle key, counter
// starting at the nonce), so any asset can be read and deciphered alone. The index holds the magic
// "QBIX", the bundle's name, one entry per asset (kind, name, offset, size, CRC-32 of its bytes) and
// a CRC-32 of itself, which also catches a wrong key. Bundles hold data only, never code.
namespace bundle_format {
inline constexpr char kMagic[4] = {'Q', 'B', 'A', 'B'};
inline constexpr char kIndexMagic[4] = {'Q', 'B', 'I', 'X'};
inline constexpr std::uint16_t kVersion = 1;
inline constexpr size_t kHeaderSize = 48;
}  // namespace bundle_format

// One asset listed in a bundle's index.
struct AssetEntry {
    std::string Name;
    AssetKind Kind = AssetKind::Text;
    std::uint64_t Offset = 0;  // from the start of the asset bytes
    std::uint64_t Size = 0;
    std::uint32_t Crc = 0;
};

// The process's first use of each kind of cipher and digest builds the crypto library's tables for
// it, a few milliseconds of the start-up; this makes that first use (the bundle's cipher, the save's,
// the digests of the device id and the downloads), meant for a helper thread beside the start-up.
void WarmUpCrypto();

// An opened asset bundle. Opening reads the header and the index only; an asset's bytes are read
// and deciphered when it is first asked for, and asking again answers the same object for as long as
// anyone holds it. A large object that nobody holds any more is let go: templates and tables' texts
// are read once into the form that uses them (a kept copy of the objects, the tables' rows), and
// kept beside it they would be the largest part of the heap. Asked for again it is made afresh from
// its bytes. Small objects (the sounds, asked for at every play) are kept while the bundle lives,
// which costs less than making them again. Main thread only.
class AssetBundle {
    struct Private {};

public:
    // The cipher key a key text stands for. Stretching it is slow on purpose (about 3 ms), so a build
    // stretches its own key once, when it is built, and hands the result in with the text.
    using StretchedKey = std::array<std::uint8_t, 32>;
    static std::optional<StretchedKey> StretchKey(std::string_view key);

    // The key every bundle is deciphered with, from the build's settings. The derived cipher key is
    // kept, so setting the same key again costs nothing.
    static void SetDecryptKey(std::string_view key);
    // As SetDecryptKey, with `stretched` being StretchKey(key), worked out ahead.
    static void SetDecryptKey(std::string_view key, const StretchedKey& stretched);

    // The bundle in the file, or null with the reason in `error`: a missing or unreadable file, a bad
    // header, a truncated or damaged index, or a key that does not decipher it.
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path, std::string* error = nullptr);

    AssetBundle(Private, std::string path, int fd, std::string name, std::vector<AssetEntry> entries,
                std::uint64_t data_start, std::uint64_t index_size, std::array<std::uint8_t, 16> nonce,
                std::array<std::uint8_t, 32> key);
    AssetBundle(const AssetBundle&) = delete;
    AssetBundle& operator=(const AssetBundle&) = delete;
    ~AssetBundle();

    // The bundle's name as it was built ("config/worldconfig.ab").
    const std::string& Name() const { return _name; }
    const std::string& Path() const { return _path; }
    const std::vector<AssetEntry>& Assets() const { return _entries; }
    bool Contains(std::string_view name, AssetKind kind) const;

    // The asset of kind T named `name`, or null with the reason in `error` (not listed, unloaded
    // bundle, damaged bytes, or bytes that do not read as the kind).
    template <class T>
    std::shared_ptr<const T> LoadAsset(std::string_view name, std::string* error = nullptr) {
        return std::static_pointer_cast<const T>(LoadAssetAny(name, AssetKindOf<T>::value, error));
    }
    // The same for a kind known at run time; the object is of the kind's type (see ParseAsset).
    std::shared_ptr<const void> LoadAssetAny(std::string_view name, AssetKind kind,
                                             std::string* error = nullptr);
    // The asset's bytes as stored, deciphered and checked.
    bool ReadAssetBytes(std::string_view name, AssetKind kind, std::string& bytes,
                        std::string* error = nullptr);

    // An asset of at most this many stored bytes is kept while the bundle lives; a larger one only
    // while someone holds it.
    static constexpr std::uint64_t kKeptAssetBytes = 1024;
    // True when the asset is listed and small enough to be kept while the bundle lives once made.
    bool KeepsAsset(std::string_view name, AssetKind kind) const;

    // Closes the file. Assets already taken from the bundle stay alive with whoever holds them; with
    // `unload_all_loaded_objects` the bundle also lets go of the small ones it kept.
    void Unload(bool unload_all_loaded_objects);
    bool IsLoaded() const { return _fd >= 0; }

private:
    const AssetEntry* find(std::string_view name, AssetKind kind) const;
    // The entry when its bytes can be read, with `where` naming it for messages; null (with `error`
    // set) when it is not listed, the bundle is unloaded or it is too large.
    const AssetEntry* readable(std::string_view name, AssetKind kind, std::string& where,
                               std::string* error) const;
    // Reads, deciphers and checks the entry's bytes into `data`, which has room for them.
    bool read_entry(const AssetEntry& entry, std::uint8_t* data, const std::string& where,
                    std::string* error) const;

    std::string _path;
    int _fd;
    std::string _name;
    std::vector<AssetEntry> _entries;
    std::unordered_map<std::string, size_t> _by_name;  // by kind and name
    std::uint64_t _data_start;                         // file offset of the asset bytes
    std::uint64_t _index_size;                         // the body's stream position of the asset bytes
    std::array<std::uint8_t, 16> _nonce;
    std::array<std::uint8_t, 32> _key;
    // An object made from the bundle: `kept` is set for a small one, which stays while the bundle does.
    struct Loaded {
        std::weak_ptr<const void> held;
        std::shared_ptr<const void> kept;
    };
    std::unordered_map<std::string, Loaded> _loaded;  // by kind and name
};

// Writes bundle files: the build's side of the format. Assets are kept in memory until Write.
class AssetBundleWriter {
public:
    explicit AssetBundleWriter(std::string bundle_name) : _name(std::move(bundle_name)) {}

    // False with `error` set when the name is empty or already used for that kind.
    bool Add(std::string asset_name, AssetKind kind, std::string bytes, std::string* error = nullptr);
    size_t Count() const { return _assets.size(); }

    // Writes the file, enciphered with `key`. The nonce is derived from the key, the name and the
    // content, so the same input always gives the same file.
    bool Write(const std::string& path, std::string_view key, std::string* error = nullptr) const;
    // The file's bytes, as Write would write them; empty when the cipher fails.
    std::string Build(std::string_view key) const;

private:
    struct Pending {
        std::string name;
        AssetKind kind;
        std::string bytes;
    };
    std::string _name;
    std::vector<Pending> _assets;
};

}  // namespace engine
