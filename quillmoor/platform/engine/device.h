#pragma once

#include <functional>
#include <string>
#include <string_view>

// What the engine knows of the device and its screen. Any thread may read it; the host, or a test, edits it.

namespace quillmoor {

enum class RuntimePlatform { Android, IOS, Desktop, Editor };
enum class Reachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

enum class ScreenOrientation {
  Unknown = 0,
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeLeft = 3,
  LandscapeRight = 4,
  AutoRotation = 5,
};

enum class SystemLanguage {
  Arabic,
  Chinese,
  ChineseSimplified,
  ChineseTraditional,
  Dutch,
  English,
  French,
  German,
  Indonesian,
  Italian,
  Japanese,
  Korean,
  Polish,
  Portuguese,
  Russian,
  Spanish,
  Thai,
  Turkish,
  Vietnamese,
  Unknown,
};

std::string_view NameOf(Reachability reachability);
std::string_view NameOf(ScreenOrientation orientation);
std::string_view NameOf(SystemLanguage language);

struct DeviceFacts {
  RuntimePlatform Platform = RuntimePlatform::Desktop;
  Reachability Network = Reachability::ViaLocalAreaNetwork;
  SystemLanguage Language = SystemLanguage::ChineseSimplified;
  std::string CultureName = "zh-CN";
  std::string UniqueIdentifier;
  std::string Name;
  std::string Model;
  std::string OperatingSystem;
  std::string ProcessorType;
  std::string GraphicsDeviceName;
};

class Device {
 public:
  static DeviceFacts Facts();
  static void Edit(const std::function<void(DeviceFacts&)>& edit);

  static RuntimePlatform Platform();
  static Reachability InternetReachability();
  static bool IsOnline() { return InternetReachability() != Reachability::NotReachable; }
  static void SetInternetReachability(Reachability reachability);
};

// Pixels, from the bottom left corner of the screen.
struct ScreenArea {
  float X = 0;
  float Y = 0;
  float Width = 0;
  float Height = 0;
};

// The pixels at each edge that a notch or a system bar covers.
struct ScreenInsets {
  float Left = 0;
  float Right = 0;
  float Top = 0;
  float Bottom = 0;
};

// 1280 by 720, LandscapeLeft, until somebody says otherwise.
class Screen {
 public:
  static int Width();
  static int Height();
  static void SetSize(int width, int height);

  static ScreenOrientation Orientation();
  // Turns the screen, swapping its sides where needed. AutoRotation and Unknown leave the sides as they are.
  static void SetOrientation(ScreenOrientation orientation);

  static ScreenArea SafeArea();
  static void SetInsets(ScreenInsets insets);
};

}  // namespace quillmoor
