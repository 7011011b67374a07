// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchSummary.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

// The console report as usual, keeping each benchmark's times for the ratios at the end.
// With repetitions the median stands for the benchmark. The verdict goes by CPU time:
// on a shared machine the wall clock also counts the other processes.
class RecordingReporter : public benchmark::ConsoleReporter
{
public:
    RecordingReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
            const Times times{run.GetAdjustedRealTime() / unit, run.GetAdjustedCPUTime() / unit, false};
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median")
                    m_times[name] = {times.real, times.cpu, true};
            } else if (!m_times[name].fromMedian) {
                m_times[name] = times;
            }
        }
    }

    void printRatios() const
    {
        bool header = false;
        for (const BenchSummary::Ratio &r : BenchSummary::ratios()) {
            const auto num = m_times.find(r.numerator);
            const auto den = m_times.find(r.denominator);
            if (num == m_times.end() || den == m_times.end() || den->second.real <= 0 || den->second.cpu <= 0)
                continue;
            if (!header) {
                std::printf("\n%-52s %8s %8s %8s\n", "Ratio", "real", "cpu", "goal");
                header = true;
            }
            const double real = num->second.real / den->second.real;
            const double cpu = num->second.cpu / den->second.cpu;
            std::printf("%-52s %8.2f %8.2f %5s%-3.0f %s\n", r.label.c_str(), real, cpu, "<= ", r.limit,
                        cpu <= r.limit ? "met" : "MISSED");
        }
        std::fflush(stdout);
    }

private:
    struct Times
    {
        double real = 0;
        double cpu = 0;
        bool fromMedian = false;
    };
    std::map<std::string, Times> m_times;
};

} // namespace

int main(int argc, char **argv)
{
    // Some benchmarks build the program's windows; they never need a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Another display format asked for (json, csv) is left to the library, without ratios.
    bool console = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--benchmark_format=", 0) == 0 && arg != "--benchmark_format=console")
            console = false;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (console) {
        RecordingReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.printRatios();
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    return 0;
}
