#include "platform/exchange_cpu.h"

#include <time.h>

#include <algorithm>
#include <vector>

namespace platform {

namespace {
// The tallies with a scope open on this thread, the innermost last; rarely more than one.
thread_local std::vector<const CpuTally*> t_open;
}  // namespace

std::uint64_t ThreadCpuNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000u + static_cast<std::uint64_t>(now.tv_nsec);
}

CpuTally::Scope::Scope(CpuTally& tally) {
    if (std::find(t_open.begin(), t_open.end(), &tally) != t_open.end()) return;
    _tally = &tally;
    t_open.push_back(&tally);
    _start = tally.Now();
}

CpuTally::Scope::~Scope() {
    if (!_tally) return;
    const std::uint64_t end = _tally->Now();
    _tally->Add(end > _start ? end - _start : 0);
    // Scopes end in the reverse order of their start, so this one is the innermost counting one.
    t_open.pop_back();
}

ExchangeCosts& Exchanges() {
    static ExchangeCosts costs;
    return costs;
}

}  // namespace platform
