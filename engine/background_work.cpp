#include "engine/background_work.h"

#include <pthread.h>

#include <cassert>
#include <deque>

namespace engine {

namespace {

// The queue the workers take from. Every member is touched under `mutex` only; the jobs themselves
// guard their own state, so a worker and a waiter racing for one job settle it in BackgroundJob::claim.
struct WorkQueue {
    std::mutex mutex;
    std::condition_variable posted;
    std::deque<std::shared_ptr<BackgroundJob>> jobs;
    bool running = false;
    bool stopping = false;
};

WorkQueue& queue() {
    static WorkQueue work;
    return work;
}

}  // namespace

bool BackgroundJob::claim() {
    std::lock_guard lock(_mutex);
    if (_state != State::Queued) return false;
    _state = State::Running;
    return true;
}

void BackgroundJob::run(bool on_worker) {
    std::exception_ptr thrown;
    try {
        _work();
    } catch (...) {
        thrown = std::current_exception();
    }
    // The work's captures go on the thread that ran it, before anyone is told it is done.
    _work = nullptr;
    {
        std::lock_guard lock(_mutex);
        _thrown = std::move(thrown);
        _on_worker = on_worker;
        _state = State::Done;
    }
    _done.notify_all();
}

void BackgroundJob::Wait() {
    if (claim()) {
        run(/*on_worker=*/false);
    } else {
        std::unique_lock lock(_mutex);
        _done.wait(lock, [this] { return _state == State::Done; });
    }
    std::exception_ptr thrown;
    {
        std::lock_guard lock(_mutex);
        thrown = std::exchange(_thrown, nullptr);
    }
    if (thrown) std::rethrow_exception(thrown);
}

bool BackgroundJob::RanOnWorker() const {
    std::lock_guard lock(_mutex);
    return _on_worker;
}

std::shared_ptr<BackgroundJob> PostBackgroundWork(std::function<void()> work) {
    auto job = std::make_shared<BackgroundJob>(std::move(work));
    WorkQueue& work_queue = queue();
    {
        std::lock_guard lock(work_queue.mutex);
        if (!work_queue.running) return job;
        work_queue.jobs.push_back(job);
    }
    work_queue.posted.notify_one();
    return job;
}

void BackgroundWorkers::work() {
    pthread_setname_np(pthread_self(), "qb-worker");
    WorkQueue& work_queue = queue();
    for (;;) {
        std::shared_ptr<BackgroundJob> job;
        {
            std::unique_lock lock(work_queue.mutex);
            work_queue.posted.wait(lock, [&] { return work_queue.stopping || !work_queue.jobs.empty(); });
            if (work_queue.stopping) return;
            job = std::move(work_queue.jobs.front());
            work_queue.jobs.pop_front();
        }
        // A waiter may have run it already on its own thread.
        if (job->claim()) job->run(/*on_worker=*/true);
    }
}

BackgroundWorkers::BackgroundWorkers(unsigned count) {
    WorkQueue& work_queue = queue();
    {
        std::lock_guard lock(work_queue.mutex);
        assert(!work_queue.running && "one set of background workers at a time");
        work_queue.running = true;
        work_queue.stopping = false;
    }
    _threads.reserve(count);
    for (unsigned i = 0; i < count; ++i) _threads.emplace_back(&BackgroundWorkers::work);
}

BackgroundWorkers::~BackgroundWorkers() {
    WorkQueue& work_queue = queue();
    std::deque<std::shared_ptr<BackgroundJob>> left;
    {
        std::lock_guard lock(work_queue.mutex);
        work_queue.stopping = true;
        work_queue.running = false;
        left.swap(work_queue.jobs);
    }
    work_queue.posted.notify_all();
    for (std::thread& thread : _threads) thread.join();
}

bool BackgroundWorkers::Running() {
    WorkQueue& work_queue = queue();
    std::lock_guard lock(work_queue.mutex);
    return work_queue.running;
}

}  // namespace engine
