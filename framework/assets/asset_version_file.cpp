/*
 * Turns the asset settings file and the bundle version file from JSON text into structs and back.
 * Each Parse first tries a streaming reading that builds no document; if that gives no answer, its
 * partly filled result is dropped and the JSON library reads the whole text again, deciding both
 * the result and the error text. Both paths must know the same members: one added only to the
 * library path would be skipped as unknown by the fast path and silently keep its default. The
 * bundle key comes from the build settings, not from the text, and ToJson does not write it.
 */
#include "framework/assets/asset_version_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/json_direct.h"
#include "engine/log.h"
#include "framework/asset_bundle_key_stretched.h"
#include "framework/asset_version_build_settings.h"
#include "framework/core/environment.h"
#include "platform/format.h"

namespace vexa {

namespace {

using Json = nlohmann::json;

// The settings and version files are a few levels deep; a deeper text (one from the resource server
// included) is refused while it is read, before it is built in memory.
constexpr int kMaxJsonDepth = 64;

Json parse_bounded(std::string_view text) {
    return Json::parse(text.begin(), text.end(), [](int depth, Json::parse_event_t, const Json&) {
        // Throwing from the callback ends the parse at once. ParseFileInFull and ParseDataInFull
        // catch the exception and pass its text on as the error. Returning true keeps the value
        // just read.
        if (depth > kMaxJsonDepth)
            throw std::runtime_error("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        return true;
    });
}

// True when the value is a whole number in the range of T. The JSON conversion would turn 31e9 or -1
// into some other number, and a fraction out of range into undefined behaviour.
template <class T>
bool holds_integer_of(const Json& value) {
    // The unsigned case has to come first, because the library also counts unsigned numbers as
    // integers and reading a very large one as int64 would change its value. For a 32-bit int,
    // 3000000000 is held as unsigned, exceeds 2147483647 and is refused. The std::cmp functions
    // compare by value even when the signedness differs.
    if (value.is_number_unsigned())
        return std::cmp_less_equal(value.get<std::uint64_t>(), std::numeric_limits<T>::max());
    // A number written with a fraction or an exponent, such as 31e9, is stored as floating point
    // and ends here.
    if (!value.is_number_integer()) return false;
    const std::int64_t number = value.get<std::int64_t>();
    return std::cmp_greater_equal(number, std::numeric_limits<T>::min()) &&
           std::cmp_less_equal(number, std::numeric_limits<T>::max());
}

// Reads a member when present and not null; a present member of the wrong type, or an integer member
// that does not hold an integer of its range, throws, and the caller reports the whole file as
// unreadable.
template <class T>
void read(const Json& json, const char* key, T& out) {
    const auto it = json.find(key);
    // The field then keeps the value it had, which for a newly built struct is its default.
    if (it == json.end() || it->is_null()) return;
    // bool counts as an integral type but is no JSON number, so it skips the range check. The
    // conversion below throws by itself for a value that is not a boolean.
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        if (!holds_integer_of<T>(*it))
            throw std::runtime_error(std::string(key) + ": not an integer in its range");
    }
    // For a list or map of records this conversion calls the from_json functions further down,
    // which use read again, so an error deep inside ends the whole parse.
    out = it->get<T>();
}

// The files are read first by the fast reader, without a document built. It answers only where it
// reads what the general reading (the JSON library's, below) reads, value for value, and leaves
// everything else to it, whose answer and error text stand: a broken text, a member of another type
// than its field's, a known member named twice (the library keeps the last), an entry that is no
// object, anything nested near the depth limit.
using engine::JsonDirectValue;
using DirectKind = JsonDirectValue::Kind;

// As `read`: a null member leaves the field as it is.
bool direct(JsonDirectValue& value, std::string& out) {
    if (value.GetKind() == DirectKind::Null) return value.ReadNull();
    std::string_view text;
    if (!value.ReadString(text)) return false;
    // Copies the characters, so the field does not depend on the storage behind the view.
    out.assign(text);
    return true;
}

// The integer template below would match bool too. Overload resolution prefers a plain function to
// an equally good template, so flags are read here.
bool direct(JsonDirectValue& value, bool& out) {
    if (value.GetKind() == DirectKind::Null) return value.ReadNull();
    return value.ReadBool(out);
}

// A whole number written without fraction or exponent, in the range of T: what holds_integer_of takes.
template <class T>
requires std::is_integral_v<T>
bool direct(JsonDirectValue& value, T& out) {
    if (value.GetKind() == DirectKind::Null) return value.ReadNull();
    if constexpr (std::is_signed_v<T>) {
        std::int64_t number = 0;
        // Reads at full width first and narrows only after the range check. With a 32-bit T,
        // 3000000000 fits in number but not in T, so the answer is false and the library path
        // reports the error with the member's name.
        if (!value.ReadInt(number) || !std::in_range<T>(number)) return false;
        out = static_cast<T>(number);
    } else {
        std::uint64_t number = 0;
        if (!value.ReadUInt(number) || !std::in_range<T>(number)) return false;
        out = static_cast<T>(number);
    }
    return true;
}

// The members of an object, each known one (by its place in `names`) handed to `read_member` once;
// unknown ones are checked and passed over, within the `containers` this object and all inside it may
// open one inside another.
template <std::size_t N, class ReadMember>
bool direct_members(JsonDirectValue& object, const std::array<std::string_view, N>& names, int containers,
                    ReadMember&& read_member) {
    // seen keeps one bit for each known name, so no more than 32 names fit.
    static_assert(N <= 32);
    // The budget includes this object, so 1 still allows it to open but leaves nothing for a
    // container inside it.
    if (containers <= 0 || !object.BeginObject()) return false;
    std::uint32_t seen = 0;
    std::string_view name;
    JsonDirectValue value;
    while (object.NextMember(name, value)) {
        const auto known = std::find(names.begin(), names.end(), name);
        if (known == names.end()) {
            // An unknown member still has to be well formed and within the depth left, otherwise
            // the text goes to the general reading.
            if (!engine::SkipWithin(value, containers - 1)) return false;
            continue;
        }
        const auto bit = std::uint32_t{1} << (known - names.begin());
        // The bit is the name's place in the list: the third name has bit 4. A second occurrence
        // gives up, since the first value has already been stored and the library would keep the
        // last.
        if (seen & bit) return false;
        seen |= bit;
        if (!read_member(static_cast<std::size_t>(known - names.begin()), value, containers - 1))
            return false;
    }
    // NextMember returns false at the end of the object and on broken text alike, and Failed tells
    // the two apart.
    return !object.Failed();
}

// A list whose entries are all read by `read_entry`; a null list leaves the field as it is.
template <class T, class ReadEntry>
bool direct_list(JsonDirectValue& list, std::vector<T>& out, ReadEntry&& read_entry) {
    if (list.GetKind() == DirectKind::Null) return list.ReadNull();
    if (!list.BeginArray()) return false;
    // Entries are collected aside and moved into the field only when the whole list has been read,
    // so they replace its old content and are not appended to it.
    std::vector<T> entries;
    JsonDirectValue entry;
    while (list.NextElement(entry)) {
        // emplace_back adds a default entry and hands it over to be filled in place. The reference
        // holds only for this call, because the next emplace_back may move the entries.
        if (!read_entry(entry, entries.emplace_back())) return false;
    }
    if (list.Failed()) return false;
    out = std::move(entries);
    return true;
}

bool direct(JsonDirectValue& json, AssetVersionFile_PlatformConfig& c, int containers) {
    static constexpr std::array<std::string_view, 4> kNames = {"PlatformName", "ResourceUrl", "Version",
                                                               "AssetBundleFlowShellPath"};
    return direct_members(json, kNames, containers, [&](std::size_t known, JsonDirectValue& value, int) {
        // These pointers stand in the same order as kNames, and known indexes both. A name added
        // or moved in one list has to be changed likewise in the other, or a value lands in the
        // wrong field.
        std::string* fields[] = {&c.PlatformName, &c.ResourceUrl, &c.Version, &c.AssetBundleFlowShellPath};
        return direct(value, *fields[known]);
    });
}

bool direct(JsonDirectValue& json, AssetVersionFile_AssetConfigItem& i, int containers) {
    static constexpr std::array<std::string_view, 5> kNames = {"Path", "InPackage", "IsPackAssetBundle",
                                                               "IsPackAllChild", "IsUploadRawResource"};
    return direct_members(json, kNames, containers, [&](std::size_t known, JsonDirectValue& value, int) {
        if (known == 0) return direct(value, i.Path);
        // Path takes place 0, so the flags are shifted by one: IsPackAssetBundle is name 2 and
        // flags[1].
        bool* flags[] = {&i.InPackage, &i.IsPackAssetBundle, &i.IsPackAllChild, &i.IsUploadRawResource};
        return direct(value, *flags[known - 1]);
    });
}

bool direct(JsonDirectValue& json, AssetBundleInfo& info, int containers) {
    static constexpr std::array<std::string_view, 4> kNames = {"Name", "DependencyNameList", "HashValue",
                                                               "Crc"};
    return direct_members(json, kNames, containers, [&](std::size_t known, JsonDirectValue& value, int) {
        // The case numbers are places in kNames, with Crc, the last, as the default.
        switch (known) {
            case 0:
                return direct(value, info.Name);
            case 1:
                // Every name a text: a null among them is refused, as the library refuses it.
                return direct_list(value, info.DependencyNameList,
                                   [](JsonDirectValue& entry, std::string& out) {
                                       std::string_view text;
                                       if (!entry.ReadString(text)) return false;
                                       out.assign(text);
                                       return true;
                                   });
            case 2:
                return direct(value, info.HashValue);
            default:
                return direct(value, info.Crc);
        }
    });
}

// A list of records, each an object (an entry of another kind is left to the general reading).
template <class T>
bool direct_records(JsonDirectValue& list, std::vector<T>& out, int containers) {
    return direct_list(list, out, [containers](JsonDirectValue& entry, T& record) {
        // An entry that is no object, such as 5, has no members for the library to find and
        // becomes a record of defaults there. The fast path leaves that outcome to it.
        return entry.GetKind() == DirectKind::Object && direct(entry, record, containers - 1);
    });
}

std::optional<AssetVersionFile> read_file_direct(std::string_view text) {
    engine::JsonDirectText reader;
    JsonDirectValue root;
    // The root must be an object here too. Any other root goes to ParseFileInFull, which supplies
    // the error text.
    if (!reader.Begin(text, root) || root.GetKind() != DirectKind::Object) return std::nullopt;
    static constexpr std::array<std::string_view, 5> kNames = {
        "LoadFromAssetBundle", "PlatformConfigList", "PlatformIndex", "AssetConfig", "SpriteAtlasConfigPath"};
    AssetVersionFile file;
    // Empties whatever list a new file starts with, so an absent or null list ends up as the
    // single default config added below.
    file.PlatformConfigList.clear();
    // The depth budget falls by one at each level. The root has 64, the PlatformConfigList array
    // 63 and each config in it 62. Items are one level deeper because of the AssetConfig object
    // around them: 63 for that object, 62 for ItemList and 61 for an item.
    const bool read = direct_members(
        root, kNames, kMaxJsonDepth, [&](std::size_t known, JsonDirectValue& value, int containers) {
            switch (known) {
                case 0:
                    return direct(value, file.LoadFromAssetBundle);
                case 1:
                    return direct_records(value, file.PlatformConfigList, containers);
                case 2:
                    return direct(value, file.PlatformIndex);
                case 3: {
                    // Anything but an object holds no item list.
                    if (value.GetKind() != DirectKind::Object) return engine::SkipWithin(value, containers);
                    static constexpr std::array<std::string_view, 1> kConfig = {"ItemList"};
                    return direct_members(value, kConfig, containers,
                                          [&](std::size_t, JsonDirectValue& items, int inside) {
                                              return direct_records(items, file.AssetConfig.ItemList, inside);
                                          });
                }
                default:
                    return direct(value, file.SpriteAtlasConfigPath);
            }
        });
    // Finish has the last word on the text as a whole, so even a root object read without trouble
    // is dropped when it fails.
    if (!read || !reader.Finish()) return std::nullopt;
    if (file.PlatformConfigList.empty()) file.PlatformConfigList.emplace_back();
    return file;
}

std::optional<AssetVersionData> read_data_direct(std::string_view text) {
    engine::JsonDirectText reader;
    JsonDirectValue root;
    if (!reader.Begin(text, root) || root.GetKind() != DirectKind::Object) return std::nullopt;
    static constexpr std::array<std::string_view, 3> kNames = {"Version", "UniqueID", "AssetBundleInfoDict"};
    AssetVersionData data;
    const bool read = direct_members(root, kNames, kMaxJsonDepth,
                                     [&](std::size_t known, JsonDirectValue& value, int containers) {
                                         if (known == 0) return direct(value, data.Version);
                                         if (known == 1) return direct(value, data.UniqueID);
                                         if (value.GetKind() == DirectKind::Null) return value.ReadNull();
                                         if (containers <= 0 || !value.BeginObject()) return false;
                                         // Built aside like the lists in direct_list, so the
                                         // dictionary is replaced only after its last entry has
                                         // been read.
                                         std::map<std::string, AssetBundleInfo> bundles;
                                         std::string_view name;
                                         JsonDirectValue entry;
                                         while (value.NextMember(name, entry)) {
                                             // A bundle named twice, or an entry that is no object, is the
                                             // general reading's.
                                             if (entry.GetKind() != DirectKind::Object) return false;
                                             // The entry is created under its name first and then
                                             // filled in place. added is false for a repeated
                                             // name.
                                             const auto [at, added] = bundles.try_emplace(std::string(name));
                                             if (!added || !direct(entry, at->second, containers - 1))
                                                 return false;
                                         }
                                         if (value.Failed()) return false;
                                         data.AssetBundleInfoDict = std::move(bundles);
                                         return true;
                                     });
    if (!read || !reader.Finish()) return std::nullopt;
    return data;
}

}  // namespace

// The library calls this for each entry of a list, with a newly built config. Absent members keep
// their defaults, and no member is required.
void from_json(const Json& j, AssetVersionFile_PlatformConfig& c) {
    read(j, "PlatformName", c.PlatformName);
    read(j, "ResourceUrl", c.ResourceUrl);
    read(j, "Version", c.Version);
    read(j, "AssetBundleFlowShellPath", c.AssetBundleFlowShellPath);
}
void to_json(Json& j, const AssetVersionFile_PlatformConfig& c) {
    j = Json{{"PlatformName", c.PlatformName},
             {"ResourceUrl", c.ResourceUrl},
             {"Version", c.Version},
             {"AssetBundleFlowShellPath", c.AssetBundleFlowShellPath}};
}
void from_json(const Json& j, AssetVersionFile_AssetConfigItem& i) {
    read(j, "Path", i.Path);
    read(j, "InPackage", i.InPackage);
    read(j, "IsPackAssetBundle", i.IsPackAssetBundle);
    read(j, "IsPackAllChild", i.IsPackAllChild);
    read(j, "IsUploadRawResource", i.IsUploadRawResource);
}
void to_json(Json& j, const AssetVersionFile_AssetConfigItem& i) {
    j = Json{{"Path", i.Path},
             {"InPackage", i.InPackage},
             {"IsPackAssetBundle", i.IsPackAssetBundle},
             {"IsPackAllChild", i.IsPackAllChild},
             {"IsUploadRawResource", i.IsUploadRawResource}};
}
// Name, HashValue and the dependency list must have the right JSON type, and an integer Crc is
// also checked for its range. One bad bundle makes the whole version file unreadable.
void from_json(const Json& j, AssetBundleInfo& info) {
    read(j, "Name", info.Name);
    read(j, "DependencyNameList", info.DependencyNameList);
    read(j, "HashValue", info.HashValue);
    read(j, "Crc", info.Crc);
}
// Writes all four members even when they are empty, under the same names from_json reads, so a
// written bundle reads back with the same values.
void to_json(Json& j, const AssetBundleInfo& info) {
    j = Json{{"Name", info.Name},
             {"DependencyNameList", info.DependencyNameList},
             {"HashValue", info.HashValue},
             {"Crc", info.Crc}};
}

const AssetVersionFile_PlatformConfig& AssetVersionFile::CurrentPlatformConfig() const {
    // Static, so the returned reference stays valid after the call. It serves a struct built in
    // code with an empty list, since both parse paths make sure there is at least one config.
    static const AssetVersionFile_PlatformConfig fallback;
    if (PlatformConfigList.empty()) return fallback;
    // An index outside the list is brought to the nearest end: with three configs, -1 gives the
    // first and 3 gives the last. The negative case must be tested before the cast, which would
    // turn -1 into a huge number and pick the last config.
    if (PlatformIndex < 0) return PlatformConfigList.front();
    if (static_cast<size_t>(PlatformIndex) >= PlatformConfigList.size()) return PlatformConfigList.back();
    return PlatformConfigList[static_cast<size_t>(PlatformIndex)];
}

std::string AssetVersionFile::ResourceUrl() const { return CurrentPlatformConfig().ResourceUrl; }
std::string AssetVersionFile::AssetBundleDownloadUrl() const {
    return ResourceUrl() + "/" + Environment::PlatformName;
}
std::string AssetVersionFile::Version() const { return CurrentPlatformConfig().Version; }
// The version comes from the config picked by PlatformIndex, so a change of index or version also
// changes the file name. Version "12" gives a name ending in ".12".
std::string AssetVersionFile::LocalVersionFileName() const {
    return std::string(Environment::LocalVersionFileName) + "." + Version();
}
std::string AssetVersionFile::RemoteVersionFileName() const {
    return std::string(Environment::RemoteVersionFileName) + "." + Version();
}

std::string AssetVersionFile::BuildBundleKey() { return build_settings::kAssetBundlePW; }

std::array<std::uint8_t, 32> AssetVersionFile::BuildStretchedBundleKey() {
    return build_settings::kAssetBundleKeyStretched;
}

std::optional<AssetVersionFile> AssetVersionFile::Parse(std::string_view text, std::string* error) {
    if (std::optional<AssetVersionFile> file = read_file_direct(text)) {
        // The fast reading does not set the key, so it is added here. ParseFileInFull sets it for
        // itself.
        file->AssetBundlePW = BuildBundleKey();
        return file;
    }
    // error is written only on this path and only on failure. After a success it keeps whatever
    // the caller had in it.
    return asset_version_detail::ParseFileInFull(text, error);
}

std::optional<AssetVersionFile> asset_version_detail::ParseFileInFull(std::string_view text,
                                                                      std::string* error) {
    try {
        const Json j = parse_bounded(text);
        // Without this check a text such as [] would pass as a file of defaults, because the
        // library's find reports nothing found on a value that is no object.
        if (!j.is_object()) throw std::runtime_error("not a JSON object");
        AssetVersionFile file;
        read(j, "LoadFromAssetBundle", file.LoadFromAssetBundle);
        file.PlatformConfigList.clear();
        read(j, "PlatformConfigList", file.PlatformConfigList);
        if (file.PlatformConfigList.empty()) file.PlatformConfigList.emplace_back();
        read(j, "PlatformIndex", file.PlatformIndex);
        // An AssetConfig of another type is passed over without an error, as in the fast reading.
        // An ItemList of the wrong type inside a real object still throws.
        if (const auto config = j.find("AssetConfig"); config != j.end() && config->is_object())
            read(*config, "ItemList", file.AssetConfig.ItemList);
        read(j, "SpriteAtlasConfigPath", file.SpriteAtlasConfigPath);
        file.AssetBundlePW = AssetVersionFile::BuildBundleKey();
        return file;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

std::string AssetVersionFile::ToJson() const {
    Json j;
    j["LoadFromAssetBundle"] = LoadFromAssetBundle;
    // The library converts the list through the to_json function of its entries, found by the
    // entry type.
    j["PlatformConfigList"] = PlatformConfigList;
    j["PlatformIndex"] = PlatformIndex;
    j["AssetConfig"] = Json{{"ItemList", AssetConfig.ItemList}};
    j["SpriteAtlasConfigPath"] = SpriteAtlasConfigPath;
    // Indents by two spaces. The library keeps object members sorted by name, so AssetConfig comes
    // first whatever the order of the assignments above. dump throws if a string is not valid
    // UTF-8.
    return j.dump(2);
}

std::string AssetBundleInfo::ToString() const {
    std::string dependencies;
    for (size_t i = 0; i < DependencyNameList.size(); ++i) {
        // The comma goes before each name but the first, so a and b give "a,b" and an empty list
        // gives an empty text.
        if (i > 0) dependencies += ",";
        dependencies += DependencyNameList[i];
    }
    return platform::Format("name: {0}\nDependencyNameList: {1}\nHashValue: {2}, Crc: {3}", Name,
                            dependencies, HashValue, Crc);
}

const AssetBundleInfo* AssetVersionData::FindAssetBundleInfo(std::string_view name) const {
    // The map is searched by std::string, so the view is copied into one first. The pointer
    // returned leads into the map and holds until that entry is removed or the dictionary is
    // replaced; an unknown name gives nullptr.
    const auto it = AssetBundleInfoDict.find(std::string(name));
    return it == AssetBundleInfoDict.end() ? nullptr : &it->second;
}

void AssetVersionData::PrintDebugVersionInfo() const {
    engine::LogSink& sink = engine::CurrentLogSink();
    // One line a bundle: none is built for a log that drops them.
    if (!sink.Keeps(engine::LogSeverity::Info)) return;
    sink.Write(engine::LogSeverity::Info, "AssetVersionData: Version: " + Version);
    sink.Write(engine::LogSeverity::Info, "AssetVersionData: UniqueID: " + UniqueID);
    // The map is walked in name order, so two logs of the same data list the bundles alike.
    // ToString puts line breaks inside each of these messages.
    for (const auto& [name, info] : AssetBundleInfoDict)
        sink.Write(engine::LogSeverity::Info,
                   platform::Format("AssetVersionData: {0}: {1}", name, info.ToString()));
}

std::optional<AssetVersionData> AssetVersionData::Parse(std::string_view text, std::string* error) {
    // As for the settings file, a fast success returns at once and leaves error untouched.
    if (std::optional<AssetVersionData> data = read_data_direct(text)) return data;
    return asset_version_detail::ParseDataInFull(text, error);
}

std::optional<AssetVersionData> asset_version_detail::ParseDataInFull(std::string_view text,
                                                                      std::string* error) {
    try {
        const Json j = parse_bounded(text);
        // Refuses a root such as [] or 5, which would otherwise come out as version data with
        // nothing in it.
        if (!j.is_object()) throw std::runtime_error("not a JSON object");
        AssetVersionData data;
        read(j, "Version", data.Version);
        read(j, "UniqueID", data.UniqueID);
        // Converts each bundle through from_json above. For a bundle named twice the library's
        // document has already kept the last one.
        read(j, "AssetBundleInfoDict", data.AssetBundleInfoDict);
        return data;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

std::string AssetVersionData::ToJson() const {
    Json j;
    j["Version"] = Version;
    j["UniqueID"] = UniqueID;
    // Each bundle is written under its key in the map, and its Name is written again inside the
    // record. The two are separate values, and reading does not compare them.
    j["AssetBundleInfoDict"] = AssetBundleInfoDict;
    return j.dump(2);
}

}  // namespace vexa
