/*
 * Steps coroutine tasks across frames, one TaskRun for each started chain. Start runs a task up to
 * its first wait; a wait goes through detail::Suspend, which notes on the run the innermost
 * coroutine, the kind of wait and the earliest frame. Resume then asks is_due about each waiting
 * run and continues those whose wait is over. A run that ends, fails, is stopped or loses its
 * owner is only flagged finished; its coroutine frames live on until Collect or Clear frees them.
 */
#include "engine/task.h"

#include <exception>
#include <string>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/task_scheduler.h"

namespace engine {

std::coroutine_handle<> Task::FinalAwaiter::await_suspend(Handle self) noexcept {
    promise_type& promise = self.promise();
    detail::TaskRun* run = promise.run;
    // Returning the no-op handle hands control back to the scheduler, so a coroutine awaiting this
    // one stays suspended for good.
    if (run && run->finished) return std::noop_coroutine();  // the chain failed or was stopped
    // The awaiting coroutine goes on within the same leaf.resume() call, so the end of an awaited
    // task costs no frame.
    if (promise.continuation) return promise.continuation;
    if (run) run->finished = true;
    return std::noop_coroutine();
}

void Task::promise_type::unhandled_exception() {
    std::string what = "unknown exception";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    ReportMessage(LogSeverity::Error, "Task: an exception ended the task: " + what);
    // The final suspend comes next and finds this flag set, which keeps the awaiting coroutines
    // from running on.
    if (run) run->finished = true;
}

namespace detail {
void Suspend(Task::Handle leaf, WaitKind kind, double seconds, std::function<bool()> until) {
    TaskRun* run = leaf.promise().run;
    if (!run) {
        ReportMessage(LogSeverity::Error, "Task: a wait outside a started task never ends");
        return;
    }
    const TimeState& time = run->engine->Time();
    run->leaf = leaf;
    run->wait = kind;
    run->until = std::move(until);
    const bool before_end_of_frame = run->engine->Phase() < FramePhase::EndOfFrame;
    // In frame 10 a wait gets target 11, so even WaitSeconds of 0 lets a frame pass. An EndOfFrame
    // wait made in frame 10 before that phase gets target 10; made during it, or in Idle, it gets
    // 11.
    run->target_frame = time.frame_count + 1;
    if (kind == WaitKind::EndOfFrame && before_end_of_frame && run->engine->Phase() != FramePhase::Idle)
        run->target_frame = time.frame_count;
    if (kind == WaitKind::Seconds) run->deadline = time.time + seconds;
    if (kind == WaitKind::RealSeconds) run->deadline = time.unscaled_time + seconds;
}
}  // namespace detail

TaskScheduler::~TaskScheduler() { Clear(); }

TaskId TaskScheduler::Start(const Component* owner, Task task) {
    // Ids count up from 1, so 0 never names a run.
    if (!task || task.Done()) return 0;
    auto run = std::make_unique<detail::TaskRun>();
    run->engine = &_engine;
    run->id = _next_id++;
    run->owner = owner;
    if (owner) run->owner_life = owner->Life();
    run->root = std::move(task);
    run->root._handle.promise().run = run.get();
    run->leaf = run->root._handle;
    detail::TaskRun& ref = *run;
    _runs.push_back(std::move(run));
    // The step may start further tasks and grow _runs; the reference holds because each run is its
    // own heap object.
    resume(ref);  // up to its first wait
    return ref.id;
}

void TaskScheduler::resume(detail::TaskRun& run) {
    // Left empty unless the step reaches another Suspend, and Resume passes over a run with no
    // leaf.
    std::coroutine_handle<> leaf = std::exchange(run.leaf, {});
    run.wait = detail::WaitKind::None;
    run.until = nullptr;
    run.resuming = true;
    leaf.resume();
    run.resuming = false;
    if (run.finished) ++_finished_count;
}

// Only flags the run: a task that stops itself still runs on to its next wait or its end.
void TaskScheduler::Stop(TaskId id) {
    for (auto& run : _runs)
        if (run->id == id && !run->finished) {
            run->finished = true;
            ++_finished_count;
        }
}

void TaskScheduler::StopAll(const Component& owner) {
    for (auto& run : _runs)
        if (run->owner == &owner && !run->finished) {
            run->finished = true;
            ++_finished_count;
        }
}

bool TaskScheduler::IsRunning(TaskId id) const {
    for (const auto& run : _runs)
        if (run->id == id) return !run->finished;
    return false;
}

int TaskScheduler::RunningCount() const {
    int count = 0;
    for (const auto& run : _runs) count += run->finished ? 0 : 1;
    return count;
}

bool TaskScheduler::is_due(const detail::TaskRun& run, bool end_of_frame) const {
    const TimeState& time = _engine.Time();
    // Checked before the condition of an Until wait, which is thus not asked again in the frame it
    // was first tested.
    if (time.frame_count < run.target_frame) return false;
    switch (run.wait) {
        case detail::WaitKind::EndOfFrame:
            return end_of_frame;
        case detail::WaitKind::NextFrame:
            return !end_of_frame;
        case detail::WaitKind::Seconds:
            return !end_of_frame && time.time >= run.deadline;
        case detail::WaitKind::RealSeconds:
            return !end_of_frame && time.unscaled_time >= run.deadline;
        case detail::WaitKind::Until:
            return !end_of_frame && run.until && run.until();
        case detail::WaitKind::None:
            return false;
    }
    return false;
}

void TaskScheduler::Resume(bool end_of_frame) {
    // Runs started meanwhile have already made their first step; they wait for a later frame.
    const size_t count = _runs.size();
    for (size_t i = 0; i < count; ++i) {
        // Indexed afresh each round, as a step can reallocate _runs; the list must not shrink
        // during this loop.
        detail::TaskRun& run = *_runs[i];
        if (run.finished || !run.leaf) continue;
        // The owner pointer is only compared, never followed, since the component may be gone.
        if (run.owner && run.owner_life.expired()) {
            run.finished = true;
            ++_finished_count;
            continue;
        }
        bool due = false;
        try {
            due = is_due(run, end_of_frame);
        } catch (const std::exception& e) {
            ReportMessage(LogSeverity::Error,
                          std::string("Task: a wait condition failed and ended the task: ") + e.what());
            run.finished = true;
            ++_finished_count;
            continue;
        }
        if (due) resume(run);
    }
}

void TaskScheduler::Collect() {
    for (auto& run : _runs)
        if (!run->finished && run->owner && run->owner_life.expired()) {
            run->finished = true;
            ++_finished_count;
        }
    if (_finished_count == 0) return;
    // Pull the finished runs out first: freeing a coroutine frame runs destructors that may start or
    // stop other tasks.
    std::vector<std::unique_ptr<detail::TaskRun>> done;
    for (size_t i = 0; i < _runs.size();) {
        // A run in the middle of its step stays, because destroying a coroutine that is not
        // suspended is undefined.
        if (_runs[i]->finished && !_runs[i]->resuming) {
            done.push_back(std::move(_runs[i]));
            _runs.erase(_runs.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // Counted anew, not reduced: a task that stops itself is counted by Stop and again by resume,
    // giving 2 for one run. Finished runs kept above stay counted, so the next Collect does not
    // return early.
    _finished_count = 0;
    for (auto& run : _runs) _finished_count += run->finished ? 1 : 0;
    done.clear();
}

void TaskScheduler::Clear() {
    // Destructors run by runs.clear() may start tasks, which land in the emptied _runs and are
    // taken by another round.
    while (!_runs.empty()) {
        auto runs = std::move(_runs);
        _runs.clear();
        for (auto& run : runs) run->finished = true;
        runs.clear();
    }
    _finished_count = 0;
}

}  // namespace engine
