#include "launcher/options.h"

#include "quillmoor/platform/base/error.h"

namespace quillmoor::launcher {

const std::string_view kUsage = R"(usage: scripts/run [OPTIONS]

Runs the whole client against the studio's services on loopback. With a display it opens a window. Without one it plays
a scripted tour, prints one line a step, and fails when a step does.

  --headless         play the tour even if there is a display
  --screenshots DIR  play the tour, and save each window it shows there as a PNG
  --serve            run only the studio: print its endpoint, broker and accounts site, and serve until Ctrl-C
  --data DIR         keep the keys, the logs of this run and the last, the studio's records and the phone's files
                     there (default: build/launcher-data); one launcher at a time may use it. The tour has a studio
                     and a phone of its own, and begins by emptying DIR/tour-phone
  --help             show this
)";

Options Options::Parse(std::span<const char* const> arguments) {
  Options options;
  for (auto next = arguments.begin(); next != arguments.end();) {
    const std::string option = *next++;
    const auto folder = [&] {
      if (next == arguments.end() || **next == '\0')
        throw Error(ErrorKind::InvalidArgument, option + " needs a folder");
      return std::filesystem::absolute(*next++);
    };
    if (option == "--help") {
      options.Help = true;
    } else if (option == "--serve") {
      options.Serve = true;
    } else if (option == "--headless") {
      options.Headless = true;
    } else if (option == "--screenshots") {
      options.Screenshots = folder();
    } else if (option == "--data") {
      options.Data = folder();
    } else {
      throw Error(ErrorKind::InvalidArgument, "unknown option " + option + "; see --help");
    }
  }
  return options;
}

}  // namespace quillmoor::launcher
