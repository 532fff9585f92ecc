// Per-iteration samples of benchmarks that compare two measurements taken in
// the same run; their medians give the ratios reported at the end.
#ifndef ZARN_BENCH_SAMPLES_H
#define ZARN_BENCH_SAMPLES_H

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace benchsamples {

inline std::map<std::string, std::vector<double>>& all()
{
    static std::map<std::string, std::vector<double>> samples;
    return samples;
}

inline void record(const std::string& name, double seconds) { all()[name].push_back(seconds); }

inline double median(const std::string& name)
{
    std::vector<double> v = all()[name];
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Seconds that `work` took.
template <typename Work>
double timed(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace benchsamples

#endif  // ZARN_BENCH_SAMPLES_H
