// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// Goals stated as the ratio of two benchmarks' times. Benchmark files register them;
// bench_main prints every ratio whose two benchmarks ran, after the run.
namespace BenchSummary {

struct Ratio
{
    std::string label;
    std::string numerator;   // full benchmark names, as printed in the run
    std::string denominator;
    double limit;            // the goal: the ratio stays at or below this
};

inline std::vector<Ratio> &ratios()
{
    static std::vector<Ratio> all;
    return all;
}

inline bool addRatio(Ratio ratio)
{
    ratios().push_back(std::move(ratio));
    return true;
}

} // namespace BenchSummary
