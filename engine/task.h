#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

namespace detail {
struct TaskRun;
}

// A step-wise task: a lazy C++20 coroutine that the engine resumes once per frame until it ends.
// It runs only when awaited by another task or started with Engine::StartTask. Awaiting a task runs
// it to its end first; when it ends by an exception, the whole chain that awaited it ends with it
// (logged once) instead of carrying on as if it had finished.
class [[nodiscard]] Task {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle self) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        std::coroutine_handle<> continuation;
        detail::TaskRun* run = nullptr;

        Task get_return_object() { return Task(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception();
    };

    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept {
            child.promise().continuation = parent;
            child.promise().run = parent.promise().run;
            return child;
        }
        void await_resume() const noexcept {}
    };

    // No task: what an operation returns when it has nothing to wait for.
    Task() = default;
    Task(Task&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            destroy();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { destroy(); }

    explicit operator bool() const { return static_cast<bool>(_handle); }
    bool Done() const { return !_handle || _handle.done(); }

    Awaiter operator co_await() const& noexcept { return Awaiter{_handle}; }
    Awaiter operator co_await() const&& noexcept { return Awaiter{_handle}; }

private:
    friend class TaskScheduler;
    explicit Task(Handle handle) : _handle(handle) {}
    void destroy() {
        if (_handle) std::exchange(_handle, {}).destroy();
    }
    Handle _handle;
};

using TaskId = std::uint64_t;

namespace detail {
enum class WaitKind { None, NextFrame, EndOfFrame, Seconds, RealSeconds, Until };
void Suspend(Task::Handle leaf, WaitKind kind, double seconds, std::function<bool()> until);
}  // namespace detail

// Lets one frame pass: the task goes on in the next frame's task phase.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const { detail::Suspend(h, detail::WaitKind::NextFrame, 0, {}); }
    void await_resume() const noexcept {}
};

// Goes on in this frame's end-of-frame phase, or the next frame's when that phase has passed.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const { detail::Suspend(h, detail::WaitKind::EndOfFrame, 0, {}); }
    void await_resume() const noexcept {}
};

// Goes on in the first frame whose scaled time has reached the given seconds from now (at least one
// frame later).
struct WaitSeconds {
    float seconds = 0.f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const { detail::Suspend(h, detail::WaitKind::Seconds, seconds, {}); }
    void await_resume() const noexcept {}
};

// As WaitSeconds, on unscaled time.
struct WaitRealSeconds {
    float seconds = 0.f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const {
        detail::Suspend(h, detail::WaitKind::RealSeconds, seconds, {});
    }
    void await_resume() const noexcept {}
};

// Goes on at once when the condition already holds, else in the first later frame that finds it true.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return !condition || condition(); }
    void await_suspend(Task::Handle h) {
        detail::Suspend(h, detail::WaitKind::Until, 0, std::move(condition));
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
