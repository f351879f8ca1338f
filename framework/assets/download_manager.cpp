/*
 * Fetches files over HTTP into the download folder, resuming partial ones and checking them
 * against their MD5. A request becomes a DownloadData in _waiting and _in_flight, and on_tick
 * starts a DownloadTask for it while slots are free. The task asks for the size with a HEAD
 * request, then for the missing bytes, and leaves through retry or finish. Outcomes gather in
 * _completed and are reported from on_tick, so completion callbacks do not run inside a request
 * handler. Ended tasks rest in _retired until the next tick, because one of their handlers may
 * still be on the stack.
 */
#include "framework/assets/download_manager.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "engine/file_system.h"
#include "framework/assets/version_manager.h"
#include "framework/core/environment.h"
#include "framework/core/utils.h"
#include "framework/framework.h"
#include "platform/hash.h"
#include "platform/http_client.h"

namespace vexa {

namespace {

constexpr size_t kFragmentSize = 10240;
// Both timeouts apply to the HEAD request and to the ranged request alike; the fragment size
// concerns the ranged one only.
constexpr int kConnectTimeoutMs = 5000;
constexpr int kTimeoutMs = 20000;

// Lets header values and MD5 texts be compared without their surrounding blanks: " 42\r\n" gives
// "42", and a text of blanks alone gives an empty string.
std::string trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// A name from a version file or a caller becomes a path below the download folder only when it stays
// there: not empty, not absolute, no ".." part and no backslash.
bool is_safe_name(std::string_view name) {
    return !name.empty() && name.find('\\') == std::string_view::npos &&
           engine::files::SafeJoin("download", name).has_value();
}

// Accepts the text only when the whole of it is a number: "1200" gives 1200, while "1200x" fails
// because from_chars stops before the end. Empty text, a negative number and one too large for 64
// bits give nullopt as well.
std::optional<std::int64_t> parse_length(const std::string& text) {
    const std::string t = trimmed(text);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size() || value < 0) return std::nullopt;
    return value;
}

}  // namespace

std::string ToString(DownloadState state) {
    switch (state) {
        case DownloadState::Waiting:
            return "Waiting";
        case DownloadState::Downloading:
            return "Downloading";
        case DownloadState::Completed:
            return "Completed";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "Unknown";
}

std::string ToString(DownloadResult result) {
    switch (result) {
        case DownloadResult::None:
            return "None";
        case DownloadResult::Success:
            return "Success";
        case DownloadResult::Failed:
            return "Failed";
        case DownloadResult::Timeout:
            return "Timeout";
        case DownloadResult::ServerUnreachable:
            return "ServerUnreachable";
        case DownloadResult::MD5VerifyFailed:
            return "MD5VerifyFailed";
        case DownloadResult::Abort:
            return "Abort";
    }
    return "Unknown";
}

// ---- DownloadData ----

bool DownloadData::SaveTempFile() {
    // Both paths come from the file name alone, so a download and those attached to it share them.
    // The first to save moves the temporary file; the others then find it gone and the saved file
    // in its place. An empty SavePath marks a refused name.
    if (Result != DownloadResult::Success || SavePath.empty()) return false;
    if (engine::files::Exists(TempPath)) {
        std::string why;
        if (engine::files::Exists(SavePath)) engine::files::Delete(SavePath);
        if (engine::files::Move(TempPath, SavePath, &why)) return true;
        Logger::Error("DownloadData: cannot save {0}: {1}", SavePath, why);
        return false;
    }
    // A download this one was attached to has saved the file already.
    return engine::files::Exists(SavePath);
}

// Passes progress on to the attached downloads, which have no task of their own to count bytes.
// With 2560 of 10240 bytes the value is 0.25; the cast to double keeps the division from being
// done in integers, and a size of 0 gives 0 instead of a division by zero.
void DownloadData::OnProgressUpdate() {
    DownloadProgress =
        FileSize > 0 ? static_cast<float>(static_cast<double>(DownloadedSize) / FileSize) : 0.f;
    ProgressCallback.Emit(*this);
    // A copy: a listener may attach another request for the file meanwhile.
    const std::vector<std::shared_ptr<DownloadData>> attached_now = _attached;
    for (const auto& attached : attached_now) {
        attached->FileSize = FileSize;
        attached->DownloadedSize = DownloadedSize;
        attached->OnProgressUpdate();
    }
}

void DownloadData::OnRetry() {
    DownloadProgress = 0.f;
    // on_tick starts only downloads in the Waiting state, so without this the queued retry would
    // be passed over. DownloadedSize needs no reset, since Start reads it from the temporary file
    // again.
    State = DownloadState::Waiting;
    Result = DownloadResult::None;
    ++RetryTimes;
}

void DownloadData::OnCompleted() {
    State = DownloadState::Completed;
    // A task that passes its MD5 check leaves the result at None, and this turns it into Success.
    // It must come before SaveTempFile, which refuses any other result.
    if (Result == DownloadResult::None) Result = DownloadResult::Success;
    // Saving comes before the callback, so that a listener already finds the file at SavePath when
    // the save works.
    if (AutoSaveTempFile) SaveTempFile();
    // Taken out first: the callback is called once, and it may start another download at once.
    auto callback = std::exchange(CompleteCallback, nullptr);
    if (callback) callback(*this);
    ProgressCallback.Clear();
}

// Any result other than None also ends the download's state, so a caller that wants to go on must
// set the state again, as Start and OnRetry do.
void DownloadData::SetDownloadResult(DownloadResult result) {
    Result = result;
    if (result != DownloadResult::None) State = DownloadState::Completed;
}

void DownloadData::SetDownloadState(DownloadState state) { State = state; }

// ---- DownloadGroupData ----

std::shared_ptr<DownloadData> DownloadGroupData::AddDownloadData(const std::string& file_name,
                                                                 const std::string& md5,
                                                                 const std::string& url) {
    // Members do not save themselves: their temporary files stay where they are until the whole
    // group has succeeded.
    auto data = _manager->make_data(file_name, md5, url, /*auto_save=*/false);
    // The members hold the group until they have reported; OnCompleted lets go of both callbacks.
    std::shared_ptr<DownloadGroupData> self = shared_from_this();
    data->CompleteCallback = [self](DownloadData& member) { self->on_member_completed(member); };
    data->ProgressCallback.Connect([self](DownloadData&) { self->on_member_progress(); });
    DataList.push_back(data);
    _manager->enqueue(data);
    return data;
}

void DownloadGroupData::on_member_completed(DownloadData& member) {
    // The group reports once. Members that end after a failure has been reported, including those
    // aborted below, stop here.
    if (Result != DownloadResult::None) return;
    if (member.Result != DownloadResult::Success) {
        // An abort only queues the member's outcome for on_tick, so this loop is not re-entered
        // and DataList does not change under it.
        for (const auto& other : DataList)
            if (other->State != DownloadState::Completed) _manager->AbortDownload(other);
        report(member.Result);
        return;
    }
    // A member that has ended but not yet reported still counts as pending: it may have failed.
    for (const auto& other : DataList)
        if (other->Result != DownloadResult::Success) return;
    // This point is reached by the last member to succeed, so a group with a failed member moves
    // none of its files into place.
    for (const auto& other : DataList) other->SaveTempFile();
    report(DownloadResult::Success);
}

void DownloadGroupData::on_member_progress() {
    if (Result != DownloadResult::None || DataList.empty()) return;
    float sum = 0.f;
    // A plain average of the members' fractions, not weighted by size: members at 1.0, 0.5 and 0
    // give 0.5 however large their files are.
    for (const auto& member : DataList) sum += member->DownloadProgress;
    DownloadProgress = sum / static_cast<float>(DataList.size());
    ProgressCallback.Emit(*this);
}

void DownloadGroupData::report(DownloadResult result) {
    // Set before the callback runs, so that a member reporting later sees the group as ended.
    Result = result;
    auto callback = std::exchange(CompleteCallback, nullptr);
    if (callback) callback(*this);
}

// ---- DownloadTask ----

DownloadTask::DownloadTask(std::shared_ptr<DownloadData> data, DownloadManager& manager)
    : _data(std::move(data)), _manager(manager) {}

DownloadTask::~DownloadTask() = default;

// Compares the pointer as well as the name, because a later attempt for the same file may already
// stand under that name in _tasks.
bool DownloadTask::is_current() const {
    const auto it = _manager._tasks.find(_data->FileName);
    return it != _manager._tasks.end() && it->second.get() == this;
}

void DownloadTask::Start() {
    DownloadData& d = *_data;
    std::string why;
    // The file must exist before its length is read and bytes are appended. An existing one is
    // kept, since its content is what a resumed download builds on.
    if (!engine::files::Exists(d.TempPath) &&
        (!Utils::MakeSureDirectoryExist(d.TempPath) || !engine::files::CreateEmpty(d.TempPath, &why))) {
        Logger::Error("DownloadTask: exception in read stream[{0}]: {1}", d.FileName,
                      why.empty() ? std::string("cannot make the temporary file") : why);
        d.SetDownloadResult(DownloadResult::Failed);
        Abort(/*retry=*/true);
        return;
    }
    // A retry, or a later download of the same file, goes on from what is already on disk.
    d.DownloadedSize = std::max<std::int64_t>(0, engine::files::Length(d.TempPath));
    Logger::Log("DownloadTask-Head: start download " + d.Url);
    d.SetDownloadState(DownloadState::Downloading);
    // Clears what an earlier attempt left behind; OnCompleted takes None at the end to mean that
    // nothing went wrong.
    d.Result = DownloadResult::None;

    platform::HttpRequestOptions options;
    // The HEAD request transfers no content; it only yields the total size, needed for the range
    // and for the progress value.
    options.method = platform::HttpMethod::Head;
    options.url = d.Url;
    options.connect_timeout_ms = kConnectTimeoutMs;
    options.timeout_ms = kTimeoutMs;
    platform::HttpHandlers handlers;
    handlers.on_complete = [this](const platform::HttpResponse& response) { on_head(response); };
    _head_request = platform::CurrentHttpClient().Send(std::move(options), std::move(handlers));
}

// Failures here go straight to the manager's retry and not through Abort: the HEAD request has
// already ended and the ranged one has not been sent, so there is nothing to cancel.
void DownloadTask::on_head(const platform::HttpResponse& response) {
    if (_aborted) return;
    DownloadData& d = *_data;
    if (!is_current()) {
        Logger::Log("DownloadTask-Head: " + d.Url + " Canceled");
        return;
    }
    // No usable answer came at all. This result is what the caller sees once the retries are used
    // up, because retry then finishes the task without resetting it.
    if (response.result != platform::HttpResult::Finished) {
        Logger::Log("DownloadTask-Head: Response Was Null");
        d.SetDownloadResult(DownloadResult::ServerUnreachable);
        _manager.retry(*this);
        return;
    }
    if (response.status != 200 && response.status != 206) {
        Logger::Log("DownloadTask-Head: {0} Failed, StatusCode: {1}", d.Url, response.status);
        d.SetDownloadResult(DownloadResult::Failed);
        _manager.retry(*this);
        return;
    }
    const auto header = response.Header("Content-Length");
    const auto length = header ? parse_length(*header) : std::nullopt;
    // Without a size neither the range nor the progress can be worked out, so a missing or
    // malformed header counts as a failed attempt.
    if (!length) {
        Logger::Error("DownloadTask-Head: exception in download[{0}]: {1}", d.FileName,
                      header ? "Content-Length is not a size: " + *header : std::string("no Content-Length"));
        d.SetDownloadResult(DownloadResult::Failed);
        _manager.retry(*this);
        return;
    }
    d.FileSize = *length;
    if (d.FileSize == 0) {
        // Nothing to fetch (a range of an empty file cannot be asked for): the empty file is checked.
        on_ranged_complete(platform::HttpResponse{platform::HttpResult::Finished, 200, {}, {}, {}});
        return;
    }

    platform::HttpRequestOptions options;
    options.url = d.Url;
    // The range starts at the first byte not yet on disk: with 4096 of 10000 bytes saved the
    // header reads "bytes=4096-10000". HTTP counts positions from 0 and cuts an end beyond the
    // last byte back to the end of the file.
    options.headers = {
        {"Range", "bytes=" + std::to_string(d.DownloadedSize) + "-" + std::to_string(d.FileSize)}};
    options.connect_timeout_ms = kConnectTimeoutMs;
    options.timeout_ms = kTimeoutMs;
    options.keep_alive = true;
    options.fragment_size = kFragmentSize;
    platform::HttpHandlers handlers;
    // Handling the body in fragments puts the bytes on disk as they arrive, so an attempt that
    // breaks off leaves something to resume from.
    handlers.on_fragment = [this](int status, std::span<const std::uint8_t> bytes) {
        on_fragment(status, bytes);
    };
    handlers.on_complete = [this](const platform::HttpResponse& r) { on_ranged_complete(r); };
    _ranged_request = platform::CurrentHttpClient().Send(std::move(options), std::move(handlers));
}

void DownloadTask::fail_ranged(DownloadResult result) {
    _data->SetDownloadResult(result);
    Abort(/*retry=*/true);
}

void DownloadTask::on_fragment(int status, std::span<const std::uint8_t> bytes) {
    if (_aborted) return;
    DownloadData& d = *_data;
    // The status is tested before anything is written, or the text of an error page would be
    // appended to the temporary file.
    if (status < 200 || status > 299) {
        // Status 416 says that the requested range does not fit the remote file. Deleting the
        // temporary file makes the next attempt start from byte 0 instead of asking for the same
        // range again.
        if (status == 416) engine::files::Delete(d.TempPath);
        Logger::Log("DownloadTask: {0} Failed, StatusCode: {1}", d.Url, status);
        fail_ranged(DownloadResult::Failed);
        return;
    }
    if (status == 200 && d.DownloadedSize > 0) {
        // The server sent the whole file instead of the range: start the temporary file over, or the
        // bytes already there would be doubled.
        engine::files::CreateEmpty(d.TempPath);
        d.DownloadedSize = 0;
    }
    std::string why;
    if (!engine::files::AppendBytes(d.TempPath, bytes.data(), bytes.size(), &why)) {
        Logger::Error("DownloadTask: exception in read stream[{0}]: {1}", d.FileName, why);
        fail_ranged(DownloadResult::Failed);
        return;
    }
    // Counted only after the write has succeeded, so that the number does not run ahead of what is
    // on disk.
    d.DownloadedSize += static_cast<std::int64_t>(bytes.size());
    d.OnProgressUpdate();
}

// Ends the ranged request and also serves empty files, for which on_head calls it directly with a
// made-up status of 200.
void DownloadTask::on_ranged_complete(const platform::HttpResponse& response) {
    if (_aborted) return;
    DownloadData& d = *_data;
    if (response.result != platform::HttpResult::Finished) {
        Logger::Log("DownloadTask: " + d.Url + " Failed, Response Was Null");
        fail_ranged(DownloadResult::ServerUnreachable);
        return;
    }
    // An error answer that delivered no fragment is noticed only here; one that did has aborted
    // the task in on_fragment already.
    if (response.status < 200 || response.status > 299) {
        if (response.status == 416) engine::files::Delete(d.TempPath);
        Logger::Log("DownloadTask: {0} Failed, StatusCode: {1}", d.Url, response.status);
        fail_ranged(DownloadResult::Failed);
        return;
    }
    // The hash covers the whole temporary file, including bytes from earlier attempts, so a wrong
    // resume is caught too. The comparison is case-sensitive, which is why the version file must
    // list its hashes in lower case.
    const std::string computed = trimmed(platform::Md5FileHex(d.TempPath));
    const std::string expected = trimmed(d.MD5);
    if (computed != expected) {
        // Bad bytes must not be resumed from: with the file gone, the next attempt fetches
        // everything anew.
        engine::files::Delete(d.TempPath);
        Logger::Error("DownloadTask: [" + d.FileName + "] MD5 VerifyFailed, DownloadMD5: [" + computed +
                      "], TargetMD5: [" + expected + "]");
        fail_ranged(DownloadResult::MD5VerifyFailed);
        return;
    }
    Logger::Log("DownloadTask: " + d.Url + " Success");
    // The result is still None here, and OnCompleted makes it Success when the manager reports the
    // download.
    _manager.finish(*this);
}

void DownloadTask::Abort(bool retry) {
    if (_aborted) return;
    // Set before the requests are cancelled, since a handler called during Cancel must already
    // find it. It also makes a second Abort do nothing.
    _aborted = true;
    _data->SetDownloadResult(DownloadResult::Abort);
    // Cancelled, not dropped: the handles may be the ones whose handler is running right now. Their
    // Aborted completions find this task aborted and change nothing.
    if (_head_request) _head_request->Cancel();
    if (_ranged_request) _ranged_request->Cancel();
    if (retry)
        _manager.retry(*this);
    else
        _manager.finish(*this);
}

// ---- DownloadManager ----

DownloadManager::~DownloadManager() {
    // Nothing reports once the manager is gone; letting go of the callbacks also frees groups that
    // their members hold.
    auto silence = [](const std::shared_ptr<DownloadData>& d) {
        d->CompleteCallback = nullptr;
        d->ProgressCallback.Clear();
        // One level is enough: an attached download is not entered in _in_flight, so no request
        // can attach to it in turn.
        for (const auto& a : d->_attached) {
            a->CompleteCallback = nullptr;
            a->ProgressCallback.Clear();
        }
    };
    for (const auto& [name, data] : _in_flight) silence(data);
    // Refused names go to _completed without ever being in _in_flight, so the first loop alone
    // would miss them.
    for (const auto& data : _completed) silence(data);
    _tasks.clear();
    _retired.clear();
}

engine::Task DownloadManager::on_init(ParamList) {
    if (_main_module) {
        // Without a main module _context keeps the values it already has.
        _context = _main_module->Context().DownloadContext;
        _version_manager = _main_module->VersionManager();
    } else {
        // Started on its own (tools, tests): a version manager on the same object serves.
        _version_manager = GetObject().GetComponent<vexa::VersionManager>();
    }
    _tasks.clear();
    _waiting.clear();
    _completed.clear();
    _in_flight.clear();
    return {};
}

void DownloadManager::on_tick(float) {
    // No request handler of these tasks is running by now, so they can be destroyed.
    _retired.clear();
    // A limit of 0 or less still lets one download run, or the queue would never move. With a
    // limit of 3 and one task running, two more may start.
    const int max = std::max(1, _context.MaxDownloadTaskCount);
    int free = max - static_cast<int>(_tasks.size());
    while (free > 0 && !_waiting.empty()) {
        std::shared_ptr<DownloadData> data = std::move(_waiting.front());
        _waiting.pop_front();
        if (data->State != DownloadState::Waiting) continue;
        start(data);
        // The slot counts as used even when Start has failed at once and queued a retry, so a
        // download that keeps failing cannot hold this loop for longer than the free slots.
        --free;
    }
    if (!_completed.empty()) {  // an idle tick allocates nothing
        // Completions found during this walk wait for the next tick.
        const std::vector<std::shared_ptr<DownloadData>> completed(_completed.begin(), _completed.end());
        // Emptied before the walk because complete runs callbacks, and those may add new outcomes
        // to _completed.
        _completed.clear();
        for (const auto& data : completed) complete(data);
    }
    // Nothing to do until a download is asked for, waits again or ends: each of those wakes the ticks.
    if (_waiting.empty() && _completed.empty() && _retired.empty()) sleep_ticks();
}

// Builds the record without queuing it. The temporary path depends only on the file name, which
// lets a later request resume an earlier one and is why two tasks must not run for one name. An
// unsafe name leaves both paths empty, and enqueue refuses it.
std::shared_ptr<DownloadData> DownloadManager::make_data(const std::string& file_name, const std::string& md5,
                                                         const std::string& url, bool auto_save) {
    auto data = std::make_shared<DownloadData>();
    data->FileName = file_name;
    data->MD5 = md5;
    data->Url = url;
    data->AutoSaveTempFile = auto_save;
    if (is_safe_name(file_name)) {
        data->SavePath = UtilsExtension::ToDownloadPath(file_name);
        data->TempPath = data->SavePath + ".temp";
    }
    return data;
}

void DownloadManager::enqueue(const std::shared_ptr<DownloadData>& data) {
    if (!is_safe_name(data->FileName)) {
        Logger::Error("DownloadManager: refused [{0}]: a file name must stay inside the download folder",
                      data->FileName);
        data->SetDownloadResult(DownloadResult::Failed);
        _completed.push_back(data);  // reported on the next tick, like every other outcome
        wake_ticks();
        return;
    }
    // Requests are matched by file name alone. The URL of one that joins is not used, and its MD5
    // is compared in complete.
    if (const auto it = _in_flight.find(data->FileName); it != _in_flight.end()) {
        Logger::Warning("DownloadManager: Task[" + data->FileName +
                        "] already in progress; the request joins it");
        it->second->_attached.push_back(data);
        return;
    }
    // The entry stays until complete removes it, through the waits between retries as well, so a
    // request arriving during such a wait still joins.
    _in_flight.emplace(data->FileName, data);
    _waiting.push_back(data);
    wake_ticks();
}

void DownloadManager::start(const std::shared_ptr<DownloadData>& data) {
    if (const auto it = _tasks.find(data->FileName); it != _tasks.end()) {
        // Not reached while requests attach on arrival; kept so that a download can never be lost.
        Logger::Warning("DownloadManager: Task[" + data->FileName + "] already in progress");
        it->second->Data()->_attached.push_back(data);
        return;
    }
    auto task = std::make_unique<DownloadTask>(data, *this);
    DownloadTask& started = *task;
    // The task must be in the map before Start, which may fail at once and then be looked up there
    // by take_task.
    _tasks.emplace(data->FileName, std::move(task));
    started.Start();
}

// Moves the task out of the map and hands ownership to the caller, which delays its destruction.
// It returns null when the name is absent or belongs to another task, so a task is not taken
// twice.
std::unique_ptr<DownloadTask> DownloadManager::take_task(DownloadTask& task) {
    const auto it = _tasks.find(task.Data()->FileName);
    if (it == _tasks.end() || it->second.get() != &task) return nullptr;
    std::unique_ptr<DownloadTask> taken = std::move(it->second);
    _tasks.erase(it);
    return taken;
}

void DownloadManager::retry(DownloadTask& task) {
    const std::shared_ptr<DownloadData> data = task.Data();
    // RetryTimes counts the repeats, not the first attempt: with a limit of 3 it goes 0, 1, 2, 3,
    // which makes four attempts before the download finishes with its last result.
    if (data->RetryTimes >= _context.MaxRetryTimes) {
        finish(task);
        return;
    }
    data->OnRetry();
    Logger::Log("RetryDownload[{0}]: RetryTimes = {1}", data->FileName, data->RetryTimes);
    // The download goes to the back of the queue, so those already waiting get their turn before
    // it.
    _waiting.push_back(data);
    // The task may be the caller of its own request's handler: it is freed on the next tick.
    if (auto taken = take_task(task)) _retired.push_back(std::move(taken));
    wake_ticks();
}

// Leaving _tasks frees the slot at once, while the report itself is left to on_tick.
void DownloadManager::finish(DownloadTask& task) {
    _completed.push_back(task.Data());
    if (auto taken = take_task(task)) _retired.push_back(std::move(taken));
    wake_ticks();
}

void DownloadManager::complete(const std::shared_ptr<DownloadData>& data) {
    // Removed before any callback runs, so that a listener asking for the same file again starts a
    // new download instead of joining one that has ended.
    if (const auto it = _in_flight.find(data->FileName); it != _in_flight.end() && it->second == data)
        _in_flight.erase(it);
    std::vector<std::shared_ptr<DownloadData>> attached = std::exchange(data->_attached, {});
    // The download itself goes first: if it saves its file, the attached ones find it in place
    // when they complete.
    data->OnCompleted();
    for (const auto& other : attached) {
        other->FileSize = data->FileSize;
        other->DownloadedSize = data->DownloadedSize;
        other->DownloadProgress = data->DownloadProgress;
        other->RetryTimes = data->RetryTimes;
        other->Result = data->Result;
        // The file was checked only against the first request's MD5. A joined request that expects
        // another hash did not get the file it asked for, so for it the success becomes a failure.
        if (other->Result == DownloadResult::Success && trimmed(other->MD5) != trimmed(data->MD5)) {
            Logger::Error("DownloadTask: [" + other->FileName + "] MD5 VerifyFailed, DownloadMD5: [" +
                          trimmed(data->MD5) + "], TargetMD5: [" + trimmed(other->MD5) + "]");
            other->Result = DownloadResult::MD5VerifyFailed;
        }
        other->OnCompleted();
    }
}

std::shared_ptr<DownloadGroupData> DownloadManager::StartDownloadAssetBundleList(
    const std::vector<AssetBundleInfo>& list, std::function<void(DownloadGroupData&)> callback) {
    // The group must be owned by a shared_ptr before AddDownloadData is called, which uses
    // shared_from_this.
    std::shared_ptr<DownloadGroupData> group(new DownloadGroupData(*this));
    group->CompleteCallback = std::move(callback);
    if (list.empty()) {
        // Nothing to fetch has all of it: the group succeeds, still never from inside this call.
        DelayCall([group] { group->report(DownloadResult::Success); }, 0.f);
        return group;
    }
    // Queuing reports nothing by itself, so all members are in DataList before the first outcome
    // can be judged against it.
    for (const AssetBundleInfo& info : list) {
        const std::string url =
            _version_manager ? _version_manager->GetRemoteAssetBundleUrl(info.Name) : std::string();
        group->AddDownloadData(info.Name, info.HashValue, url);
    }
    return group;
}

std::shared_ptr<DownloadData> DownloadManager::StartDownloadAssetBundle(
    const AssetBundleInfo& info, std::function<void(DownloadData&)> callback) {
    const std::string url =
        _version_manager ? _version_manager->GetRemoteAssetBundleUrl(info.Name) : std::string();
    return StartDownload(info.Name, info.HashValue, url, std::move(callback));
}

std::shared_ptr<DownloadData> DownloadManager::StartDownload(const std::string& file_name,
                                                             const std::string& md5, const std::string& url,
                                                             std::function<void(DownloadData&)> callback) {
    // A single download saves its own file on success, unlike a group member. The callback is set
    // before queuing and runs from a later on_tick, not from inside this call.
    auto data = make_data(file_name, md5, url, /*auto_save=*/true);
    data->CompleteCallback = std::move(callback);
    enqueue(data);
    return data;
}

// The outcome arrives through the callback like any other, and requests attached to the aborted
// download receive the same Abort result. A download that has no running task is left as it is.
void DownloadManager::AbortDownload(const std::shared_ptr<DownloadData>& data) {
    if (!data) return;
    const auto it = _tasks.find(data->FileName);
    // Only the attempt of this very download: one attached to it has no attempt of its own.
    if (it != _tasks.end() && it->second->Data() == data) it->second->Abort(/*retry=*/false);
}

void DownloadManager::AbortDownload(DownloadTask& task) {
    // The task is read for its file name before it is compared, so the reference must still be
    // valid.
    if (IsTaskExist(task)) task.Abort(/*retry=*/false);
}

void DownloadManager::AbortAllDownload() {
    std::vector<DownloadTask*> running;
    // The pointers are collected first because each Abort takes its task out of _tasks, which
    // would break a walk over the map. They stay valid, since the tasks move to _retired.
    for (const auto& [name, task] : _tasks) running.push_back(task.get());
    for (DownloadTask* task : running) task->Abort(/*retry=*/false);
    _tasks.clear();
    // A waiting download still owes its caller an outcome.
    for (const auto& data : _waiting) {
        data->SetDownloadResult(DownloadResult::Abort);
        _completed.push_back(data);
        wake_ticks();
    }
    _waiting.clear();
}

bool DownloadManager::IsTaskExist(const DownloadTask& task) const {
    const auto it = _tasks.find(task.Data()->FileName);
    return it != _tasks.end() && it->second.get() == &task;
}

// The paths are taken by value because the coroutine still uses destination after the wait, when
// the caller's strings may be gone. If the source cannot be read, the destination is not touched.
engine::Task DownloadManager::CopyFile(std::string source, std::string destination) {
    std::string why;
    const auto bytes = engine::files::ReadAllBytes(source, &why);
    co_await engine::NextFrame{};  // the read counts as a step of its own, as a request would
    if (!bytes) {
        Logger::Error("CopyFile Get error: {0}", why);
        co_return;
    }
    // A file that exists already proves its folder, so the folder needs making only in the other
    // case.
    if (engine::files::Exists(destination))
        engine::files::Delete(destination);
    else
        Utils::MakeSureDirectoryExist(destination);
    if (!engine::files::WriteAllBytes(destination, *bytes, &why))
        Logger::Error("CopyFile copy error: {0}", why);
}

// Replaces the file with the content plus one line break: "abc" is stored as "abc\n", and empty
// content as a single line break. A reader that compares the text must allow for it.
bool DownloadManager::WriteFile(const std::string& path, std::string_view content) {
    if (engine::files::Exists(path))
        engine::files::Delete(path);
    else
        Utils::MakeSureDirectoryExist(path);
    std::string text(content);
    text += "\n";
    std::string why;
    if (engine::files::WriteAllText(path, text, &why)) return true;
    Logger::Error("WriteFile error: {0}", why);
    return false;
}

}  // namespace vexa
