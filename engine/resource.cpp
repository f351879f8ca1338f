/*
 * Turns the stored bytes of an asset into an immutable shared object of its kind, and maps kinds
 * to and from stored numbers and file endings. ParseAsset and ParseAssetBytes pick the parser by
 * kind. Data assets and atlases first try a fast JSON reader that builds no document; when it
 * declines, the text is read again from the start by the general parser, which alone decides on
 * refusal and words the error. Failure is a null result, with a message if the caller passed a
 * string for it. On success that string is left as it was, so callers must test the pointer and
 * not the text.
 */
#include "engine/resource.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/json_direct.h"
#include "engine/object_template.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Endings in these lists must be lower case: AssetKindForExtension lowers the text it is given,
// not these. An ending put in two lists would go to whichever kind comes first in kAllKinds.
constexpr std::string_view kTextExtensions[] = {".txt", ".json", ".xml", ".bytes"};
constexpr std::string_view kTemplateExtensions[] = {".prefab"};
constexpr std::string_view kAtlasExtensions[] = {".spriteatlas"};
constexpr std::string_view kClipExtensions[] = {".audioclip"};
constexpr std::string_view kFontExtensions[] = {".font"};
constexpr std::string_view kMaterialExtensions[] = {".mat"};
constexpr std::string_view kDataExtensions[] = {".asset"};

// Kept by hand beside the enumeration. A kind left out here would still have its name and endings,
// but AssetKindFromNumber and AssetKindForExtension would not find it.
constexpr std::array kAllKinds = {AssetKind::Text,      AssetKind::ObjectTemplate, AssetKind::SpriteAtlas,
                                  AssetKind::AudioClip, AssetKind::Font,           AssetKind::Material,
                                  AssetKind::Data};

// Lets a parser report and return in one statement. The template argument only gives the null
// pointer the caller's return type; `error` may be null, and the message is then dropped.
template <class T>
std::shared_ptr<const T> fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return nullptr;
}

// Atlases, clips and data assets are a few levels deep. A deeper text is refused while it is read:
// built in memory, a value nested thousands deep would exhaust the stack when it is copied.
constexpr int kMaxJsonDepth = 128;

// The JSON object of an asset's text, or a null value with `error` set.
std::optional<Json> parse_object(std::string_view text, const std::string& what, std::string* error) {
    bool too_deep = false;
    Json json = Json::parse(
        text,
        [&too_deep](int depth, Json::parse_event_t, const Json&) {
            // Once set, the flag stays set, so the callback refuses whatever follows and the rest
            // of the text adds nothing to the document.
            if (depth > kMaxJsonDepth) too_deep = true;
            return !too_deep;
        },
        /*allow_exceptions=*/false);
    // Tested before the other two: a document emptied by the callback would otherwise be reported
    // with one of their messages, which would hide the real reason.
    if (too_deep) {
        if (error) *error = what + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return std::nullopt;
    }
    // With exceptions turned off, a syntax error comes back as a discarded value instead of being
    // thrown.
    if (json.is_discarded()) {
        if (error) *error = what + ": not JSON";
        return std::nullopt;
    }
    // A list, a number or a bare null is valid JSON too, but the callers look up members by name
    // and so need an object.
    if (!json.is_object()) {
        if (error) *error = what + ": not a JSON object";
        return std::nullopt;
    }
    return json;
}

// A finite number member, or nullopt (also when present with another type).
std::optional<float> number_at(const Json& array, size_t index) {
    // The order matters: the type and the bound are checked before indexing, because indexing a
    // const list does not check its bound. A missing member handed in as a null value ends here as
    // well.
    if (!array.is_array() || index >= array.size() || !array[index].is_number()) return std::nullopt;
    const double value = array[index].get<double>();
    if (!std::isfinite(value)) return std::nullopt;
    return static_cast<float>(value);
}

}  // namespace

std::string ToString(AssetKind kind) {
    switch (kind) {
        case AssetKind::Text:
            return "Text";
        case AssetKind::ObjectTemplate:
            return "ObjectTemplate";
        case AssetKind::SpriteAtlas:
            return "SpriteAtlas";
        case AssetKind::AudioClip:
            return "AudioClip";
        case AssetKind::Font:
            return "Font";
        case AssetKind::Material:
            return "Material";
        case AssetKind::Data:
            return "Data";
    }
    // Reached only by a value cast from a number that no kind has.
    return "Unknown";
}

// Compares with the known kinds instead of casting, so a number from a damaged file never becomes
// an enumerator that does not exist: 3 gives SpriteAtlas, 0 and 8 give nullopt.
std::optional<AssetKind> AssetKindFromNumber(std::uint8_t number) {
    for (AssetKind kind : kAllKinds)
        if (static_cast<std::uint8_t>(kind) == number) return kind;
    return std::nullopt;
}

// The spans view constant arrays that live as long as the program, so callers may keep them. A
// value outside the enumeration gets an empty span.
std::span<const std::string_view> AssetExtensions(AssetKind kind) {
    switch (kind) {
        case AssetKind::Text:
            return kTextExtensions;
        case AssetKind::ObjectTemplate:
            return kTemplateExtensions;
        case AssetKind::SpriteAtlas:
            return kAtlasExtensions;
        case AssetKind::AudioClip:
            return kClipExtensions;
        case AssetKind::Font:
            return kFontExtensions;
        case AssetKind::Material:
            return kMaterialExtensions;
        case AssetKind::Data:
            return kDataExtensions;
    }
    return {};
}

// The dot is part of the comparison: ".JSON" is lowered to ".json" and gives Text, while "json"
// matches nothing.
std::optional<AssetKind> AssetKindForExtension(std::string_view extension) {
    std::string lowered(extension);
    // The parameter is an unsigned char because tolower is undefined for negative values, which a
    // plain char above 127 can be.
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (AssetKind kind : kAllKinds)
        for (std::string_view known : AssetExtensions(kind))
            if (known == lowered) return kind;
    return std::nullopt;
}

namespace {

// Whether the text is one JSON object nested no deeper than the limit, told by the fast reader without
// a document built: true only where it can vouch for it. Everything else (a broken text, one nested
// near the limit) is left to parse_object, whose answer and error text stand.
bool surely_an_object(std::string_view text) {
    JsonDirectText reader;
    JsonDirectValue root;
    return reader.Begin(text, root) && root.GetKind() == JsonDirectValue::Kind::Object &&
           SkipWithin(root, kMaxJsonDepth) && reader.Finish();
}

}  // namespace

std::shared_ptr<const DataAsset> DataAsset::Parse(std::string_view json, std::string name,
                                                  std::string* error) {
    // The general parser runs only when the fast check cannot vouch for the text. Its document is
    // dropped at once, as only the yes or no is wanted; the asset keeps the text itself,
    // unchanged.
    if (!surely_an_object(json) && !parse_object(json, "data asset '" + name + "'", error)) return nullptr;
    return std::make_shared<const DataAsset>(std::move(name), std::string(json));
}

namespace {

// `count` numbers of a list of exactly so many, each as the general reader's number_at gives it.
bool read_numbers_direct(JsonDirectValue& list, float* out, std::size_t count) {
    if (!list.BeginArray()) return false;
    JsonDirectValue element;
    std::size_t read = 0;
    for (; list.NextElement(element); ++read) {
        double value = 0.0;
        // The count is checked before the write, so a list that is too long never writes past
        // `out`: with a count of 4, the fifth element arrives when `read` is 4 and is refused.
        if (read == count || !element.ReadDouble(value) || !std::isfinite(value)) return false;
        out[read] = static_cast<float>(value);
    }
    // The loop also ends on a fault in the text, so the end of the list counts only without one. A
    // list that is too short fails on the count.
    return !list.Failed() && read == count;
}

// One sprite entry in the documented form: its members each once, nothing else.
bool read_sprite_direct(JsonDirectValue& entry, Sprite& sprite) {
    // Prepared once: a name prepared per member would be checked for quotes every time.
    static const JsonMemberName kName("Name"), kRect("Rect"), kPivot("Pivot");
    if (!entry.BeginObject()) return false;
    bool named = false, has_rect = false, has_pivot = false;
    float rect[4] = {}, pivot[2] = {};
    std::string_view key;
    JsonDirectValue value;
    // The third argument is a guess at the next member, in the order Name, Rect, Pivot. The key is
    // still compared below, so members in another order are handled by the same branches.
    while (entry.NextMember(key, value, named ? (has_rect ? kPivot : kRect) : kName)) {
        if (key == "Name" && !named) {
            std::string_view text;
            if (!value.ReadString(text) || text.empty()) return false;
            // Copies the text into the sprite, which has to own its name: the atlas's index later
            // holds a view of it.
            sprite.Name.assign(text);
            named = true;
        } else if (key == "Rect" && !has_rect) {
            if (!read_numbers_direct(value, rect, 4)) return false;
            has_rect = true;
        } else if (key == "Pivot" && !has_pivot) {
            if (!read_numbers_direct(value, pivot, 2)) return false;
            has_pivot = true;
        } else {
            return false;  // another member, or one met twice: the general reader decides
        }
    }
    // A missing name or rectangle and a negative size are only declined here; the general reader
    // meets them again and words the message.
    if (entry.Failed() || !named || !has_rect || rect[2] < 0.f || rect[3] < 0.f) return false;
    sprite.X = rect[0];
    sprite.Y = rect[1];
    sprite.Width = rect[2];
    sprite.Height = rect[3];
    // The pivot is measured from the rectangle's own corner, not the atlas's. Without a "Pivot", a
    // Rect of [10, 20, 64, 32] gives (32, 16). The general reader must keep the same default, or
    // the two ways would give different atlases.
    sprite.PivotX = has_pivot ? pivot[0] : rect[2] / 2.f;
    sprite.PivotY = has_pivot ? pivot[1] : rect[3] / 2.f;
    return true;
}

}  // namespace

// Atlases are read at start-up, before their first sprite is shown: an atlas in the documented form is
// read in one pass of the fast parser; anything else (a fault, an extra member, a name met twice) is
// left to the general reader, whose answer and error text stand.
bool SpriteAtlas::read_direct(std::string_view json, SpriteAtlas& atlas) {
    // On false the atlas may already hold the sprites read before the fault, so callers must throw
    // it away and not go on with it.
    static const JsonMemberName kSprites("Sprites");
    JsonDirectText text;
    JsonDirectValue root;
    if (!text.Begin(json, root) || !root.BeginObject()) return false;
    std::string_view key;
    JsonDirectValue sprites;
    bool listed = false;
    while (root.NextMember(key, sprites, kSprites)) {
        if (key != "Sprites" || listed || !sprites.BeginArray()) return false;
        listed = true;
        JsonDirectValue entry;
        while (sprites.NextElement(entry)) {
            // Read where it is kept, rather than read and then moved there.
            auto sprite = std::make_shared<Sprite>();
            if (!read_sprite_direct(entry, *sprite)) return false;
            sprite->AtlasName = atlas._name;
            // A repeated name is declined here, and the general reader then reports it as listed
            // twice.
            if (!atlas.add(std::move(sprite))) return false;
        }
        if (sprites.Failed()) return false;
    }
    // An object without "Sprites" leaves `listed` false and is declined.
    return listed && text.Finish();
}

std::shared_ptr<const SpriteAtlas> SpriteAtlas::Parse(std::string_view json, std::string name,
                                                      std::string* error) {
    {
        // Made with new because the constructor is private and make_shared cannot reach it. The
        // name is copied, since the general reader still needs it if this attempt fails; the inner
        // scope frees a half-filled atlas before that second reading starts.
        std::shared_ptr<SpriteAtlas> atlas(new SpriteAtlas(name));
        if (read_direct(json, *atlas)) return atlas;
    }
    return detail::ParseSpriteAtlasGenerally(json, std::move(name), error);
}

// Runs the whole fast reading into a throwaway atlas, so the answer comes from the very code that
// Parse uses. The atlas's name plays no part in it.
bool detail::IsSpriteAtlasReadDirectly(std::string_view json) {
    SpriteAtlas atlas("");
    return SpriteAtlas::read_direct(json, atlas);
}

// Stops at the first fault and names it. Unlike the fast way it ignores members it does not know,
// both beside "Sprites" and within a sprite. An empty list is valid and gives an atlas without
// sprites.
std::shared_ptr<const SpriteAtlas> detail::ParseSpriteAtlasGenerally(std::string_view json, std::string name,
                                                                     std::string* error) {
    const std::string what = "sprite atlas '" + name + "'";
    std::optional<Json> root = parse_object(json, what, error);
    if (!root) return nullptr;
    const auto sprites = root->find("Sprites");
    if (sprites == root->end() || !sprites->is_array())
        return fail<SpriteAtlas>(error, what + ": \"Sprites\" is not a list");

    std::shared_ptr<SpriteAtlas> atlas(new SpriteAtlas(name));
    for (const Json& entry : *sprites) {
        if (!entry.is_object()) return fail<SpriteAtlas>(error, what + ": a sprite is not an object");
        const auto sprite_name = entry.find("Name");
        if (sprite_name == entry.end() || !sprite_name->is_string() ||
            sprite_name->get<std::string>().empty())
            return fail<SpriteAtlas>(error, what + ": a sprite has no name");
        auto made = std::make_shared<Sprite>();
        // Filled through this reference while still mutable; the atlas takes it as a pointer to
        // const.
        Sprite& sprite = *made;
        sprite.Name = sprite_name->get<std::string>();
        sprite.AtlasName = name;
        // A missing "Rect" becomes a null value, which number_at refuses, so it gets the same
        // message as a malformed one.
        const Json rect = entry.value("Rect", Json());
        const auto x = number_at(rect, 0), y = number_at(rect, 1), w = number_at(rect, 2),
                   h = number_at(rect, 3);
        // The size check catches a fifth number, which the four reads would not notice. A width or
        // height of 0 is allowed.
        if (!x || !y || !w || !h || rect.size() != 4 || *w < 0.f || *h < 0.f)
            return fail<SpriteAtlas>(error,
                                     what + ": sprite '" + sprite.Name +
                                         "' needs \"Rect\": [x, y, width, height] with sizes of 0 or more");
        sprite.X = *x;
        sprite.Y = *y;
        sprite.Width = *w;
        sprite.Height = *h;
        sprite.PivotX = *w / 2.f;
        sprite.PivotY = *h / 2.f;
        // A "Pivot" that is present must be valid: a null or a list of three is an error and does
        // not fall back to the centre set above.
        if (const auto pivot = entry.find("Pivot"); pivot != entry.end()) {
            const auto px = number_at(*pivot, 0), py = number_at(*pivot, 1);
            if (!px || !py || pivot->size() != 2)
                return fail<SpriteAtlas>(error, what + ": sprite '" + sprite.Name + "' has a bad \"Pivot\"");
            sprite.PivotX = *px;
            sprite.PivotY = *py;
        }
        // Passes a copy of the pointer, not a move: when add refuses the sprite and drops its own,
        // `made` keeps the sprite alive so the message can still read its name.
        if (!atlas->add(made))
            return fail<SpriteAtlas>(error, what + ": sprite '" + sprite.Name + "' is listed twice");
    }
    return atlas;
}

// The sprite's name must be set before this call, as it becomes the key here. The keys survive
// growth of the list, because only pointers move and the sprites stay put.
bool SpriteAtlas::add(std::shared_ptr<const Sprite> sprite) {
    // The key views the name where the list keeps it.
    _sprites.push_back(std::move(sprite));
    // The map stores positions in the list, so the third sprite gets 2. A name already present
    // leaves the map unchanged, and removing the entry just pushed puts the atlas back as it was.
    if (_by_name.emplace(_sprites.back()->Name, _sprites.size() - 1).second) return true;
    _sprites.pop_back();
    return false;
}

// The match is exact, including case. The result shares ownership, so a caller may keep a sprite
// after the atlas is gone.
std::shared_ptr<const Sprite> SpriteAtlas::GetSprite(std::string_view name) const {
    const auto it = _by_name.find(name);
    return it == _by_name.end() ? nullptr : _sprites[it->second];
}

std::vector<std::string> SpriteAtlas::SpriteNames() const {
    std::vector<std::string> names;
    names.reserve(_sprites.size());
    for (const auto& sprite : _sprites) names.push_back(sprite->Name);
    return names;
}

// Only "Length" is required. "Frequency" and "Channels" may be left out, but when present with a
// wrong type or a value of 0 or less they fail the clip and are not replaced by the defaults.
std::shared_ptr<const AudioClip> AudioClip::Parse(std::string_view json, std::string name,
                                                  std::string* error) {
    const std::string what = "audio clip '" + name + "'";
    std::optional<Json> root = parse_object(json, what, error);
    if (!root) return nullptr;
    const auto length = root->find("Length");
    if (length == root->end() || !length->is_number() || !std::isfinite(length->get<double>()) ||
        length->get<double>() < 0.0)
        return fail<AudioClip>(error, what + ": \"Length\" must be a number of seconds, 0 or more");
    // The same defaults as the constructor's in the header; change both together.
    int frequency = 44100, channels = 2;
    if (const auto f = root->find("Frequency"); f != root->end()) {
        // Tests the stored JSON type, so 44100.0 is refused although its value is whole.
        if (!f->is_number_integer() || f->get<int>() <= 0)
            return fail<AudioClip>(error, what + ": \"Frequency\" must be a positive whole number");
        frequency = f->get<int>();
    }
    if (const auto c = root->find("Channels"); c != root->end()) {
        if (!c->is_number_integer() || c->get<int>() <= 0)
            return fail<AudioClip>(error, what + ": \"Channels\" must be a positive whole number");
        channels = c->get<int>();
    }
    return std::make_shared<const AudioClip>(std::move(name), length->get<float>(), frequency, channels);
}

std::shared_ptr<const void> ParseAsset(AssetKind kind, std::string name, std::string bytes,
                                       std::string* error) {
    // A text asset takes over the string without copying its bytes, which is why this kind is
    // handled before the view-based call.
    if (kind == AssetKind::Text) return std::make_shared<const TextAsset>(std::move(name), std::move(bytes));
    // Leaves `padded` at false, since a string does not promise readable bytes that far past its
    // end. The parsers see a view of `bytes`, which lives until this call returns.
    return ParseAssetBytes(kind, std::move(name), bytes, error);
}

// A caller that passes `padded` promises only kAssetReadPadding bytes. If the template reader came
// to need more than that, this stops the build instead of letting it read beyond them.
static_assert(kAssetReadPadding >= ObjectTemplate::kReadPadding);

// The result has lost its type, so the caller must cast it to the class that belongs to `kind`. It
// is still destroyed correctly, because a shared_ptr remembers how to delete what it was made
// with.
std::shared_ptr<const void> ParseAssetBytes(AssetKind kind, std::string name, std::string_view bytes,
                                            std::string* error, bool padded) {
    switch (kind) {
        case AssetKind::Text:
            return std::make_shared<const TextAsset>(std::move(name), std::string(bytes));
        case AssetKind::ObjectTemplate:
            return padded ? ObjectTemplate::ParsePadded(bytes, std::move(name), error)
                          : ObjectTemplate::Parse(bytes, std::move(name), error);
        case AssetKind::SpriteAtlas:
            return SpriteAtlas::Parse(bytes, std::move(name), error);
        case AssetKind::AudioClip:
            return AudioClip::Parse(bytes, std::move(name), error);
        case AssetKind::Font:
            // Fonts and materials are known by name alone: their bytes are not looked at, so even
            // empty ones succeed.
            return std::make_shared<const Font>(std::move(name));
        case AssetKind::Material:
            return std::make_shared<const Material>(std::move(name));
        case AssetKind::Data:
            return DataAsset::Parse(bytes, std::move(name), error);
    }
    // The switch has no default, so a value outside the enumeration ends here.
    if (error) *error = "unknown asset kind";
    return nullptr;
}

}  // namespace engine
