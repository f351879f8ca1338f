#pragma once
#include <algorithm>
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/tween.h"
#include "framework/core/logger.h"

namespace engine {
class Animator;
class Camera;
}  // namespace engine

namespace vexa {

// Shared operations for time, text, files, hashing and engine objects.
class Utils {
public:
    static constexpr std::uint64_t DaySeconds = 86400;
    static constexpr std::uint64_t DayMillisecond = 86400000;

    // UTC milliseconds since 1970, to the nearest millisecond.
    static std::uint64_t CurrentTimestamp();
    // UTC seconds since 1970, to the nearest second.
    static std::int32_t CurrentSecondTimestamp();
    // 1970-01-01 00:00 UTC plus `timestamp` milliseconds, by a date-time pattern, still in UTC.
    static std::string TimestampToTimeString(std::int64_t timestamp, std::string_view format);
    // Countdown texts: "00:05:09" under a day; "2d 3h", "2d 1h" or "2d" (or "2d 03:07" in full) above.
    static std::string FormatMillisecondToTimeString(std::int64_t millisecond, bool full_format);
    static std::string FormatSecondToTimeString(std::int64_t second, bool full_format);

    static std::string FormatMD5(std::span<const std::uint8_t> data);
    // Empty when the file is missing, and (with an error line) when it cannot be read.
    static std::string GetFileMD5(const std::string& file_path);

    // Protected entries of the device key-value store, stored encrypted (RijndaelUtils). Setting an
    // empty value is refused with an error line and stores nothing (false). Getting answers the
    // default when the key is absent, and also, with the error line "GetString error: {0}", when
    // the stored text does not decrypt.
    static bool SafeSetString(std::string_view key, std::string_view value);
    static std::string SafeGetString(std::string_view key, std::string_view default_value);

    // Runs `action` when there is one; an exception from it is logged and goes no further.
    static void SafeCall(const std::function<void()>& action);
    // The name with every "(Clone)" removed.
    static std::string RemoveClone(std::string_view name);

    template <class T>
    static T& GetOrCreateComponent(engine::Object& object) {
        return object.GetOrAddComponent<T>();
    }
    template <class T>
    static T& GetOrCreateComponent(engine::Component& component) {
        return component.GetObject().GetOrAddComponent<T>();
    }

    // Shuffles in place, drawing from the current engine's source (the order is kept, with a warning,
    // when there is no engine).
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        if (list.size() < 2) return;
        engine::Engine* current = engine::Engine::CurrentOrNull();
        if (!current) {
            Logger::Warning("Utils.Shuffle: no engine to draw from");
            return;
        }
        Shuffle(list, current->Random());
    }
    template <class T>
    static void Shuffle(std::vector<T>& list, engine::Random& random) {
        for (int n = static_cast<int>(list.size()); n > 1;) {
            const int k = random.Range(0, n);
            --n;
            std::swap(list[static_cast<size_t>(k)], list[static_cast<size_t>(n)]);
        }
    }

    // Sets the world x and y of the node, keeping its z.
    static void SetPosition(engine::Object& node, float x, float y);
    // The world point seen at the same screen point through `target_camera` as `position` is through
    // `source_camera`; a missing camera counts as the screen itself (UI world units are screen pixels).
    static engine::Vector3 ConvertPosition(engine::Vector3 position, const engine::Camera* source_camera,
                                           const engine::Camera* target_camera);

    // True when there is an animator, it has a controller (states were given) and the controller holds
    // a clip named exactly `animation_name`.
    static bool AnimationExist(const engine::Animator* animation, std::string_view animation_name);
    // Plays the clip when AnimationExist (by its name, the name of the state that holds it); answers
    // whether it did.
    static bool PlayAnimation(engine::Animator* animation, std::string_view animation_name);
    // A one-shot timer of the tweens that runs `callback` after `delay_time` seconds, of unscaled time
    // with `ignore_time_scale`. An exception from the callback is logged as "DelayedCall exception: {0}"
    // and goes no further. The handle kills the timer.
    static engine::TweenHandle DelayedCall(float delay_time, std::function<void()> callback,
                                           bool ignore_time_scale);

    // Files and folders (the editor and build side of the framework uses most of these).
    static std::string NormalizePath(std::string path);
    // Creates the folder that would hold the file `path`.
    static bool MakeSureDirectoryExist(const std::string& path);
    static bool MakeSureDirectoryEmpty(const std::string& path);
    static bool CopyFile(const std::string& path_src, const std::string& path_dst);
    static bool SaveFile(const std::string& full_file_path, std::string_view content, bool single_line);
    // True for the failures of a full disk.
    static bool IsDiskFull(const std::error_code& e);
    // The folder's files (as paths under it) whose extension is not marked true in the table;
    // with include_sub_dir then those of each subfolder, depth first.
    static std::vector<std::string> GetFileList(const std::string& path,
                                                const std::map<std::string, bool>* except_extension_dict,
                                                bool include_sub_dir);
    static std::vector<std::string> GetDirectoryList(const std::string& path, bool include_sub_dir);
    static std::string GetEditorExtraResourcesPath(std::string_view path);
    static std::string GetRawResourcesPath(std::string_view path);
    static std::string ConvertRawPathToExtraPath(std::string path);
    static std::vector<std::string> GetExtraResourcesList(std::string_view relative_path,
                                                          bool include_sub_dir);
    static std::string GetRelativePath(std::string full_path);
    static std::string GetRelativeExtraResourcesPath(std::string full_path);

    // The text between two tags less its last character, or (reverse) the text around them.
    static std::string FilterContent(std::string_view src_content, std::string_view start_tag,
                                     std::string_view end_tag, bool reverse);

    // Table-cell type names for the code generator: "list<int>", "dictionary<int, string>", the
    // primitive names, or an object type.
    static std::string ConvertType(std::string_view src_type, bool& is_object,
                                   std::string_view object_prefix);
    // A cell text as a value of the named type ("list<T>" cells are '#'-separated); "unknown" for an
    // unknown type.
    static std::any ConvertValue(std::string_view type, std::string_view value);
};

}  // namespace vexa
