/*
 * Ranks candidate words by edit distance to a mistyped word, ignoring case by uppercasing both
 * sides, and joins the winners into a comma-separated list. A stable sort keeps candidates with
 * equal distance in their given order. Fewer than count words come back when there are fewer
 * candidates.
 */
#include "suggest.h"

#include <algorithm>
#include <cctype>

namespace zarnctl {

namespace {

std::string upper(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::size_t editDistance(const std::string& a, const std::string& b)
{
    // Levenshtein distance kept in one row: row[j] holds the distance from the current prefix of a
    // to the first j letters of b, and diagonal holds the previous row's value at j-1. "mvoe" to
    // "move" is 2, since a swap counts as two substitutions.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::vector<std::string> closestWords(const std::vector<std::string>& candidates, const std::string& word,
                                      std::size_t count)
{
    std::vector<std::pair<std::size_t, std::size_t>> ranked;  // distance, index
    const std::string wanted = upper(word);
    for (std::size_t i = 0; i < candidates.size(); ++i) ranked.emplace_back(editDistance(wanted, upper(candidates[i])), i);
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> words;
    for (std::size_t i = 0; i < ranked.size() && words.size() < count; ++i) words.push_back(candidates[ranked[i].second]);
    return words;
}

std::string joinWords(const std::vector<std::string>& words)
{
    std::string list;
    for (const auto& w : words) list += (list.empty() ? "" : ", ") + w;
    return list;
}

}  // namespace zarnctl
