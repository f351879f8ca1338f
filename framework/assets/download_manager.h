#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/signal.h"
#include "framework/assets/asset_version_file.h"
#include "framework/core/module.h"
#include "framework/framework.h"
#include "framework/framework_context.h"

namespace platform {
class HttpRequest;
struct HttpResponse;
}  // namespace platform

namespace vexa {

class DownloadManager;
class VersionManager;

enum class DownloadState { Waiting = 0, Downloading = 1, Completed = 2 };
enum class DownloadResult {
    None = -1,
    Success = 0,
    Failed = 1,
    Timeout = 2,
    ServerUnreachable = 3,
    MD5VerifyFailed = 4,
    Abort = 5
};
std::string ToString(DownloadState state);
std::string ToString(DownloadResult result);

// One file to fetch into the download folder, resumable from its temporary file.
class DownloadData {
public:
    std::string FileName;  // below the download folder, with "/" separators
    std::string MD5;       // expected, lower-case hex
    std::int64_t FileSize = 0;
    std::int64_t DownloadedSize = 0;
    std::string Url;
    std::string SavePath;
    std::string TempPath;  // SavePath + ".temp"
    float Timeout = 20.f;
    std::function<void(DownloadData&)> CompleteCallback;  // once, when the download has ended
    engine::Signal<DownloadData&> ProgressCallback;       // after each batch of data
    bool AutoSaveTempFile = true;  // false for members of a group, which the group saves together
    int RetryTimes = 0;
    DownloadState State = DownloadState::Waiting;
    DownloadResult Result = DownloadResult::None;
    float DownloadProgress = 0.f;

    // Moves the finished temporary file to SavePath; only for a success.
    bool SaveTempFile();
    void OnProgressUpdate();
    void OnRetry();
    void OnCompleted();
    void SetDownloadResult(DownloadResult result);
    void SetDownloadState(DownloadState state);

private:
    friend class DownloadManager;
    // Later requests for the same file, answered with this download's outcome.
    std::vector<std::shared_ptr<DownloadData>> _attached;
};

// Downloads that succeed or fail together: one combined progress and one outcome.
class DownloadGroupData : public std::enable_shared_from_this<DownloadGroupData> {
public:
    std::vector<std::shared_ptr<DownloadData>> DataList;
    std::function<void(DownloadGroupData&)> CompleteCallback;
    engine::Signal<DownloadGroupData&> ProgressCallback;
    DownloadResult Result = DownloadResult::None;
    float DownloadProgress = 0.f;
    DownloadManager* Manager() const { return _manager; }

    // Adds a member whose completion and progress go to the group, and queues it.
    std::shared_ptr<DownloadData> AddDownloadData(const std::string& file_name, const std::string& md5,
                                                  const std::string& url);

private:
    friend class DownloadManager;
    // Made by DownloadManager::StartDownloadAssetBundleList, always owned by a shared pointer.
    explicit DownloadGroupData(DownloadManager& manager) : _manager(&manager) {}
    void on_member_completed(DownloadData& member);
    void on_member_progress();
    void report(DownloadResult result);

    DownloadManager* _manager;
};

// One running attempt at one download: a HEAD request for the size, then a ranged GET streamed into
// the temporary file.
class DownloadTask {
public:
    DownloadTask(std::shared_ptr<DownloadData> data, DownloadManager& manager);
    ~DownloadTask();
    DownloadTask(const DownloadTask&) = delete;
    DownloadTask& operator=(const DownloadTask&) = delete;

    const std::shared_ptr<DownloadData>& Data() const { return _data; }
    void Start();
    // Stops the attempt; with `retry` the download is queued again while retries are left.
    void Abort(bool retry);

private:
    void on_head(const platform::HttpResponse& response);
    void on_fragment(int status, std::span<const std::uint8_t> bytes);
    void on_ranged_complete(const platform::HttpResponse& response);
    bool is_current() const;
    void fail_ranged(DownloadResult result);

    std::shared_ptr<DownloadData> _data;
    DownloadManager& _manager;
    std::unique_ptr<platform::HttpRequest> _head_request;
    std::unique_ptr<platform::HttpRequest> _ranged_request;
    bool _aborted = false;
};

// Fetches files from the resource server into the download folder: a queue, at most
// MaxDownloadTaskCount transfers at once, resumable temporary files, MD5 checks and retries. Every
// download reports exactly once, from this module's tick; a second request for a file that is already
// on its way is attached to it and hears the same outcome.
class DownloadManager : public Module<Framework> {
public:
    ~DownloadManager() override;

    std::shared_ptr<DownloadGroupData> StartDownloadAssetBundleList(
        const std::vector<AssetBundleInfo>& list, std::function<void(DownloadGroupData&)> callback);
    std::shared_ptr<DownloadData> StartDownloadAssetBundle(const AssetBundleInfo& info,
                                                           std::function<void(DownloadData&)> callback);
    std::shared_ptr<DownloadData> StartDownload(const std::string& file_name, const std::string& md5,
                                                const std::string& url,
                                                std::function<void(DownloadData&)> callback);
    // Aborts the running attempt of this download, without retry; a waiting one is not affected.
    void AbortDownload(const std::shared_ptr<DownloadData>& data);
    void AbortDownload(DownloadTask& task);
    // Aborts every running attempt without retry; every download still waiting ends as aborted too.
    void AbortAllDownload();
    bool IsTaskExist(const DownloadTask& task) const;

    int RunningTaskCount() const { return static_cast<int>(_tasks.size()); }
    int WaitingCount() const { return static_cast<int>(_waiting.size()); }
    const DownloadContext& Context() const { return _context; }
    // Replaces the settings taken from the framework (tests and tools start the manager alone).
    void SetContext(DownloadContext context) { _context = context; }

    // File utilities of the framework: a step-wise copy, and a text file followed by a line end.
    static engine::Task CopyFile(std::string source, std::string destination);
    static bool WriteFile(const std::string& path, std::string_view content);

protected:
    engine::Task on_init(ParamList param_list) override;
    void on_tick(float dt) override;

private:
    friend class DownloadTask;
    friend class DownloadGroupData;
    std::shared_ptr<DownloadData> make_data(const std::string& file_name, const std::string& md5,
                                            const std::string& url, bool auto_save);
    void enqueue(const std::shared_ptr<DownloadData>& data);
    void start(const std::shared_ptr<DownloadData>& data);
    void retry(DownloadTask& task);
    void finish(DownloadTask& task);
    std::unique_ptr<DownloadTask> take_task(DownloadTask& task);
    void complete(const std::shared_ptr<DownloadData>& data);

    DownloadContext _context;
    VersionManager* _version_manager = nullptr;
    std::map<std::string, std::unique_ptr<DownloadTask>> _tasks;  // by file name
    std::deque<std::shared_ptr<DownloadData>> _waiting;
    std::deque<std::shared_ptr<DownloadData>> _completed;
    // Every download not yet reported, by file name: where a second request for the file attaches.
    std::map<std::string, std::shared_ptr<DownloadData>> _in_flight;
    // Tasks that ended inside their own request's handler; freed on the next tick.
    std::vector<std::unique_ptr<DownloadTask>> _retired;
};

}  // namespace vexa
