#pragma once

#include "host/android/java_side.h"

namespace quillmoor::host {

// The phone's system services and the app's Java helpers: identifiers, locale, memory, clipboard, permissions, the date
// picker, vibration, speech and package information. It only scripts the Java side, so any answer can be changed there.
// Any thread may use it, as long as the Java side lives.
class DeviceServices {
 public:
  static constexpr std::string_view kAndroidId = "9774d56d682e549c";
  static constexpr std::int32_t kVersionCode = 57;

  explicit DeviceServices(JavaSide& java);

  // "CN" at first.
  void SetCountry(const std::string& countryCode) { _locale->Returns("getCountry", countryCode); }

  // Confirms the date picker that was shown last, with a month from 1 to 12. Throws when none was.
  void PickDate(int year, int month, int day) const;

  // Delivers the words as one result of the speech engine.
  static void Hear(const std::vector<std::string>& words);

 private:
  void AddUtilities(JavaSide& java);
  void AddDatePicker(JavaSide& java);
  void AddGameHelpers(JavaSide& java);

  const std::shared_ptr<ScriptedJava> _locale;
  const std::shared_ptr<Guarded<JavaObject>> _dateListener = std::make_shared<Guarded<JavaObject>>();
};

}  // namespace quillmoor::host
