/*
 * Loads the built-in settings and local bundle list at start, fetches the remote list on request,
 * and decides which bundles need downloading. The settings come first, since they give the name of
 * the local list and the base of the addresses. A fetch runs as a task that sends one request and
 * waits at frame ends for its handler to report. The comparisons then set listed hashes against
 * the MD5 of files in the download folder, so they follow what is on disk at the time of the call.
 */
#include "framework/assets/version_manager.h"

#include <memory>

#include "engine/file_system.h"
#include "engine/log.h"
#include "engine/resource.h"
#include "engine/resources.h"
#include "framework/core/environment.h"
#include "framework/core/utils.h"
#include "platform/http_client.h"

namespace vexa {

namespace {

// Text of nothing but whitespace gives an empty string. For "  ab " first is 2 and last is 3, so
// two characters are kept from position 2.
std::string trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

std::string lowered(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF, which a plain char above 127 can be.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The downloaded copy's MD5; empty when missing, unreadable, or when the name would reach outside the
// download folder (such a name is then never current, and the downloader refuses it).
std::string downloaded_md5(std::string_view name) {
    const auto path = engine::files::SafeJoin(Environment::PersistentDataDirectory(), name);
    // A backslash is refused here separately, whatever SafeJoin makes of it.
    if (!path || name.find('\\') != std::string_view::npos) return {};
    return Utils::GetFileMD5(*path);
}

}  // namespace

// A missing or unreadable file does not stop the start; defaults take its place. A hook id of 0
// means none is registered, so running this again does not add a second poll.
engine::Task VersionManager::on_init(ParamList) {
    // The framework's requests move on once per frame, in the engine's poll phase.
    if (_http_poll == 0)
        _http_poll =
            GetEngine().AddFrameHook(engine::FramePhase::Poll, [] { platform::CurrentHttpClient().Poll(); });

    std::string why;
    const auto settings = engine::Resources::Load<engine::DataAsset>(Environment::AssetVersionFilePath, &why);
    std::optional<AssetVersionFile> parsed;
    // parsed stays empty both when the asset is missing and when its JSON is refused, so one
    // branch below handles both.
    if (settings) parsed = AssetVersionFile::Parse(settings->Json(), &why);
    if (parsed) {
        _local_version_file = std::move(*parsed);
    } else {
        error("the asset-version settings {0} cannot be read: {1}", Environment::AssetVersionFilePath,
              why.empty() ? std::string("not found") : why);
        _local_version_file = AssetVersionFile{};
        _local_version_file.AssetBundlePW = AssetVersionFile::BuildBundleKey();
    }

    const std::string name = _local_version_file.LocalVersionFileName();
    const auto text = engine::Resources::Load<engine::TextAsset>(name, &why);
    engine::WriteLogLine(engine::LogSeverity::Info, [&] {
        return "map101: local version data is: " + (text ? text->Text() : std::string());
    });
    // A missing file is read as an empty object and so lists no bundles; the error below is for
    // text that is there but cannot be parsed.
    std::optional<AssetVersionData> data = AssetVersionData::Parse(text ? text->Text() : "{}", &why);
    if (!data) {
        error("the local version file {0} cannot be read: {1}", name, why);
        data = AssetVersionData{};
    }
    _local_version_data = std::move(*data);
    engine::CurrentLogSink().Write(engine::LogSeverity::Info, "map101: Local version info: \n");
    _local_version_data.PrintDebugVersionInfo();
    // Everything is loaded by now; this wait makes the start take one frame.
    co_await engine::NextFrame{};
}

void VersionManager::OnDestroy() {
    if (_http_poll != 0) GetEngine().RemoveFrameHook(_http_poll);
    // Back to 0, so that a second call removes nothing and a later on_init can register again.
    _http_poll = 0;
}

std::string VersionManager::GetDisplayVersion() const {
    std::string version = _local_version_data.Version;
    for (char& c : version)
        if (c == '_') c = '.';
    return version;
}

// With version 3_2_1, "a/b.jpg" becomes base/3_2_1/a/b.jpg. The slash is added here, so file_path
// should not begin with one.
std::string VersionManager::GetRemoteFileUrl(std::string_view file_path) const {
    return _local_version_file.AssetBundleDownloadUrl() + "/" + _local_version_data.Version + "/" +
           std::string(file_path);
}

std::string VersionManager::GetRemoteAssetBundleUrl(std::string_view name) const {
    if (!_local_version_data.FindAssetBundleInfo(name)) return {};
    return GetRemoteFileUrl(name);
}

void VersionManager::LoadRemoteVersionData(std::function<void(bool)> callback) {
    GetEngine().StartTask(*this, load_remote_version_data(std::move(callback)));
}

engine::Task VersionManager::load_remote_version_data(std::function<void(bool)> callback) {
    const std::string url = _local_version_file.AssetBundleDownloadUrl() + "/" +
                            _local_version_file.RemoteVersionFileName() + ".txt";
    log("LoadRemoteVersionData Start: url = {0}", url);
    struct Outcome {
        bool done = false;
        bool success = false;
    };
    // Shared by the task and the handler, so the flags stay valid for whichever of them lasts
    // longer.
    auto outcome = std::make_shared<Outcome>();
    platform::HttpRequestOptions options;
    options.url = url;
    options.connect_timeout_ms = 5000;
    options.timeout_ms = 10000;
    platform::HttpHandlers handlers;
    // The request lives in this task, so the handler cannot outlive the manager.
    handlers.on_complete = [this, outcome, url](const platform::HttpResponse& response) {
        outcome->done = true;
        if (response.result == platform::HttpResult::Finished && response.status >= 200 &&
            response.status <= 299) {
            if (auto data = AssetVersionData::Parse(response.body)) {
                // Assigned only after a full parse, so a failed fetch keeps the earlier remote
                // data.
                _remote_version_data = std::move(*data);
                outcome->success = true;
                log("LoadRemoteVersionData Success: url = {0}", url);
                return;
            }
        }
        log("LoadRemoteVersionData Failed: url = {0}", url);
    };
    const auto request = platform::CurrentHttpClient().Send(std::move(options), std::move(handlers));
    // The wait comes before the test, so even a reply delivered during Send reaches the callback
    // at the end of a frame and not from inside LoadRemoteVersionData.
    do {
        co_await engine::EndOfFrame{};
    } while (!outcome->done);
    // The callback may be empty, and calling an empty std::function throws.
    if (callback) callback(outcome->success);
}

std::vector<AssetBundleInfo> VersionManager::FilterUpdateAssetBundle(
    const std::vector<AssetBundleInfo>& list) const {
    std::vector<AssetBundleInfo> result;
    for (const AssetBundleInfo& info : list) {
        // The lower-case name is used to find the file; the entry put in the result keeps its
        // original spelling.
        const std::string name = lowered(info.Name);
        const std::string path = UtilsExtension::ToDownloadPath(name);
        const std::string md5 = downloaded_md5(name);
        const std::string expected = trimmed(info.HashValue);
        log("path: path: {0}, local md5 = {1}, remote md5 = {2}", path, md5, expected);
        // Without the empty check, a missing file and an entry with no hash would compare equal,
        // and the bundle would be skipped as current.
        if (!md5.empty() && md5 == expected) continue;
        log("path: {0} was added to update path", info.Name);
        result.push_back(info);
    }
    return result;
}

// Goes from cheap to costly: no remote data or no remote hash means unchanged, then the two lists
// are compared, and the file is hashed only if they differ.
bool VersionManager::CheckAssetBundleChanged(std::string_view name) const {
    if (!_remote_version_data) return false;
    const AssetBundleInfo* remote = _remote_version_data->FindAssetBundleInfo(name);
    if (!remote || remote->HashValue.empty()) return false;
    const std::string r = trimmed(remote->HashValue);
    const AssetBundleInfo* local = _local_version_data.FindAssetBundleInfo(name);
    // A bundle missing from the local list gets an empty hash and so normally goes on to the file
    // check.
    const std::string l = local ? trimmed(local->HashValue) : std::string();
    engine::WriteLogLine(engine::LogSeverity::Error, [&] {
        return "CheckAssetBundleChanged: " + std::string(name) + ": remote md5 = " + r + ", local md5 = " + l;
    });
    if (r == l) return false;
    const std::string md5 = downloaded_md5(name);
    engine::WriteLogLine(engine::LogSeverity::Error, [&] {
        return "CheckAssetBundleChanged: " + std::string(name) + ": file md5 = " + md5;
    });
    // A file not yet downloaded has an empty MD5, which differs from the remote hash and counts as
    // changed.
    return r != md5;
}

}  // namespace vexa
