// Two sides of a comparison timed in one run: each benchmark iteration runs a batch of one
// side and then a batch of the other (the order swaps every iteration, so neither side always
// finds the caches the other left), each timed on the thread's CPU clock. CPU time leaves out
// what other programs on a shared machine take, which would fall on one side or the other at
// random.
#pragma once

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace bench {

// The thread's CPU clock, in nanoseconds.
inline std::int64_t threadCpuNanos() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// What one reading of threadCpuNanos() costs, to take off each timed span.
inline std::int64_t threadCpuReadingCost() {
    constexpr int kReadings = 1000;
    const std::int64_t start = threadCpuNanos();
    for (int i = 0; i < kReadings; ++i) benchmark::DoNotOptimize(threadCpuNanos());
    return (threadCpuNanos() - start) / (kReadings + 1);
}

class SideBySide {
public:
    // `subject` and `baseline` name the two sides in the counters.
    SideBySide(std::string subject, std::string baseline)
        : names_{std::move(subject), std::move(baseline)}, clockCost_(threadCpuReadingCost()) {}

    // Runs one batch of each side, `subject()` and `baseline()`, in this iteration's order.
    template <class Subject, class Baseline>
    void run(Subject&& subject, Baseline&& baseline) {
        if (subjectFirst_) {
            time(0, subject);
            time(1, baseline);
        } else {
            time(1, baseline);
            time(0, subject);
        }
        subjectFirst_ = !subjectFirst_;
    }

    // Counters: each side's CPU time per operation, in nanoseconds (`operationsPerBatch`
    // operations make a batch), and `ratio`, the subject's time over the baseline's.
    void report(benchmark::State& state, double operationsPerBatch) const {
        const double batches = static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
        const double perOperation = batches * operationsPerBatch;
        state.counters[names_[0] + "_ns"] = static_cast<double>(total_[0]) / perOperation;
        state.counters[names_[1] + "_ns"] = static_cast<double>(total_[1]) / perOperation;
        state.counters["ratio"] =
            total_[1] > 0 ? static_cast<double>(total_[0]) / static_cast<double>(total_[1]) : 0.0;
    }

private:
    template <class Side>
    void time(int side, Side& work) {
        const std::int64_t start = threadCpuNanos();
        work();
        total_[side] += std::max<std::int64_t>(threadCpuNanos() - start - clockCost_, 0);
    }

    std::string names_[2];
    std::int64_t total_[2] = {0, 0};
    std::int64_t clockCost_ = 0;
    bool subjectFirst_ = true;
};

}  // namespace bench
