#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/json/settings.h"
#include "quillmoor/platform/json/value.h"

// What lies behind a Document. For this folder's sources only.

namespace quillmoor::json::detail {

// A stretch of a tape's characters.
struct Slice {
  std::uint32_t Begin = 0;
  std::uint32_t Size = 0;
};

// One value. The tokens of an array's or object's content follow it directly.
struct Token {
  json::Kind Kind = Kind::Null;
  // The index of the first token after this value and its content.
  std::uint32_t End = 0;
  std::uint32_t Count = 0;
  Slice Key;
  // A string's content, or the spelling of a number or flag.
  Slice Text;
};

struct Tape {
  std::string_view View(Slice slice) const { return {Characters.data() + slice.Begin, slice.Size}; }

  std::vector<Token> Tokens;
  std::string Characters;
  json::Settings Settings;
};

// A value that does not fit. The path is made of field names only, since a map's keys are input too. Its operations are
// in node.cpp.
class Misfit : public Error {
 public:
  explicit Misfit(std::string_view problem, std::string path = {});
  Misfit Within(std::string_view field) const;

 private:
  std::string _problem;
  std::string _path;
};

std::string Expected(Kind kind);

}  // namespace quillmoor::json::detail
