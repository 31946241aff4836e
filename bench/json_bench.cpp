/*
 * Compares reading a page of chat-like messages into typed records with Boost.JSON parsing the
 * same text into its generic tree. PageText writes the page once, with the library's own writer,
 * and both sides then read that string over and over. The ratio shows what filling the records
 * costs beyond a plain parse.
 */
#include <boost/json/parse.hpp>
#include <fmt/core.h>

#include "bench/harness.h"
#include "quillmoor/platform/base/date_time.h"
#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/json/json.h"

namespace quillmoor::bench {
namespace {

constexpr std::size_t kRecords = 200;
// With 200 records a page, each side reads 400,000 records a round.
constexpr int kReads = 2000;

enum class LineKind { None, Text };

// Shaped like a chat message, the record that the client reads most.
struct Line {
  std::int64_t Id = 0;
  std::optional<std::string> ConversationId;
  std::int64_t Sender = 0;
  std::int64_t Recipient = 0;
  LineKind Type = LineKind::None;
  std::optional<std::string> Content;
  Instant Timestamp;
};
// Pairs each JSON key with the member that it fills; a member added to Line needs its field here
// to be part of the measurement.
constexpr auto JsonFields(Tag<Line>) {
  return Fields(Field("id", &Line::Id), Field("conversationId", &Line::ConversationId), Field("sender", &Line::Sender),
                Field("recipient", &Line::Recipient), Field("type", &Line::Type), Field("content", &Line::Content),
                Field("timestamp", &Line::Timestamp));
}

struct Page {
  std::vector<Line> Messages;
  bool Eos = false;
};
constexpr auto JsonFields(Tag<Page>) {
  return Fields(Field("messages", &Page::Messages), Field("eos", &Page::Eos));
}

std::string PageText() {
  Page page;
  for (std::int64_t i = 0; page.Messages.size() < kRecords; ++i) {
    // The ids lie above 2^53, where a double no longer holds every integer. The content mixes
    // multi-byte characters with quotes, which JSON must escape, so reading it takes more than
    // copying plain ASCII.
    page.Messages.push_back({9'007'199'254'740'993 + i, fmt::format("100200300-{}", 100'200'400 + i), 100'200'300,
                             100'200'400 + i, LineKind::Text, fmt::format("今晚八点守城, \"gate {}\" needs archers", i),
                             Instant::FromUnixMilliseconds(1'700'000'000'123 + i)});
  }
  return json::Write(page);
}

// `read` gives the number of records that it found.
template <class F>
double SecondsOfReads(F read) {
  return SecondsOf([&] {
    for (int i = 0; i < kReads; ++i) {
      // Using each result also keeps the read from being optimised away.
      if (read() != kRecords) throw Error(ErrorKind::InvalidData, "The page was misread");
    }
  });
}

Measurement MeasureJsonRead() {
  const auto text = PageText();
  const auto intoRecords = [&] { return json::Read<Page>(text).Messages.size(); };
  // The floor stops at the tree: it looks up the array and its size but converts no field.
  const auto intoTree = [&] { return boost::json::parse(text).at("messages").as_array().size(); };
  return Ratio({"records", [&] { return SecondsOfReads(intoRecords); }},
               {"Boost.JSON parse", [&] { return SecondsOfReads(intoTree); }});
}

}  // namespace
}  // namespace quillmoor::bench

int main(int argc, char** argv) {
  using namespace quillmoor::bench;
  return RunRows(argc, argv, {{"json_read", 1.5, MeasureJsonRead}});
}
