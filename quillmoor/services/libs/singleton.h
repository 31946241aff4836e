#pragma once

#include "quillmoor/platform/base/app_static.h"

namespace quillmoor::services {

// Gives T one instance for this run of the app, made by whichever thread asks first. T may keep its constructor private
// by befriending this class.
template <class T>
class Singleton {
 public:
  static T& Instance() {
    static AppStatic<Holder> lazy;
    return lazy->Value;
  }

 protected:
  Singleton() = default;

 private:
  static T Make() { return T(); }

  struct Holder {
    T Value = Make();
  };
};

}  // namespace quillmoor::services
