#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class ObjectTemplate;
class SpriteAtlas;

namespace detail {
// For tests, which see that both ways of reading an atlas give one answer: the atlas as the general
// JSON parser reads it (the one Parse falls back to), and whether Parse reads the text the fast way.
std::shared_ptr<const SpriteAtlas> ParseSpriteAtlasGenerally(std::string_view json, std::string name,
                                                             std::string* error);
bool IsSpriteAtlasReadDirectly(std::string_view json);
}  // namespace detail

// The kinds of asset the engine loads by name, from bundles and from the built-in resources. The
// numbers are stored in bundle files: never renumber them.
enum class AssetKind : std::uint8_t {
    Text = 1,
    ObjectTemplate = 2,
    SpriteAtlas = 3,
    AudioClip = 4,
    Font = 5,
    Material = 6,
    Data = 7,
};
std::string ToString(AssetKind kind);
// The kind a stored number stands for; nullopt for a number no kind has.
std::optional<AssetKind> AssetKindFromNumber(std::uint8_t number);

// The source-file endings of each kind, with their dot, in the order a loader tries them.
std::span<const std::string_view> AssetExtensions(AssetKind kind);
// The kind whose source files end with `extension` (with its dot, compared without case).
std::optional<AssetKind> AssetKindForExtension(std::string_view extension);

// A text asset: the file's bytes as they are (configuration tables, localisation, version files).
class TextAsset {
public:
    TextAsset(std::string name, std::string text) : _name(std::move(name)), _text(std::move(text)) {}
    const std::string& Name() const { return _name; }
    const std::string& Text() const { return _text; }
    std::span<const std::uint8_t> Bytes() const {
        return {reinterpret_cast<const std::uint8_t*>(_text.data()), _text.size()};
    }

private:
    std::string _name;
    std::string _text;
};

// A data asset: a typed settings record of the build, kept as its JSON text. The framework reads it
// into the record type it expects.
class DataAsset {
public:
    DataAsset(std::string name, std::string json) : _name(std::move(name)), _json(std::move(json)) {}
    const std::string& Name() const { return _name; }
    const std::string& Json() const { return _json; }

    // Checks that the text is one JSON object.
    static std::shared_ptr<const DataAsset> Parse(std::string_view json, std::string name,
                                                  std::string* error = nullptr);

private:
    std::string _name;
    std::string _json;
};

// A sprite: a named rectangle of its atlas's texture, with its pivot, all in pixels. Data only:
// nothing is drawn.
struct Sprite {
    std::string Name;
    std::string AtlasName;
    float X = 0.f, Y = 0.f, Width = 0.f, Height = 0.f;
    float PivotX = 0.f, PivotY = 0.f;
};

// A sprite atlas: its sprites by name.
class SpriteAtlas {
public:
    // `json`: {"Sprites": [{"Name": "a", "Rect": [x, y, width, height], "Pivot": [x, y]}, ...]};
    // "Pivot" may be left out (the rectangle's centre). Sizes must not be negative, names must be
    // unique and not empty.
    static std::shared_ptr<const SpriteAtlas> Parse(std::string_view json, std::string name,
                                                    std::string* error = nullptr);

    const std::string& Name() const { return _name; }
    // The sprite of that name, or null.
    std::shared_ptr<const Sprite> GetSprite(std::string_view name) const;
    int SpriteCount() const { return static_cast<int>(_sprites.size()); }
    // In the order the atlas lists them.
    std::vector<std::string> SpriteNames() const;

private:
    friend std::shared_ptr<const SpriteAtlas> detail::ParseSpriteAtlasGenerally(std::string_view, std::string,
                                                                                std::string*);
    friend bool detail::IsSpriteAtlasReadDirectly(std::string_view json);
    explicit SpriteAtlas(std::string name) : _name(std::move(name)) {}
    // Fills an empty atlas from a text in the documented form; false for any other text.
    static bool read_direct(std::string_view json, SpriteAtlas& atlas);
    // Adds a sprite made in its final place; false (nothing added) when its name is listed already.
    bool add(std::shared_ptr<const Sprite> sprite);
    std::string _name;
    std::vector<std::shared_ptr<const Sprite>> _sprites;
    // Keyed by views of the sprites' own names, which stay where they are while the atlas holds the
    // sprites: a look-up by a view then makes no text, and a sprite's name is not stored twice.
    std::unordered_map<std::string_view, size_t> _by_name;
};

// An audio clip's facts: headless, nothing is heard, but a one-shot player needs the clip's length.
class AudioClip {
public:
    // `json`: {"Length": seconds} with a length of 0 or more; "Frequency" (Hz) and "Channels" may follow.
    static std::shared_ptr<const AudioClip> Parse(std::string_view json, std::string name,
                                                  std::string* error = nullptr);
    AudioClip(std::string name, float length, int frequency = 44100, int channels = 2)
        : _name(std::move(name)), _length(length), _frequency(frequency), _channels(channels) {}

    const std::string& Name() const { return _name; }
    float Length() const { return _length; }  // seconds
    int Frequency() const { return _frequency; }
    int Channels() const { return _channels; }

private:
    std::string _name;
    float _length;
    int _frequency;
    int _channels;
};

// A font asset, known by its name: the rich-text labels switch fonts by language.
class Font {
public:
    explicit Font(std::string name) : _name(std::move(name)) {}
    const std::string& Name() const { return _name; }

private:
    std::string _name;
};

// A material, known by its name: the rich-text labels pair one with each font.
class Material {
public:
    explicit Material(std::string name) : _name(std::move(name)) {}
    const std::string& Name() const { return _name; }

private:
    std::string _name;
};

// The kind of each loadable type, for the typed loaders.
template <class T>
struct AssetKindOf;
template <>
struct AssetKindOf<TextAsset> {
    static constexpr AssetKind value = AssetKind::Text;
};
template <>
struct AssetKindOf<ObjectTemplate> {
    static constexpr AssetKind value = AssetKind::ObjectTemplate;
};
template <>
struct AssetKindOf<SpriteAtlas> {
    static constexpr AssetKind value = AssetKind::SpriteAtlas;
};
template <>
struct AssetKindOf<AudioClip> {
    static constexpr AssetKind value = AssetKind::AudioClip;
};
template <>
struct AssetKindOf<Font> {
    static constexpr AssetKind value = AssetKind::Font;
};
template <>
struct AssetKindOf<Material> {
    static constexpr AssetKind value = AssetKind::Material;
};
template <>
struct AssetKindOf<DataAsset> {
    static constexpr AssetKind value = AssetKind::Data;
};

// Turns an asset's stored bytes into the object of its kind; null with `error` set when they do not
// read as that kind. The result is a TextAsset, ObjectTemplate, SpriteAtlas, AudioClip, Font,
// Material or DataAsset, by `kind`.
std::shared_ptr<const void> ParseAsset(AssetKind kind, std::string name, std::string bytes,
                                       std::string* error);
// The same from bytes held elsewhere: the kinds that only read their bytes take them in place, and a
// text asset copies them. With `padded`, the bytes are followed by kAssetReadPadding readable bytes,
// and a template is read where it lies.
inline constexpr std::size_t kAssetReadPadding = 64;
std::shared_ptr<const void> ParseAssetBytes(AssetKind kind, std::string name, std::string_view bytes,
                                            std::string* error, bool padded = false);

}  // namespace engine
