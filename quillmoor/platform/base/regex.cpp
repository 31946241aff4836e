/*
 * Runs ICU regular expressions over UTF-8 text. A Regex compiles its pattern once and keeps it
 * unchanged, while each call makes a Search of its own to hold the matcher and its position. ICU
 * reports failures through a status, which the constructors and the searching calls turn into
 * exceptions.
 */
#include "quillmoor/platform/base/regex.h"

#include <fmt/core.h>
#include <unicode/regex.h>

#include "quillmoor/platform/base/error.h"

namespace quillmoor {
namespace {

// In the matcher's own unit of 10,000 steps, so the limit does not depend on how busy the device is.
constexpr int kWorkLimit = 5'000;

}  // namespace

struct Regex::Pattern {
  std::unique_ptr<icu::RegexPattern> Compiled;
};

// One pass over a text, read in place as UTF-8 so that positions are byte offsets.
class Regex::Search {
 public:
  // The matcher refers to the compiled pattern and reads the caller's bytes in place, so both must
  // outlive the Search.
  Search(const Pattern& pattern, std::string_view text)
      : _text(text),
        _input(utext_openUTF8(nullptr, text.data(), static_cast<std::int64_t>(text.size()), &_status)),
        _matcher(pattern.Compiled->matcher(_status)) {
    // After a failure there may be no matcher, so the status is checked before the matcher is
    // used.
    Check();
    _matcher->setTimeLimit(kWorkLimit, _status);
    _matcher->reset(_input.getAlias());
  }

  bool FindNext() { return Checked(_matcher->find(_status)); }
  bool MatchesWhole() { return Checked(_matcher->matches(_status)); }

  // Call only after FindNext has returned true, since the matcher has no positions to give
  // otherwise.
  RegexMatch Current() {
    RegexMatch match{
        static_cast<std::size_t>(_matcher->start64(_status)), static_cast<std::size_t>(_matcher->end64(_status)), {}};
    // groupCount leaves out group 0, the whole match, hence the <=.
    for (int group = 0; group <= _matcher->groupCount(); ++group) {
      // A group that took no part begins at -1, which must not reach substr.
      const auto begin = _matcher->start64(group, _status);
      match.Groups.emplace_back(begin < 0 ? "" : _text.substr(begin, _matcher->end64(group, _status) - begin));
    }
    return match;
  }

 private:
  void Check() const {
    if (U_SUCCESS(_status)) return;
    throw Error(ErrorKind::Timeout, fmt::format("The pattern search gave up: {}", u_errorName(_status)));
  }

  bool Checked(bool found) const {
    Check();
    return found;
  }

  // Stays first: members are initialised in this order, and the initialisers of `_input` and
  // `_matcher` write to it.
  UErrorCode _status = U_ZERO_ERROR;
  std::string_view _text;
  icu::LocalUTextPointer _input;
  std::unique_ptr<icu::RegexMatcher> _matcher;
};

Regex::Regex(std::string_view pattern, RegexOptions options) {
  std::uint32_t flags = UREGEX_UNIX_LINES;
  if (options.DotMatchesNewline) flags |= UREGEX_DOTALL;
  if (options.Multiline) flags |= UREGEX_MULTILINE;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexPattern> compiled(
      icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(pattern), flags, status));
  if (U_FAILURE(status)) {
    throw Error(ErrorKind::InvalidArgument, fmt::format("Malformed pattern {}: {}", pattern, u_errorName(status)));
  }
  // Copies of a Regex share this one pattern.
  _pattern = std::make_shared<Pattern>(Pattern{std::move(compiled)});
}

bool Regex::IsMatch(std::string_view text) const {
  return Search(*_pattern, text).FindNext();
}

bool Regex::MatchesWhole(std::string_view text) const {
  return Search(*_pattern, text).MatchesWhole();
}

std::optional<RegexMatch> Regex::Find(std::string_view text) const {
  Search search(*_pattern, text);
  if (!search.FindNext()) return std::nullopt;
  return search.Current();
}

std::vector<RegexMatch> Regex::FindAll(std::string_view text) const {
  std::vector<RegexMatch> matches;
  // The matcher goes on from where the last match ended and steps past an empty one, so the loop
  // ends.
  for (Search search(*_pattern, text); search.FindNext();) matches.push_back(search.Current());
  return matches;
}

}  // namespace quillmoor
