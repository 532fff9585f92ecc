// "Did you mean": the known words nearest to a mistyped one.
#ifndef ZARNCTL_SUGGEST_H
#define ZARNCTL_SUGGEST_H

#include <string>
#include <vector>

namespace zarnctl {

// The `count` words of `candidates` nearest to `word` (edit distance, case
// ignored), nearest first; ties keep the order of `candidates`.
std::vector<std::string> closestWords(const std::vector<std::string>& candidates, const std::string& word,
                                      std::size_t count);

// "a, b, c"
std::string joinWords(const std::vector<std::string>& words);

}  // namespace zarnctl

#endif  // ZARNCTL_SUGGEST_H
