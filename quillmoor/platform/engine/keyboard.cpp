/*
 * Tracks which keys are down and which went down in the current frame.
 */
#include "quillmoor/platform/engine/keyboard.h"

#include <set>

#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/engine/frames.h"

namespace quillmoor {
namespace {

struct Keys {
  std::set<char> Held;
  std::set<char> Fresh;
  Subscription Ageing;
};
AppStatic<Keys> keys;

}  // namespace

void Keyboard::Press(char key) {
  if (!keys->Held.insert(key).second) return;
  keys->Fresh.insert(key);
  // Release leaves Fresh alone, so a key tapped between two frames still counts as gone down until
  // this clears it.
  keys->Ageing = Frames::OnEndOfFrame().Subscribe([] { keys->Fresh.clear(); });
}

void Keyboard::Release(char key) {
  keys->Held.erase(key);
}

bool Keyboard::AnyKeyHeld() {
  return !keys->Held.empty();
}

bool Keyboard::WentDown(char key) {
  return keys->Fresh.contains(key);
}

}  // namespace quillmoor
