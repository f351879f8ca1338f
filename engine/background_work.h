#pragma once
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace engine {

// One piece of work handed to the process's workers (`BackgroundWorkers`). Whoever waits for it runs it
// on its own thread when no worker has begun it, so its outcome is the same with or without workers,
// and a wait never stands behind work still queued.
class BackgroundJob {
public:
    explicit BackgroundJob(std::function<void()> work) : _work(std::move(work)) {}
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    // Runs the work here unless a worker has begun it, else waits for that worker to finish it; throws
    // again here what the work threw. Later waits return at once.
    void Wait();
    // Whether a worker ran the work; meaningful once Wait has returned.
    bool RanOnWorker() const;

private:
    friend class BackgroundWorkers;
    enum class State { Queued, Running, Done };
    // True for the one caller that may run the work.
    bool claim();
    void run(bool on_worker);

    std::function<void()> _work;
    mutable std::mutex _mutex;
    std::condition_variable _done;
    State _state = State::Queued;
    bool _on_worker = false;
    std::exception_ptr _thrown;
};

// Hands `work` to the workers when they run; without them it waits, untouched, for its first Wait.
std::shared_ptr<BackgroundJob> PostBackgroundWork(std::function<void()> work);

// Work whose value the caller takes once: `Take` waits as BackgroundJob::Wait does.
template <class T>
class BackgroundValue {
public:
    template <class Make>
    explicit BackgroundValue(Make make)
        : _value(std::make_shared<std::optional<T>>()),
          _job(PostBackgroundWork(
              [value = _value, make = std::move(make)]() mutable { value->emplace(make()); })) {}

    T Take() {
        _job->Wait();
        return std::move(**_value);
    }
    bool RanOnWorker() const { return _job->RanOnWorker(); }

private:
    // Shared with the work, which may still hold it on a worker after the value is taken.
    std::shared_ptr<std::optional<T>> _value;
    std::shared_ptr<BackgroundJob> _job;
};

// The process's few worker threads. The program starts them once, early: a thread started while the
// dynamic loader maps libraries on a helper waits for that whole load. Only one set runs at a time.
// The destructor lets the workers finish the work they have begun and joins them; work still queued is
// left to its Wait. A process that ends with _exit while a worker runs loses only that work's value:
// work handed to the workers builds values in memory and writes nothing outside them.
class BackgroundWorkers {
public:
    explicit BackgroundWorkers(unsigned count);
    BackgroundWorkers(const BackgroundWorkers&) = delete;
    BackgroundWorkers& operator=(const BackgroundWorkers&) = delete;
    ~BackgroundWorkers();

    // Whether a set of workers takes posted work now.
    static bool Running();

private:
    // A worker's loop: it takes jobs until the set stops.
    static void work();

    std::vector<std::thread> _threads;
};

}  // namespace engine
