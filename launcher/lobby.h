#pragma once

#include <functional>
#include <string>
#include <vector>

#include "quillmoor/platform/async/task.h"
#include "quillmoor/platform/engine/scene.h"

namespace quillmoor::launcher {

// The game's own screen: a button for each feature, and a journal of what came of it. Main thread only.
class Lobby final : public Component {
 public:
  static Lobby& Open();

  // The button runs the action, and is off until that has ended; the second press of a double-click is none.
  void Offer(std::string_view button, std::function<Task<std::string>()> action);

  // Writes the task's text in the journal, or its error. An empty text is left out.
  Task<> Report(Task<std::string> outcome);
  void Write(const std::string& line);
  const std::vector<std::string>& Journal() const { return _journal; }

  // Opens a template over the lobby, and over the account buttons that float above it. Its "Close" button and the Back
  // key destroy it.
  SceneObject& OpenWindow(std::string_view path);

 private:
  std::vector<std::string> _journal;
};

}  // namespace quillmoor::launcher
