#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmoor {

struct RegexOptions {
  bool DotMatchesNewline = false;
  bool Multiline = false;  // ^ and $ also match at each line feed
};

struct RegexMatch {
  // Where the match lies in the searched text, in bytes.
  std::size_t Begin = 0;
  std::size_t End = 0;

  // The whole match, then each group in the order it opens. A group that took no part is empty.
  std::vector<std::string> Groups;
};

// A compiled regular expression over Unicode characters: \d, \w and \s know every script. Only a line feed ends a
// line, and $ also matches before a final one. Immutable, so any thread may use it and it may be a static constant.
// A search that backtracks beyond all reason throws a Timeout error.
class Regex {
 public:
  // Throws an InvalidArgument error for a malformed pattern.
  explicit Regex(std::string_view pattern, RegexOptions options = {});

  // Whether the pattern matches somewhere in the text.
  bool IsMatch(std::string_view text) const;

  // Whether it matches all of the text, so that not even a final line feed slips past a $.
  bool MatchesWhole(std::string_view text) const;

  std::optional<RegexMatch> Find(std::string_view text) const;
  std::vector<RegexMatch> FindAll(std::string_view text) const;

 private:
  struct Pattern;
  class Search;
  std::shared_ptr<const Pattern> _pattern;
};

}  // namespace quillmoor
