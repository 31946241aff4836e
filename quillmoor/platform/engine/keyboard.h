#pragma once

namespace quillmoor {

// The state of the keys, for code that looks once a frame. A key is named by its capital letter. Main thread only.
class Keyboard {
 public:
  // The host calls these between frames. Pressing a key that is held does nothing.
  static void Press(char key);
  static void Release(char key);

  static bool AnyKeyHeld();

  // True throughout the first frame after the press.
  static bool WentDown(char key);
};

}  // namespace quillmoor
