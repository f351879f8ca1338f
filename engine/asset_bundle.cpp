/*
 * Packs named assets into one enciphered bundle file and reads them back one at a time. The writer
 * collects assets and builds a plain header followed by an index and the asset bytes, both
 * enciphered as one AES-CTR stream. Loading checks the header, deciphers and validates the index
 * with the current decrypt key, then keeps the file open so that later reads fetch and decipher
 * just the asset asked for. The key must therefore be set before a bundle is loaded; the bundle
 * takes its own copy. Parsed assets go through a cache that outlives the open file.
 */
#include "engine/asset_bundle.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <system_error>

#include "engine/file_system.h"

namespace engine {

namespace {

using Key = std::array<std::uint8_t, 32>;
using Nonce = std::array<std::uint8_t, 16>;

// Both offsets follow from the order in which Build writes the header: magic (4), version (2) and
// a zero field (2) come to 8, and the nonce (16), two 32-bit counts and the 64-bit body size bring
// it to 40.
constexpr size_t kNonceOffset = 8;
constexpr size_t kHeaderCrcOffset = 40;
// Kind, name length, offset, size and CRC: the least an index entry takes besides its name.
constexpr size_t kMinEntrySize = 1 + 2 + 8 + 8 + 4;
// The key derivation's fixed salt: each file still gets its own counter range through its nonce.
constexpr std::string_view kKeySalt = "quillbrook.assetbundle.v1";
// Writer and reader derive through the same salt and count. Changing either gives a different key
// for the same text, and existing bundles would then fail the index check on loading.
constexpr int kKeyIterations = 10000;

// The index key of an asset: its kind's number and its name.
std::string entry_key(AssetKind kind, std::string_view name) {
    // The kind takes exactly one byte in front, so two assets of different kinds may share a name
    // without colliding.
    std::string key(1, static_cast<char>(kind));
    key.append(name);
    return key;
}

// The constant false lets a caller report and fail in one return statement. A null `error` means
// the caller does not want the reason.
bool set_error(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

std::optional<Key> derive_key(std::string_view text) {
    Key key{};
    // PBKDF2 with HMAC-SHA256 fills all 32 bytes of the key. The iterations make this slow on
    // purpose, which is why the reading side keeps the result.
    if (PKCS5_PBKDF2_HMAC(text.data(), static_cast<int>(text.size()),
                          reinterpret_cast<const unsigned char*>(kKeySalt.data()),
                          static_cast<int>(kKeySalt.size()), kKeyIterations, EVP_sha256(),
                          static_cast<int>(key.size()), key.data()) != 1)
        return std::nullopt;
    return key;
}

// The key last set for reading, derived once. Main thread only, like the bundles themselves.
struct DecryptKey {
    // The text behind `key`, kept so that setting the same key again can be recognised without
    // deriving it.
    std::string text;
    Key key{};
    bool ready = false;
};
DecryptKey& decrypt_key() {
    static DecryptKey key;
    return key;
}
const Key& current_key() {
    DecryptKey& k = decrypt_key();
    if (!k.ready) {
        // No key was set: read with the empty key, which is what a build without one writes with.
        if (auto derived = derive_key("")) k.key = *derived;
        k.ready = true;
    }
    return k.key;
}

// The cipher, fetched once for the process: naming it by its legacy handle makes every set-up look it
// up again in the provider's tables, and a bundle read sets one up for the index and each asset.
const EVP_CIPHER* aes_256_ctr() {
    // A function-local static is initialised once even with several threads arriving together. The
    // fetched cipher is kept for the life of the process and so is not freed; if the fetch gives
    // nothing, the legacy handle stands in.
    static const EVP_CIPHER* const fetched = [] {
        const EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-256-CTR", nullptr);
        return cipher != nullptr ? cipher : EVP_aes_256_ctr();
    }();
    return fetched;
}

// AES-256-CTR over a stream position: the counter block of byte `position` is the nonce plus
// position / 16, so any range can be deciphered on its own. Enciphering and deciphering are the same.
bool ctr_apply(const Key& key, const Nonce& nonce, std::uint64_t position, const std::uint8_t* in,
               std::uint8_t* out, size_t size) {
    if (size == 0) return true;
    // The block number is added to the nonce as a 128-bit big-endian integer, from the last byte
    // backwards. With a last byte of 0xFF and 1 to add, the sum is 0x100: the byte becomes 0 and
    // the carry of 1 moves on to byte 14.
    Nonce iv = nonce;
    std::uint64_t add = position / 16;
    for (int i = 15; i >= 0 && add != 0; --i) {
        const std::uint64_t sum = static_cast<std::uint64_t>(iv[static_cast<size_t>(i)]) + (add & 0xFF);
        iv[static_cast<size_t>(i)] = static_cast<std::uint8_t>(sum);
        add = (add >> 8) + (sum >> 8);
    }
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (!ctx) return false;
    bool ok = EVP_EncryptInit_ex(ctx, aes_256_ctr(), nullptr, key.data(), iv.data()) == 1;
    int produced = 0;
    // The counter only reaches block boundaries, so a start inside a block must first use up the
    // keystream before it. Position 40 gives block 2 and a skip of 8: eight zero bytes are
    // enciphered into `discard`, and the next output byte lines up with position 40.
    const size_t skip = static_cast<size_t>(position % 16);
    if (ok && skip > 0) {
        std::uint8_t zeros[16] = {};
        std::uint8_t discard[32];
        ok = EVP_EncryptUpdate(ctx, discard, &produced, zeros, static_cast<int>(skip)) == 1;
    }
    // The library takes lengths as int, so larger ranges go through in pieces of 1 GiB. The
    // context carries the keystream position from one piece to the next.
    constexpr size_t kChunk = 1u << 30;
    for (size_t done = 0; ok && done < size;) {
        const size_t n = std::min(kChunk, size - done);
        ok = EVP_EncryptUpdate(ctx, out + done, &produced, in + done, static_cast<int>(n)) == 1 &&
             static_cast<size_t>(produced) == n;
        done += n;
    }
    EVP_CIPHER_CTX_free(ctx);
    return ok;
}

// One small operation of each kind the start-up uses, the way it uses them: through the legacy
// digest handles (whose first use also sets up the library's engine tables) and the kept cipher.
void warm_up_crypto() {
    // Results are ignored throughout, as the calls matter only for the set-up they cause inside
    // the library.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    for (const EVP_MD* md : {EVP_sha1(), EVP_sha256(), EVP_md5()})
        EVP_Digest("", 0, digest, &size, md, nullptr);
    const Key key{};
    const Nonce nonce{};
    std::uint8_t block[16] = {};
    // Goes through ctr_apply so that the static cipher in aes_256_ctr is fetched now and not
    // during the first bundle load.
    ctr_apply(key, nonce, 0, block, block, sizeof block);
    EVP_CIPHER* cbc = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
    EVP_CIPHER_free(cbc);
}

// The put functions write the lowest byte first whatever the host's byte order, matching Reader
// and get_le: 0x1234 becomes 34 12.
void put_u16(std::string& out, std::uint16_t v) {
    for (int i = 0; i < 2; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void put_u32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void put_u64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Reads little-endian fields from a byte range; every read checks what is left.
class Reader {
public:
    Reader(const std::uint8_t* data, size_t size) : _data(data), _size(size) {}
    bool Bytes(size_t n, const std::uint8_t*& at) {
        // `_pos` never passes `_size`, so the subtraction cannot wrap, whereas `_pos + n` could
        // overflow for a huge n. A refused read leaves the position where it was.
        if (_size - _pos < n) return false;
        // Points into the caller's buffer without copying, so that buffer must outlive the use of
        // `at`.
        at = _data + _pos;
        _pos += n;
        return true;
    }
    template <class T>
    bool Number(T& value) {
        const std::uint8_t* at = nullptr;
        if (!Bytes(sizeof(T), at)) return false;
        std::uint64_t v = 0;
        for (size_t i = 0; i < sizeof(T); ++i) v |= static_cast<std::uint64_t>(at[i]) << (8 * i);
        value = static_cast<T>(v);
        return true;
    }
    // A 16-bit length and then that many bytes, with no terminator. If the bytes are cut off, the
    // length has already been consumed, so a failed reader should be abandoned rather than
    // retried.
    bool Text(std::string& text) {
        std::uint16_t length = 0;
        const std::uint8_t* at = nullptr;
        if (!Number(length) || !Bytes(length, at)) return false;
        text.assign(reinterpret_cast<const char*>(at), length);
        return true;
    }
    size_t Position() const { return _pos; }
    size_t Left() const { return _size - _pos; }

private:
    const std::uint8_t* _data;
    size_t _size;
    size_t _pos = 0;
};

// Unlike Reader::Number, this checks no bounds: the caller must know that sizeof(T) bytes are
// there.
template <class T>
T get_le(const std::uint8_t* at) {
    std::uint64_t v = 0;
    for (size_t i = 0; i < sizeof(T); ++i) v |= static_cast<std::uint64_t>(at[i]) << (8 * i);
    return static_cast<T>(v);
}

// Reads exactly `size` bytes at `offset`; false on a short read.
bool read_at(int fd, std::uint64_t offset, std::uint8_t* out, size_t size, std::string& why) {
    size_t done = 0;
    while (done < size) {
        // pread takes its own offset and leaves the descriptor's position alone, so reads of
        // different assets do not depend on their order. It may return fewer bytes than asked,
        // hence the loop.
        const ssize_t n = ::pread(fd, out + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            // A signal interrupted the call before any data arrived; the same range is asked for
            // again.
            if (errno == EINTR) continue;
            why = std::error_code(errno, std::generic_category()).message();
            return false;
        }
        if (n == 0) {
            why = "the file ends early";
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

// Touches none of the stored key state, so the costly derivation can be done ahead and its result
// handed to the two-argument SetDecryptKey.
std::optional<AssetBundle::StretchedKey> AssetBundle::StretchKey(std::string_view key) {
    return derive_key(key);
}

void WarmUpCrypto() { warm_up_crypto(); }

void AssetBundle::SetDecryptKey(std::string_view key) {
    DecryptKey& k = decrypt_key();
    // Repeating the current key costs a comparison instead of a derivation. The `ready` test
    // matters because `text` starts out empty, and an empty key would otherwise seem to be set
    // already.
    if (k.ready && k.text == key) return;
    // When derivation fails, the previous key and its text stay in force together.
    if (auto derived = derive_key(key)) {
        k.key = *derived;
        k.text = std::string(key);
        k.ready = true;
    }
}

void AssetBundle::SetDecryptKey(std::string_view key, const StretchedKey& stretched) {
    DecryptKey& k = decrypt_key();
    // The pair is taken as given: `stretched` must be StretchKey's result for this very text,
    // because a later SetDecryptKey with the same text will skip derivation and go on using it.
    k.key = stretched;
    k.text = std::string(key);
    k.ready = true;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<AssetBundle> {
        set_error(error, "asset bundle '" + path + "': " + why);
        return nullptr;
    };
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(std::error_code(errno, std::generic_category()).message());
    // Closes the file on every early return; handed to the bundle at the end.
    struct Fd {
        int fd;
        ~Fd() {
            if (fd >= 0) ::close(fd);
        }
    } guard{fd};

    struct stat info {};
    // Only a regular file has a size that the checks below can rely on.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return fail("not a readable file");
    const std::uint64_t file_size = static_cast<std::uint64_t>(info.st_size);

    using namespace bundle_format;
    std::uint8_t header[kHeaderSize];
    std::string why;
    if (file_size < kHeaderSize || !read_at(fd, 0, header, kHeaderSize, why))
        return fail("bad header: shorter than a bundle header");
    if (std::memcmp(header, kMagic, 4) != 0) return fail("bad header: not an asset bundle");
    // The checksum covers the 40 bytes before it and is tested before any other field is used, so
    // a damaged version or size is reported as damage and not taken at its word.
    if (get_le<std::uint32_t>(header + kHeaderCrcOffset) !=
        Crc32(std::span<const std::uint8_t>(header, kHeaderCrcOffset)))
        return fail("bad header: damaged");
    const auto version = get_le<std::uint16_t>(header + 4);
    if (version != kVersion)
        return fail("bad header: format version " + std::to_string(version) + " is not known");
    Nonce nonce{};
    std::memcpy(nonce.data(), header + kNonceOffset, nonce.size());
    const auto index_size = get_le<std::uint32_t>(header + 24);
    const auto asset_count = get_le<std::uint32_t>(header + 28);
    const auto body_size = get_le<std::uint64_t>(header + 32);
    // The file is known to hold a full header by now, so the subtraction cannot wrap. Requiring an
    // exact match catches both a cut-off file and one with extra bytes.
    if (body_size != file_size - kHeaderSize)
        return fail(body_size > file_size - kHeaderSize
                        ? "truncated: the file is shorter than its header says"
                        : "damaged: the file is longer than its header says");
    // The smallest index holds its magic (4), an empty name's length (2) and the checksum (4).
    // This minimum also keeps the later subtractions of 4 and 8 from wrapping.
    if (index_size > body_size || index_size < 4 + 2 + 4) return fail("damaged index: bad size");
    // Bounds the count before memory is reserved for it. An entry takes at least 23 bytes, so an
    // index of 100 bytes can claim no more than 4.
    if (asset_count > index_size / kMinEntrySize) return fail("damaged index: bad asset count");

    std::vector<std::uint8_t> index(index_size);
    if (!read_at(fd, kHeaderSize, index.data(), index.size(), why)) return fail("truncated index: " + why);
    const Key& key = current_key();
    // The index sits at the start of the cipher stream, hence position 0, and is deciphered in
    // place.
    if (!ctr_apply(key, nonce, 0, index.data(), index.data(), index.size())) return fail("cannot decipher");
    const std::uint32_t stored_crc = get_le<std::uint32_t>(index.data() + index.size() - 4);
    // Counter mode turns out bytes under any key without an error, so a wrong key shows only here,
    // as a magic or checksum that does not match.
    if (std::memcmp(index.data(), kIndexMagic, 4) != 0 ||
        stored_crc != Crc32(std::span<const std::uint8_t>(index.data(), index.size() - 4)))
        return fail("cannot decipher the index: a different bundle key, or a damaged file");

    // Leaves out the magic in front and the checksum behind, 4 bytes each.
    Reader reader(index.data() + 4, index.size() - 8);
    std::string name;
    if (!reader.Text(name)) return fail("damaged index: no bundle name");
    const std::uint64_t data_size = body_size - index_size;
    std::vector<AssetEntry> entries;
    entries.reserve(asset_count);
    for (std::uint32_t i = 0; i < asset_count; ++i) {
        AssetEntry entry;
        std::uint8_t kind = 0;
        if (!reader.Number(kind) || !reader.Text(entry.Name) || !reader.Number(entry.Offset) ||
            !reader.Number(entry.Size) || !reader.Number(entry.Crc))
            return fail("damaged index: entry " + std::to_string(i) + " is cut off");
        const auto known = AssetKindFromNumber(kind);
        if (!known) return fail("damaged index: asset '" + entry.Name + "' has an unknown kind");
        entry.Kind = *known;
        if (entry.Name.empty()) return fail("damaged index: an asset without a name");
        // Written as a subtraction because Offset + Size could wrap past 64 bits and look small.
        // With 100 data bytes, offset 90 and size 20, 20 exceeds the remaining 10 and the entry is
        // refused.
        if (entry.Offset > data_size || entry.Size > data_size - entry.Offset)
            return fail("damaged index: asset '" + entry.Name + "' lies outside the file");
        entries.push_back(std::move(entry));
    }
    // Leftover bytes mean that the count in the header and the entries in the index disagree.
    if (reader.Left() != 0) return fail("damaged index: bytes after the last entry");

    auto bundle = std::make_shared<AssetBundle>(Private{}, path, fd, std::move(name), std::move(entries),
                                                kHeaderSize + index_size, index_size, nonce, key);
    // The bundle now owns the descriptor. From here a failing return destroys the bundle, whose
    // destructor closes the file, so the guard must let go or it would be closed twice.
    guard.fd = -1;
    bundle->_by_name.reserve(bundle->_entries.size());
    // The map holds positions in `_entries`, built after the entries were moved into the bundle. A
    // failed emplace means that the kind and name occurred before.
    for (size_t i = 0; i < bundle->_entries.size(); ++i) {
        const AssetEntry& entry = bundle->_entries[i];
        if (!bundle->_by_name.emplace(entry_key(entry.Kind, entry.Name), i).second)
            return fail("damaged index: asset '" + entry.Name + "' is listed twice");
    }
    return bundle;
}

AssetBundle::AssetBundle(Private, std::string path, int fd, std::string name, std::vector<AssetEntry> entries,
                         std::uint64_t data_start, std::uint64_t index_size,
                         std::array<std::uint8_t, 16> nonce, std::array<std::uint8_t, 32> key)
    : _path(std::move(path)),
      _fd(fd),
      _name(std::move(name)),
      _entries(std::move(entries)),
      _data_start(data_start),
      _index_size(index_size),
      _nonce(nonce),
      _key(key) {}

// Only the file needs closing by hand; the cache goes with the members, and assets still held
// elsewhere live on through their shared pointers.
AssetBundle::~AssetBundle() { Unload(false); }

bool AssetBundle::Contains(std::string_view name, AssetKind kind) const {
    return find(name, kind) != nullptr;
}

bool AssetBundle::KeepsAsset(std::string_view name, AssetKind kind) const {
    const AssetEntry* entry = find(name, kind);
    // The same size limit decides in LoadAssetAny whether the cache holds an asset strongly. A
    // true result says how it would be cached, not that it has been loaded.
    return entry && entry->Size <= kKeptAssetBytes;
}

const AssetEntry* AssetBundle::find(std::string_view name, AssetKind kind) const {
    const auto it = _by_name.find(entry_key(kind, name));
    return it == _by_name.end() ? nullptr : &_entries[it->second];
}

const AssetEntry* AssetBundle::readable(std::string_view name, AssetKind kind, std::string& where,
                                        std::string* error) const {
    where = "asset bundle '" + _name + "': " + ToString(kind) + " '" + std::string(name) + "'";
    // The first fault found is the one reported, so a missing asset is called missing even on an
    // unloaded bundle. The size limit leaves room in size_t for the padding LoadAssetAny adds.
    const AssetEntry* entry = find(name, kind);
    std::string_view fault;
    if (!entry)
        fault = " is not in the bundle";
    else if (_fd < 0)
        fault = ": the bundle is unloaded";
    else if (entry->Size > std::numeric_limits<size_t>::max() / 2)
        fault = " is too large";
    if (fault.empty()) return entry;
    set_error(error, where + std::string(fault));
    return nullptr;
}

bool AssetBundle::read_entry(const AssetEntry& entry, std::uint8_t* data, const std::string& where,
                             std::string* error) const {
    const auto size = static_cast<size_t>(entry.Size);
    std::string why;
    // The same asset has two positions: in the file it is counted from `_data_start`, in the
    // cipher stream from the start of the index. With an index of 100 bytes and an offset of 20
    // the stream position is 120, which is block 7 with 8 bytes to skip.
    if (!read_at(_fd, _data_start + entry.Offset, data, size, why))
        return set_error(error, where + ": " + why);
    if (!ctr_apply(_key, _nonce, _index_size + entry.Offset, data, data, size))
        return set_error(error, where + ": cannot decipher");
    // The checksum was taken over the plain bytes, so it can only be compared after deciphering.
    if (Crc32(std::span<const std::uint8_t>(data, size)) != entry.Crc)
        return set_error(error, where + " is damaged");
    return true;
}

// Goes past the cache in both directions: the file is read on every call and nothing is
// remembered. `bytes` holds the asset only when this returns true.
bool AssetBundle::ReadAssetBytes(std::string_view name, AssetKind kind, std::string& bytes,
                                 std::string* error) {
    std::string where;
    const AssetEntry* entry = readable(name, kind, where, error);
    if (!entry) return false;
    bytes.resize(static_cast<size_t>(entry->Size));
    return read_entry(*entry, reinterpret_cast<std::uint8_t*>(bytes.data()), where, error);
}

std::shared_ptr<const void> AssetBundle::LoadAssetAny(std::string_view name, AssetKind kind,
                                                      std::string* error) {
    const std::string key = entry_key(kind, name);
    // Looked up before the file is considered, so a cached asset is still served after
    // Unload(false). Small assets are held strongly; a larger one is found only while someone else
    // still holds it, and is otherwise read again below.
    if (const auto cached = _loaded.find(key); cached != _loaded.end()) {
        if (cached->second.kept) return cached->second.kept;
        if (std::shared_ptr<const void> held = cached->second.held.lock()) return held;
    }
    std::string where;
    const AssetEntry* entry = readable(name, kind, where, error);
    if (!entry) return nullptr;
    // A text asset keeps its bytes as its string. The other kinds only read theirs, so those are read
    // into a buffer that is never filled first (the file's bytes are the first written there), with
    // room after them for a template's parser to read it where it lies.
    std::string text;
    std::unique_ptr<std::uint8_t[]> buffer;
    std::string_view bytes;
    if (kind == AssetKind::Text) {
        text.resize(static_cast<size_t>(entry->Size));
        if (!read_entry(*entry, reinterpret_cast<std::uint8_t*>(text.data()), where, error)) return nullptr;
    } else {
        const auto size = static_cast<size_t>(entry->Size);
        buffer.reset(new std::uint8_t[size + kAssetReadPadding]);
        // Only the padding is cleared; the asset's own bytes are written by the read that follows.
        std::memset(buffer.get() + size, 0, kAssetReadPadding);
        if (!read_entry(*entry, buffer.get(), where, error)) return nullptr;
        bytes = {reinterpret_cast<const char*>(buffer.get()), static_cast<size_t>(entry->Size)};
    }
    std::string why;
    // A template is known by its resource path: the bundle's folder and the asset's name.
    std::string object_name(name);
    // Drops the last three characters of the bundle's name to get the folder: "menu.ab" and
    // "Button" give "menu/Button". A name of three characters or fewer adds no folder.
    if (kind == AssetKind::ObjectTemplate && _name.size() > 3)
        object_name = _name.substr(0, _name.size() - 3) + "/" + object_name;
    std::shared_ptr<const void> asset =
        kind == AssetKind::Text ? ParseAsset(kind, std::move(object_name), std::move(text), &why)
                                : ParseAssetBytes(kind, std::move(object_name), bytes, &why, true);
    if (!asset) {
        set_error(error, "asset bundle '" + _name + "': " + ToString(kind) + " '" + std::string(name) +
                             "' does not read: " + why);
        return nullptr;
    }
    // Replaces an entry whose asset has since been released. A failed read or parse returns
    // earlier and stores nothing, so the next call tries again.
    _loaded.insert_or_assign(key, Loaded{asset, entry->Size <= kKeptAssetBytes ? asset : nullptr});
    return asset;
}

void AssetBundle::Unload(bool unload_all_loaded_objects) {
    if (_fd >= 0) ::close(_fd);
    // Marks the file as closed, which makes a second Unload harmless and makes later reads fail in
    // `readable` with a reason.
    _fd = -1;
    // Drops the bundle's own references only. Assets in use elsewhere stay alive, but asking this
    // bundle for them again will fail.
    if (unload_all_loaded_objects) _loaded.clear();
}

bool AssetBundleWriter::Add(std::string asset_name, AssetKind kind, std::string bytes, std::string* error) {
    if (asset_name.empty()) return set_error(error, "bundle '" + _name + "': an asset needs a name");
    // The index stores a name's length in 16 bits, and Build narrows it without checking again.
    if (asset_name.size() > 0xFFFF)
        return set_error(error, "bundle '" + _name + "': an asset name is too long");
    // Refused here because LoadFromFile rejects a bundle that lists the same kind and name twice.
    // The same name under another kind is accepted.
    for (const Pending& p : _assets)
        if (p.kind == kind && p.name == asset_name)
            return set_error(
                error, "bundle '" + _name + "': " + ToString(kind) + " '" + asset_name + "' is added twice");
    _assets.push_back({std::move(asset_name), kind, std::move(bytes)});
    return true;
}

std::string AssetBundleWriter::Build(std::string_view key_text) const {
    using namespace bundle_format;
    std::string index(kIndexMagic, 4);
    put_u16(index, static_cast<std::uint16_t>(std::min<size_t>(_name.size(), 0xFFFF)));
    index.append(_name, 0, std::min<size_t>(_name.size(), 0xFFFF));
    // Offsets count from the first asset byte, not from the start of the file, so they do not
    // depend on the index's final size. Assets of 10 and 5 bytes get offsets 0 and 10.
    std::uint64_t offset = 0;
    for (const Pending& p : _assets) {
        index.push_back(static_cast<char>(p.kind));
        put_u16(index, static_cast<std::uint16_t>(p.name.size()));
        index += p.name;
        put_u64(index, offset);
        put_u64(index, p.bytes.size());
        put_u32(index, Crc32(p.bytes));
        offset += p.bytes.size();
    }
    // The checksum is computed over the index as it stands before its own 4 bytes are appended.
    put_u32(index, Crc32(index));

    std::string body = index;
    body.reserve(index.size() + offset);
    for (const Pending& p : _assets) body += p.bytes;

    const Key key = derive_key(key_text).value_or(Key{});
    // The nonce depends on everything enciphered with it, so two different bundles never share a
    // counter range, while the same input gives the same file on every build.
    Nonce nonce{};
    {
        std::string mac_input = _name;
        // Marks where the name stops, so that moving characters between name and body cannot
        // produce the same input.
        mac_input.push_back('\0');
        mac_input += body;
        unsigned char mac[EVP_MAX_MD_SIZE];
        unsigned int mac_size = 0;
        HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
             reinterpret_cast<const unsigned char*>(mac_input.data()), mac_input.size(), mac, &mac_size);
        // Takes the first 16 of the 32 bytes. The MAC is made from the plain body, so this has to
        // happen before the body is enciphered in place.
        std::memcpy(nonce.data(), mac, nonce.size());
    }
    auto* raw = reinterpret_cast<std::uint8_t*>(body.data());
    // Index and assets are enciphered as one stream from position 0, which is why an asset's
    // stream position on reading includes the index size.
    if (!ctr_apply(key, nonce, 0, raw, raw, body.size())) return {};

    std::string file(kMagic, 4);
    put_u16(file, kVersion);
    put_u16(file, 0);
    file.append(reinterpret_cast<const char*>(nonce.data()), nonce.size());
    put_u32(file, static_cast<std::uint32_t>(index.size()));
    put_u32(file, static_cast<std::uint32_t>(_assets.size()));
    put_u64(file, body.size());
    // Covers the 40 bytes written so far, the nonce and sizes included. The header itself stays
    // unenciphered, as the reader needs its nonce before it can decipher anything.
    put_u32(file, Crc32(file));
    put_u32(file, 0);
    file += body;
    return file;
}

bool AssetBundleWriter::Write(const std::string& path, std::string_view key, std::string* error) const {
    const std::string file = Build(key);
    // A successful build contains at least a header, so an empty string can only mean that
    // enciphering failed.
    if (file.empty()) return set_error(error, "bundle '" + _name + "': cannot encipher");
    return files::WriteAllText(path, file, error);
}

}  // namespace engine
