#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "host/android/java_side.h"
#include "quillmoor/platform/async/task.h"
#include "quillmoor/platform/engine/weak.h"

// The activity's share of the consent step. Any thread may call these.

namespace quillmoor {
class SceneObject;
}

namespace quillmoor::host {

// Two authorised agreements and one that is not, with their pages below `siteUrl`, and the consent window's texts.
std::string SampleConsentDocument(std::string_view siteUrl = "https://agreements.quillmoor.test");

// Makes the activity that of a player who has been through its consent screen: it hands out the document, and calls
// `showWindow`, if there is one, when it is asked to show that screen again.
void InstallPrivacySide(JavaSide& java, std::string document = SampleConsentDocument(),
                        std::function<void()> showWindow = {});

// The activity's consent screen, which the player meets before the game starts and again whenever the game asks the
// activity to show it. The answer is kept in a file, as the activity keeps it. Main thread only, while an engine runs.
class ConsentScreen {
 public:
  // Takes the activity's share of the consent step on `java`.
  ConsentScreen(JavaSide& java, std::filesystem::path answerFile, std::string document = SampleConsentDocument());
  ConsentScreen(const ConsentScreen&) = delete;
  ~ConsentScreen();

  // Completes at once for a player who agreed at an earlier start, and else when the player agrees. A refusal quits
  // the app, and the task never completes.
  Task<> Ask();

  // How long a warning is on the screen before a press can confirm it.
  static constexpr Duration kReadingTime = std::chrono::seconds(1);

  // The screen over the game, with the choices that suit the player: agree or refuse before an agreement, close or
  // withdraw after it. Withdrawing warns first, and a press after `kReadingTime` forgets the agreement and quits the
  // app. The agreements' names in the text open their pages.
  void Show();
  bool IsShown() const { return static_cast<bool>(_window); }

  // Back closes the screen once the player has agreed, and is ignored before: the question must be answered.
  void PressBack();

  // Whether the player refused or withdrew in this run, which quit the app.
  enum class Ending { None, Refused, Withdrawn };
  Ending End() const { return _end; }

 private:
  bool HasAgreed() const;
  void Withdraw();
  void Answer(bool agreed);
  void Close();

  const std::filesystem::path _answerFile;
  const std::string _document;
  Weak<SceneObject> _window;
  bool _warned = false;
  Ending _end = Ending::None;
  CompletionSource<> _agreement;
};

}  // namespace quillmoor::host
