#pragma once
// Timing one operation against a reference, as the benchmarks print it: the two run in pairs, their
// order alternating from pair to pair so that neither always runs second on a warm cache; each run
// is readied by its own untimed step. Printed: the median time of each side, the median of the
// per-pair ratios (measured / reference) and every ratio, which shows the spread.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace sorvane::bench {

struct TimedRun {
    std::function<void()> ready;  // untimed, before every run (may be empty)
    std::function<void()> run;
};

struct PairedTimes {
    std::vector<double> reference;  // milliseconds
    std::vector<double> measured;
};

inline double medianOf(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

inline double timeRun(const TimedRun& timed) {
    if (timed.ready) timed.ready();
    const auto start = std::chrono::steady_clock::now();
    timed.run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

inline PairedTimes timePairs(int pairs, const TimedRun& reference, const TimedRun& measured) {
    PairedTimes times;
    for (int i = 0; i < pairs; ++i) {
        if (i % 2 == 0) {
            times.reference.push_back(timeRun(reference));
            times.measured.push_back(timeRun(measured));
        } else {
            times.measured.push_back(timeRun(measured));
            times.reference.push_back(timeRun(reference));
        }
    }
    return times;
}

// One line: "<label>: <measured name> 1.234 ms against <reference name> 0.987 ms, ratio 1.25
// (median of 11 pairs; ratios 1.10 ... 1.40)". With `referenceScale`, the reference stands for
// that many runs of its kind (it did that much less work than the measured run): the ratios
// compare the measured run with that many reference runs.
inline void printPairs(const std::string& label, const std::string& measuredName,
                       const std::string& referenceName, const PairedTimes& times,
                       double referenceScale = 1) {
    std::vector<double> ratios;
    std::string listed;
    for (std::size_t i = 0; i < times.reference.size(); ++i) {
        const double reference = times.reference[i] * referenceScale;
        const double ratio = reference > 0 ? times.measured[i] / reference : 0;
        ratios.push_back(ratio);
        char one[32];
        std::snprintf(one, sizeof one, "%s%.2f", i == 0 ? "" : " ", ratio);
        listed += one;
    }
    std::printf("%s: %s %.3f ms against %s %.3f ms, ratio %.2f (median of %zu pairs; ratios %s)\n",
                label.c_str(), measuredName.c_str(), medianOf(times.measured), referenceName.c_str(),
                medianOf(times.reference), medianOf(ratios), ratios.size(), listed.c_str());
    std::fflush(stdout);
}

}  // namespace sorvane::bench
