#pragma once

#include <exception>
#include <memory>

#include "quillmoor/platform/base/app_static.h"

namespace quillmoor::services {

// Gives T one instance for this run of the app, made by whichever thread asks first. T may keep its constructor private
// by befriending this class. What that constructor throws is thrown to every caller: there is no second attempt.
template <class T>
class Singleton {
 public:
  static T& Instance() {
    static AppStatic<Holder> lazy;
    if (lazy->Failure) std::rethrow_exception(lazy->Failure);
    return *lazy->Value;
  }

 protected:
  Singleton() = default;

 private:
  struct Holder {
    Holder() {
      try {
        Value.reset(new T());
      } catch (...) {
        Failure = std::current_exception();
      }
    }

    std::unique_ptr<T> Value;
    std::exception_ptr Failure;
  };
};

}  // namespace quillmoor::services
