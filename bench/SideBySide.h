#pragma once
// What the benchmarks judge by: a subject and the floor under it, measured side
// by side in every iteration (taking turns at going first), so that both see the
// same load of the machine, which drifts apart between separate runs. Each
// repetition of such a benchmark is a round with one "ratio", the subject's
// median time over the floor's; the verdict takes the median of the rounds.
//
//   void ExchangeBesideRoundTrip(benchmark::State& run) {
//     bench::MeasureSideBySide(run, [&] { return exchange(); }, [&] { return roundTrip(); });
//   }
//   BENCHMARK(ExchangeBesideRoundTrip)->Repetitions(5);
//   ...
//   bench::RoundKeeper rounds;
//   benchmark::RunSpecifiedBenchmarks(&rounds);
//   return rounds.Judge("ExchangeBesideRoundTrip", "the exchange over the round trip", 1.3) ? 0 : 1;
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace veltrim::bench {

namespace detail {
inline double medianOf(std::vector<double>& values) {
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}
}  // namespace detail

// Runs subject and floor once each per iteration; each returns false when it
// failed, which ends the run with an error. Sets the counter "ratio": the median
// time of the subject over that of the floor, so that the few calls that wait for
// the scheduler to let a peer process run weigh nothing.
template <class Subject, class Floor>
void MeasureSideBySide(benchmark::State& run, Subject&& subject, Floor&& floor) {
  using Clock = std::chrono::steady_clock;
  std::vector<double> subjectTimes;
  std::vector<double> floorTimes;
  bool subjectFirst = false;
  for (auto _ : run) {
    subjectFirst = !subjectFirst;
    for (int turn = 0; turn < 2; ++turn) {
      const bool isSubject = (turn == 0) == subjectFirst;
      const auto start = Clock::now();
      const bool ok = isSubject ? subject() : floor();
      const double took = std::chrono::duration<double>(Clock::now() - start).count();
      (isSubject ? subjectTimes : floorTimes).push_back(took);
      if (!ok) {
        run.SkipWithError(isSubject ? "the subject failed" : "the floor failed");
        return;
      }
    }
  }
  if (subjectTimes.empty() || floorTimes.empty()) return;
  const double floorMedian = detail::medianOf(floorTimes);
  if (floorMedian > 0) run.counters["ratio"] = detail::medianOf(subjectTimes) / floorMedian;
}

// What a verdict takes of the rounds: their median (against the noise of single
// rounds), or their mean (what the whole run came to, where a round that makes
// up for the others matters, as a step of memory growth does).
enum class Statistic { Median, Mean };

// Keeps the counters of every round (repetition) of every benchmark, by the
// benchmark's name and its arguments ("ExchangeBesideRoundTrip/4"), shows the
// runs as the console does, and judges them.
class RoundKeeper : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      const std::string name = run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
      if (run.error_occurred) failed_.push_back(name);
      for (const auto& [counter, value] : run.counters) rounds_[name][counter].push_back(value);
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Prints the least, median (or mean) and greatest of the named benchmark's
  // counter over its rounds against bound; true when the median (or mean) stays
  // at or below it, or when the benchmark was filtered out. A round that failed,
  // or a benchmark that ran without the counter, fails the verdict.
  bool Judge(const std::string& name, const std::string& what, double bound, const char* unit = "times",
             const std::string& counter = "ratio", Statistic statistic = Statistic::Median) const {
    const auto benchmark = rounds_.find(name);
    const bool failed = std::find(failed_.begin(), failed_.end(), name) != failed_.end();
    if (benchmark == rounds_.end() && !failed) return true;  // filtered out
    const std::vector<double>* values = nullptr;
    if (benchmark != rounds_.end()) {
      if (const auto kept = benchmark->second.find(counter); kept != benchmark->second.end()) values = &kept->second;
    }
    if (failed || values == nullptr || values->empty()) {
      GetOutputStream() << what << ": FAILED (see " << name << " above)\n" << std::flush;
      return false;
    }
    std::vector<double> rounds = *values;
    std::sort(rounds.begin(), rounds.end());
    const std::size_t n = rounds.size();
    const double median = n % 2 == 1 ? rounds[n / 2] : (rounds[n / 2 - 1] + rounds[n / 2]) / 2;
    double sum = 0;
    for (const double value : rounds) sum += value;
    const double mean = sum / static_cast<double>(n);
    const double judged = statistic == Statistic::Median ? median : mean;
    const bool within = judged <= bound;
    char line[256];
    std::snprintf(line, sizeof line,
                  ": min %.3f, median %.3f, mean %.3f, max %.3f %s over %zu rounds; %s %.3f, bound %.3f: %s\n",
                  rounds.front(), median, mean, rounds.back(), unit, n,
                  statistic == Statistic::Median ? "median" : "mean", judged, bound, within ? "ok" : "EXCEEDED");
    GetOutputStream() << what << line << std::flush;
    return within;
  }

 private:
  std::map<std::string, std::map<std::string, std::vector<double>>> rounds_;
  std::vector<std::string> failed_;
};

}  // namespace veltrim::bench
