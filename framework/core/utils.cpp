/*
 * Turns times, type names, values and paths into other forms, and wraps storage, files, cameras,
 * animators and timers of the engine. Failures of storage, file and callback helpers do not leave
 * as exceptions: they are logged, and the caller gets false, an empty text or the default where
 * there is an answer to give. Most functions keep no state and work on their arguments; the rest
 * reach the running engine through Engine::Current(), which must exist by then. Path helpers agree
 * on forward slashes, so paths are normalised before they are compared or cut.
 */
#include "framework/core/utils.h"

#include <fmt/compile.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <exception>

#include "engine/animator.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/file_system.h"
#include "engine/key_value_store.h"
#include "engine/tweens.h"
#include "framework/core/environment.h"
#include "framework/core/logger.h"
#include "framework/core/rijndael_utils.h"
#include "framework/core/time_text_general.h"
#include "platform/clock.h"
#include "platform/format.h"
#include "platform/hash.h"

namespace vexa {

namespace {
// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char may hold.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Returns a view into the caller's text, not a copy, so the result must not outlive that text.
std::string_view trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

void replace_all(std::string& text, std::string_view from, std::string_view to) {
    // An empty search text matches at every position, so the loop would not come to an end.
    if (from.empty()) return;
    // The search goes on behind the inserted text. A replacement that contains the searched text
    // is thus not replaced again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The extension with its dot, as the last dot of the file name starts it (".gitkeep" is one).
std::string extension_of(std::string_view file_name) {
    // For "a.tar.gz" this gives ".gz", and for a name without a dot the empty text.
    const size_t dot = file_name.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(file_name.substr(dot));
}

// Gives the number only if the entire trimmed text is one: "12a", an empty text and a value too
// large for T all give zero. The caller cannot tell these from a real zero.
template <class T>
T parse_number(std::string_view text) {
    text = trim(text);
    // std::from_chars takes no leading plus sign, so it is removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Success alone is not enough, since from_chars stops at the first foreign character and still
    // reports no error. Only an end at the last character proves that everything was read.
    return ec == std::errc() && end == text.data() + text.size() ? value : T{};
}

bool parse_bool(std::string_view text) { return lower(trim(text)) == "true"; }

// Adds a slash only where one is missing, and an empty folder gives the bare name instead of a
// path from the root.
std::string join(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}
}  // namespace

std::uint64_t Utils::CurrentTimestamp() { return platform::UtcNowMs(); }

std::int32_t Utils::CurrentSecondTimestamp() { return platform::UtcNowSeconds(); }

// The timestamp counts milliseconds since 1970 in UTC, and no shift to a local zone is made.
std::string Utils::TimestampToTimeString(std::int64_t timestamp, std::string_view format) {
    return platform::FormatDateTime(platform::CivilFromUnixMs(timestamp), format);
}

// Part seconds are dropped, so 1999 gives one second. Negative times are clamped here, which keeps
// them from the signed form that FormatSecondToTimeString writes for negative seconds.
std::string Utils::FormatMillisecondToTimeString(std::int64_t millisecond, bool full_format) {
    return FormatSecondToTimeString(millisecond < 0 ? 0 : millisecond / 1000, full_format);
}

// Integer division rounds toward zero, so a negative count splits into negative parts: -90061
// gives -1 for days, hours, minutes and seconds alike. As d is then not above zero, such a count
// ends in the clock form without its days.
std::string detail::FormatSecondToTimeStringGenerally(std::int64_t second, bool full_format) {
    const std::int64_t d = second / 86400;
    const std::int64_t h = second / 3600 % 24;
    const std::int64_t m = second / 60 % 60;
    const std::int64_t s = second % 60;
    if (d > 0) {
        if (full_format) return platform::Format("{0}{1} {2:D2}:{3:D2}", d, "d", h, m);
        if (h > 0) return platform::Format("{0}{1} {2}{3}", d, "d", h, "h");
        // Reached only when no whole hour is left. Half an hour or more then counts as one hour,
        // so 88200 seconds give "1d 1h" and 88199 give "1d". With a whole hour present the minutes
        // are simply dropped.
        if (m >= 30) return platform::Format("{0}{1} 1{2}", d, "d", "h");
        return platform::Format("{0}{1}", d, "d");
    }
    return platform::Format("{0:D2}:{1:D2}:{2:D2}", h, m, s);
}

// The lobby's activity entries write their countdowns every second, and reading a pattern for each
// cost ten times the text's own making.
std::string Utils::FormatSecondToTimeString(std::int64_t second, bool full_format) {
    // A negative count takes the general way, whose signs and padding the fixed forms would not copy.
    if (second < 0) [[unlikely]]
        return detail::FormatSecondToTimeStringGenerally(second, full_format);
    // The same split and the same order of cases as in the general version. Both must change
    // together, as the tests compare their texts.
    const std::int64_t d = second / 86400;
    const std::int64_t h = second / 3600 % 24;
    const std::int64_t m = second / 60 % 60;
    const std::int64_t s = second % 60;
    // Written into a buffer of the longest text's size ("<19 digits>d 23:59"), so that no growing
    // buffer is made for it.
    char text[32];
    // format_to returns the position behind the last character it wrote and adds no closing zero.
    // This pointer is therefore what marks the length of the text.
    char* end;
    if (d > 0) {
        if (full_format)
            end = fmt::format_to(text, FMT_COMPILE("{}d {:02}:{:02}"), d, h, m);
        else if (h > 0)
            end = fmt::format_to(text, FMT_COMPILE("{}d {}h"), d, h);
        else if (m >= 30)
            end = fmt::format_to(text, FMT_COMPILE("{}d 1h"), d);
        else
            end = fmt::format_to(text, FMT_COMPILE("{}d"), d);
    } else {
        // There are no whole days here, so the hours lie between 0 and 23 and two digits suffice.
        end = fmt::format_to(text, FMT_COMPILE("{:02}:{:02}:{:02}"), h, m, s);
    }
    return std::string(text, end);
}

std::string Utils::FormatMD5(std::span<const std::uint8_t> data) { return platform::HexLower(data); }

// An empty hash without an error text is the answer for a missing file, which is not logged. Only
// a failure that brings a message reaches the log.
std::string Utils::GetFileMD5(const std::string& file_path) {
    std::string error;
    std::string md5 = platform::Md5FileHex(file_path, &error);
    if (md5.empty() && !error.empty()) Logger::Error("GetFileMD5 error: {0}", error);
    return md5;
}

// Encrypts before touching the store, so a failed encryption leaves the earlier value of the key
// in place.
bool Utils::SafeSetString(std::string_view key, std::string_view value) {
    auto cipher = RijndaelUtils::EncryptToText(value);
    if (!cipher.Ok()) {
        Logger::Error("SetString error: {0}", cipher.error);
        return false;
    }
    engine::Engine::Current().GetKeyValueStore().SetString(key, cipher.value);
    return true;
}

// A missing key is an ordinary case and gives the default silently. A stored value that cannot be
// decrypted gives the default too, but with a log entry, so the two can be told apart there.
std::string Utils::SafeGetString(std::string_view key, std::string_view default_value) {
    const engine::KeyValueStore& store = engine::Engine::Current().GetKeyValueStore();
    if (!store.HasKey(key)) return std::string(default_value);
    auto plain = RijndaelUtils::DecryptFromText(store.GetString(key));
    // The move is written out because the value is a member of a local object, which a plain
    // return would copy.
    if (plain.Ok()) return std::move(plain.value);
    Logger::Error("GetString error: {0}", plain.error);
    return std::string(default_value);
}

// Keeps a failing action from unwinding its caller. An empty function is skipped first, since
// calling it would itself throw and be logged as an error.
void Utils::SafeCall(const std::function<void()>& action) {
    if (!action) return;
    try {
        action();
    } catch (const std::exception& e) {
        Logger::Error("SafeCall exception: {0}", e.what());
    } catch (...) {
        Logger::Error("SafeCall exception: unknown");
    }
}

// Removes the mark wherever it stands and as often as it occurs, so a copy of a copy gets back its
// plain name.
std::string Utils::RemoveClone(std::string_view name) {
    std::string out(name);
    replace_all(out, "(Clone)", "");
    return out;
}

// Reads the world position first to carry its z over. Writing x and y as a local position would
// shift the node by its parent's place.
void Utils::SetPosition(engine::Object& node, float x, float y) {
    engine::Transform& transform = node.GetTransform();
    const engine::Vector3 at = transform.Position();
    transform.SetPosition({x, y, at.z});
}

// Goes from the source camera's world to the screen and from there to the target camera's world. A
// null camera means that its side already is in screen coordinates, so one of the two steps falls
// away, or both.
engine::Vector3 Utils::ConvertPosition(engine::Vector3 position, const engine::Camera* source_camera,
                                       const engine::Camera* target_camera) {
    const engine::Vector3 screen = source_camera ? source_camera->WorldToScreen(position) : position;
    return target_camera ? target_camera->ScreenToWorld(screen) : screen;
}

bool Utils::AnimationExist(const engine::Animator* animation, std::string_view animation_name) {
    if (!animation) return false;
    // Kept in a local so that the begin and end below belong to the same list.
    const std::vector<engine::AnimationClipData> clips = animation->Clips();
    return std::any_of(clips.begin(), clips.end(),
                       [&](const engine::AnimationClipData& clip) { return clip.name == animation_name; });
}

// The existence check runs first and is false for a null animator, which is what makes the call
// through the pointer valid.
bool Utils::PlayAnimation(engine::Animator* animation, std::string_view animation_name) {
    // A clip is played by its name, which is the name of the state that holds it.
    return AnimationExist(animation, animation_name) && animation->Play(animation_name);
}

// The callback is wrapped so that its exceptions end in the log and not in the code that advances
// the tweens, where they would keep other timers from running.
engine::TweenHandle Utils::DelayedCall(float delay_time, std::function<void()> callback,
                                       bool ignore_time_scale) {
    // The callback is moved into the wrapper and lives as long as the timer does. Whatever it
    // captures by reference must last as long.
    auto guarded = [callback = std::move(callback)] {
        if (!callback) return;
        try {
            callback();
        } catch (const std::exception& e) {
            Logger::Error("DelayedCall exception: {0}", e.what());
        } catch (...) {
            Logger::Error("DelayedCall exception: {0}", "unknown");
        }
    };
    engine::TweenHandle timer = engine::Tweens::DelayedCall(delay_time, std::move(guarded));
    // The handle can be empty, so it is tested before use. The flag is set right after creation,
    // before time has moved, so the entire delay runs on the chosen clock.
    if (timer) timer->SetUnscaled(ignore_time_scale);
    return timer;
}

std::string Utils::NormalizePath(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Makes the folder that holds the path, not the path itself: for "copy/of/line.txt" it makes
// "copy/of". To have a folder made, its path must end in a slash.
bool Utils::MakeSureDirectoryExist(const std::string& path) {
    const std::string normal = NormalizePath(path);
    const size_t slash = normal.rfind('/');
    // A bare name or an entry directly below the root has no folder that would need making.
    if (slash == std::string::npos || slash == 0) return true;
    const std::string folder = normal.substr(0, slash);
    return engine::files::DirectoryExists(folder) || engine::files::CreateDirectories(folder);
}

// Takes the path as the folder itself, unlike MakeSureDirectoryExist. The folder is deleted with
// its content and made anew, and one that did not exist is created.
bool Utils::MakeSureDirectoryEmpty(const std::string& path) {
    if (engine::files::DirectoryExists(path)) engine::files::DeleteDirectoryRecursive(path);
    return engine::files::CreateDirectories(path);
}

// The target folder is made first, and an existing target file is replaced.
bool Utils::CopyFile(const std::string& path_src, const std::string& path_dst) {
    MakeSureDirectoryExist(path_dst);
    std::string error;
    if (engine::files::Copy(path_src, path_dst, &error)) return true;
    Logger::Error("CopyFile error: {0}", error);
    return false;
}

bool Utils::SaveFile(const std::string& full_file_path, std::string_view content, bool single_line) {
    MakeSureDirectoryExist(full_file_path);
    std::string text(content);
    // Adds exactly one newline, so "abc" is written as 4 bytes. The content itself is not searched
    // for line breaks.
    if (single_line) text += '\n';
    std::string error;
    if (engine::files::WriteAllText(full_file_path, text, &error)) return true;
    Logger::Error("SaveFile error: {0}", error);
    return false;
}

bool Utils::IsDiskFull(const std::error_code& e) {
    if (!e) return false;
    // Comparing with an errc goes through the category's mapping, so this matches the condition
    // and not one raw number.
    if (e == std::errc::no_space_on_device) return true;
#ifdef EDQUOT
    // A used-up disk quota is treated as a full disk. Its raw number has this meaning only in the
    // two standard categories, so the category is checked first.
    if (e.category() == std::generic_category() || e.category() == std::system_category())
        if (e.value() == EDQUOT) return true;
#endif
    // The two result codes of a full disk as other platforms report them.
    const auto raw = static_cast<std::uint32_t>(e.value());
    // Both codes have their top bit set and are negative as a plain int, which is why they are
    // compared as unsigned values.
    return raw == 0x80070070u || raw == 0x80070027u;
}

// Lists the files of the folder itself before going into its subfolders, so the order is depth
// first with a folder's own files in front. The names found are joined to the given path, which
// makes the results relative or absolute just as that path was.
std::vector<std::string> Utils::GetFileList(const std::string& path,
                                            const std::map<std::string, bool>* except_extension_dict,
                                            bool include_sub_dir) {
    std::vector<std::string> out;
    for (const std::string& name : engine::files::ListFiles(path)) {
        if (except_extension_dict) {
            const auto it = except_extension_dict->find(extension_of(name));
            // An entry of false keeps the extension in the list, the same as having no entry.
            if (it != except_extension_dict->end() && it->second) continue;
        }
        out.push_back(join(path, name));
    }
    if (include_sub_dir)
        for (const std::string& dir : engine::files::ListDirectories(path)) {
            std::vector<std::string> below = GetFileList(join(path, dir), except_extension_dict, true);
            out.insert(out.end(), below.begin(), below.end());
        }
    return out;
}

std::vector<std::string> Utils::GetDirectoryList(const std::string& path, bool include_sub_dir) {
    std::vector<std::string> out;
    for (const std::string& dir : engine::files::ListDirectories(path)) {
        out.push_back(join(path, dir));
        if (!include_sub_dir) continue;
        // The last element is still the folder just added, because what lies below it is appended
        // only afterwards. Appending first would make the search go on in the wrong place.
        std::vector<std::string> below = GetDirectoryList(out.back(), true);
        out.insert(out.end(), below.begin(), below.end());
    }
    return out;
}

std::string Utils::GetEditorExtraResourcesPath(std::string_view path) {
    return platform::Format("Assets/{0}/{1}", Environment::ExtraResourcesPath, path);
}

std::string Utils::GetRawResourcesPath(std::string_view path) {
    return platform::Format("Assets/{0}/{1}", Environment::RawResourcesPath, path);
}

// Replaces the folder name at every place where it occurs in the path, not only behind "Assets/".
std::string Utils::ConvertRawPathToExtraPath(std::string path) {
    replace_all(path, Environment::RawResourcesPath, Environment::ExtraResourcesPath);
    return path;
}

std::vector<std::string> Utils::GetExtraResourcesList(std::string_view relative_path, bool include_sub_dir) {
    // Built once, on the first call, and shared by later ones. The names that start with a dot
    // work as extensions because the extension begins at the last dot, which is their first
    // character.
    static const std::map<std::string, bool> except = {
        {".meta", true}, {".DS_Store", true}, {".gitkeep", true}};
    return GetFileList(GetEditorExtraResourcesPath(relative_path), &except, include_sub_dir);
}

// Both the path and the data path are normalised, since a difference in slashes alone would keep
// them from matching. With a data path of "/app", "/app\Scenes/a.txt" becomes
// "Assets/Scenes/a.txt".
std::string Utils::GetRelativePath(std::string full_path) {
    full_path = NormalizePath(std::move(full_path));
    replace_all(full_path, NormalizePath(engine::Engine::Current().GetApplication().data_path), "Assets");
    return full_path;
}

std::string Utils::GetRelativeExtraResourcesPath(std::string full_path) {
    full_path = NormalizePath(std::move(full_path));
    // The closing slash belongs to the root, so that the result starts with a name and not with a
    // slash. A path that lies elsewhere comes back merely normalised.
    const std::string root =
        platform::Format("{0}/{1}/", NormalizePath(engine::Engine::Current().GetApplication().data_path),
                         Environment::ExtraResourcesPath);
    replace_all(full_path, root, "");
    return full_path;
}

// Gives the text between the tags, or in reverse the text around them. In both cases one character
// next to a tag is dropped as well: the one before the end tag, or in reverse the one before the
// start tag.
std::string Utils::FilterContent(std::string_view src_content, std::string_view start_tag,
                                 std::string_view end_tag, bool reverse) {
    const size_t a = src_content.find(start_tag);
    if (a == std::string_view::npos) {
        Logger::Error("FilterContent error: not found start_tag [{0}]", start_tag);
        return {};
    }
    // Searches from the beginning and not from behind the start tag, so b may be smaller than a.
    const size_t b = src_content.find(end_tag);
    if (b == std::string_view::npos) {
        Logger::Error("FilterContent error: not found end_tag [{0}]", end_tag);
        return {};
    }
    if (!reverse) {
        const size_t from = a + start_tag.size();
        // An end tag that comes before the start tag's end leaves nothing between them.
        if (b <= from) return {};
        // The check above ensures that b is larger than from, so the unsigned length cannot wrap.
        // For "[A]xyz[/A]" it is 6 - 3 - 1 = 2, and a single character between the tags gives the
        // empty text.
        return std::string(src_content.substr(from, b - from - 1));
    }
    // With the tag at the very start there is no character to drop, and a - 1 would wrap to a huge
    // length that keeps the whole text.
    std::string out(src_content.substr(0, a == 0 ? 0 : a - 1));
    out += src_content.substr(b + end_tag.size());
    return out;
}

// Despite its name, object_prefix goes in front only for lists and dictionaries, as in
// "VoList<int>". For other objects it is appended, as in "RewardVo".
std::string Utils::ConvertType(std::string_view src_type, bool& is_object, std::string_view object_prefix) {
    // The lowered copy serves for comparing. Inner types are cut from src_type, so class names
    // keep their capitals.
    const std::string type = lower(src_type);
    // "list<>" has 6 characters, so more than 6 means that something stands between the brackets.
    // An empty pair falls through and is handled like a class name.
    if (type.size() > 6 && type.starts_with("list<") && type.ends_with(">")) {
        is_object = true;
        return platform::Format("{0}List<{1}>", object_prefix, src_type.substr(5, src_type.size() - 6));
    }
    if (type.size() > 12 && type.starts_with("dictionary<") && type.ends_with(">")) {
        is_object = true;
        const std::string_view inner = src_type.substr(11, src_type.size() - 12);
        std::vector<std::string> parts;
        for (size_t start = 0;;) {
            const size_t comma = inner.find(',', start);
            bool part_is_object = false;
            // The parts are converted by this same function, and their own object flag is not
            // passed on. Without a further comma the length comes out very large, and substr cuts
            // it at the end of the text.
            parts.push_back(
                ConvertType(trim(inner.substr(start, comma - start)), part_is_object, object_prefix));
            // Stops after the second part, so text behind a second comma is ignored.
            if (comma == std::string_view::npos || parts.size() == 2) break;
            start = comma + 1;
        }
        if (parts.size() == 1) return platform::Format("{0}Dictionary<{1}>", object_prefix, parts[0]);
        return platform::Format("{0}Dictionary<{1}, {2}>", object_prefix, parts[0], parts[1]);
    }
    static constexpr std::string_view primitives[] = {"bool",  "int",   "uint",   "long",
                                                      "ulong", "float", "double", "string"};
    for (std::string_view p : primitives)
        if (type == p) {
            is_object = false;
            return type;
        }
    is_object = true;
    return platform::Format("{0}{1}", src_type, object_prefix);
}

// The std::any holds exactly the type named, so callers must cast to that one. Unlike in
// ConvertType, the type name is compared as written: "Int" is not "int" here.
std::any Utils::ConvertValue(std::string_view type, std::string_view value) {
    if (type.size() > 6 && type.starts_with("list<") && type.ends_with(">")) {
        const std::string_view inner = type.substr(5, type.size() - 6);
        std::vector<std::any> list;
        for (size_t start = 0; start <= value.size();) {
            const size_t hash = value.find('#', start);
            const std::string_view piece =
                value.substr(start, hash == std::string_view::npos ? hash : hash - start);
            // Empty pieces are left out, so an empty value gives an empty list. Pieces that cannot
            // be read are kept as the zero of their type, so positions in the list do not shift
            // because of them.
            if (!piece.empty()) list.push_back(ConvertValue(inner, piece));
            if (hash == std::string_view::npos) break;
            // After a closing '#' the start equals the size, which substr still allows. It gives
            // one empty piece, and the loop then ends.
            start = hash + 1;
        }
        return list;
    }
    if (type == "string") return std::string(value);
    if (type == "int") return parse_number<std::int32_t>(value);
    if (type == "uint") return parse_number<std::uint32_t>(value);
    if (type == "long") return parse_number<std::int64_t>(value);
    if (type == "ulong") return parse_number<std::uint64_t>(value);
    if (type == "float") return parse_number<float>(value);
    if (type == "double") return parse_number<double>(value);
    if (type == "bool") return parse_bool(value);
    return std::string("unknown");
}

}  // namespace vexa
