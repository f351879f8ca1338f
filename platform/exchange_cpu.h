#pragma once
#include <atomic>
#include <cstdint>

namespace platform {

// The calling thread's own CPU time so far, in nanoseconds.
std::uint64_t ThreadCpuNanoseconds();

// CPU time summed from several threads. A Scope adds what its thread spends while it lives; a scope of
// a tally opened while another of the same tally is open on the same thread (however far out) adds
// nothing of its own, so code that counts itself may call other code that does.
class CpuTally {
public:
    using Clock = std::uint64_t (*)();  // the calling thread's CPU, in nanoseconds
    explicit CpuTally(Clock clock = ThreadCpuNanoseconds) : _clock(clock) {}
    CpuTally(const CpuTally&) = delete;
    CpuTally& operator=(const CpuTally&) = delete;

    std::uint64_t Nanoseconds() const { return _ns.load(std::memory_order_relaxed); }
    double Seconds() const { return static_cast<double>(Nanoseconds()) * 1e-9; }
    void Add(std::uint64_t ns) { _ns.fetch_add(ns, std::memory_order_relaxed); }
    std::uint64_t Now() const { return _clock(); }

    class Scope {
    public:
        explicit Scope(CpuTally& tally);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        CpuTally* _tally = nullptr;  // null inside another scope of the same tally
        std::uint64_t _start = 0;
    };

private:
    Clock _clock;
    std::atomic<std::uint64_t> _ns{0};
};

// What the process's exchanges with servers have cost so far, so that a play against a server can
// state that cost itself instead of it being read off the difference of two noisy plays.
struct ExchangeCosts {
    // The HTTP clients' network threads, all of their CPU.
    CpuTally network;
    // The threads that send and take the answers, inside the exchanges' own code: a request's building,
    // encoding and hand-over, the polls that hand answers back, their decoding and the callbacks.
    CpuTally caller;
    std::atomic<std::uint64_t> requests{0};  // handed to an HTTP client
};
ExchangeCosts& Exchanges();

}  // namespace platform
