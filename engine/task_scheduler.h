#pragma once
#include <memory>
#include <vector>

#include "engine/ref.h"
#include "engine/task.h"

namespace engine {

namespace detail {
// One started task with everything it awaits: the chain's innermost coroutine and what it waits for.
struct TaskRun {
    Engine* engine = nullptr;
    TaskId id = 0;
    Task root;
    const Component* owner = nullptr;
    std::weak_ptr<const bool> owner_life;
    std::coroutine_handle<> leaf;
    WaitKind wait = WaitKind::None;
    std::uint64_t target_frame = 0;
    double deadline = 0.0;
    std::function<bool()> until;
    bool finished = false;  // ended, failed or stopped; freed by the next collect
    bool resuming = false;
};
}  // namespace detail

// Runs the engine's step-wise tasks. Internal to the engine.
class TaskScheduler {
public:
    explicit TaskScheduler(Engine& engine) : _engine(engine) {}
    ~TaskScheduler();

    TaskId Start(const Component* owner, Task task);
    void Stop(TaskId id);
    void StopAll(const Component& owner);
    bool IsRunning(TaskId id) const;
    int RunningCount() const;
    // Resumes every task whose wait is over, for the task phase or the end-of-frame phase.
    void Resume(bool end_of_frame);
    // No run, ended or not, is held: a resume would find nothing.
    bool Empty() const { return _runs.empty(); }
    // Frees the runs that ended.
    void Collect();
    void Clear();

private:
    void resume(detail::TaskRun& run);
    bool is_due(const detail::TaskRun& run, bool end_of_frame) const;

    Engine& _engine;
    std::vector<std::unique_ptr<detail::TaskRun>> _runs;
    TaskId _next_id = 1;
    int _finished_count = 0;
};

}  // namespace engine
