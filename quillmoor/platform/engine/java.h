#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "quillmoor/platform/base/error.h"

// Calls into the app's Java side, by name and with boxed arguments. The main thread may call at any time, and another
// thread while it is attached. The Java side answers through Scene::PostMessage or a proxy.

namespace quillmoor {

class JavaPeer;
class JavaValue;
using JavaArgs = std::vector<JavaValue>;

// A Java exception, a missing class or member, or a result of the wrong type.
class JavaError : public Error {
 public:
  explicit JavaError(const std::string& message, ErrorKind kind = ErrorKind::General) : Error(kind, message) {}
};

// A handle to a Java object or class, released with its last copy. It may be null; using a null one throws. A result
// type R is void or one that JavaValue::As gives.
class JavaObject {
 public:
  JavaObject() = default;
  explicit JavaObject(std::shared_ptr<JavaPeer> peer) : _peer(std::move(peer)) {}

  explicit operator bool() const { return _peer != nullptr; }
  bool operator==(const JavaObject&) const = default;
  const std::shared_ptr<JavaPeer>& Peer() const { return _peer; }

  template <class R = void, class... Args>
  R Call(std::string_view method, const Args&... args) const;
  template <class R = void, class... Args>
  R CallStatic(std::string_view method, const Args&... args) const;

  template <class R>
  R Get(std::string_view field) const;
  template <class R>
  R GetStatic(std::string_view field) const;
  void Set(std::string_view field, const JavaValue& value) const;
  void SetStatic(std::string_view field, const JavaValue& value) const;

 private:
  JavaPeer& Target() const;

  std::shared_ptr<JavaPeer> _peer;
};

// A boxed argument or result: null, a boolean, a number, a text, an object or an array.
class JavaValue {
 public:
  using Variant =
      std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::string, JavaObject, JavaArgs>;

  JavaValue() = default;
  JavaValue(bool value) : _value(value) {}
  JavaValue(std::int32_t value) : _value(value) {}
  JavaValue(std::int64_t value) : _value(value) {}
  JavaValue(double value) : _value(value) {}
  JavaValue(std::string text) : _value(std::move(text)) {}
  JavaValue(std::string_view text) : _value(std::string(text)) {}
  JavaValue(const char* text) : _value(std::string(text)) {}
  JavaValue(JavaObject object) : _value(object ? Variant(std::move(object)) : Variant()) {}

  template <class T>
  JavaValue(const std::optional<T>& value) : JavaValue(value ? JavaValue(*value) : JavaValue()) {}
  template <class T>
  explicit JavaValue(const std::vector<T>& items) : _value(JavaArgs(items.begin(), items.end())) {}

  bool IsNull() const { return _value.index() == 0; }
  const Variant& Boxed() const { return _value; }
  bool operator==(const JavaValue&) const = default;

  // The value as one of the boxed types or as std::optional<std::string>. Null gives that type's default, and a value
  // of another type throws.
  template <class R>
  R As() const {
    if constexpr (std::is_same_v<R, std::optional<std::string>>) {
      return IsNull() ? R() : As<std::string>();
    } else if constexpr (!std::is_void_v<R>) {
      if (IsNull()) return R();
      if (const auto* value = std::get_if<R>(&_value)) return *value;
      throw JavaError("The Java value is of another type", ErrorKind::InvalidData);
    }
  }

 private:
  Variant _value;
};

enum class JavaScope { Instance, Static };

// What a bridge puts behind a handle. Failures are JavaErrors.
class JavaPeer {
 public:
  virtual ~JavaPeer() = default;
  virtual JavaValue Invoke(JavaScope scope, std::string_view method, const JavaArgs& args) = 0;
  virtual JavaValue Read(JavaScope scope, std::string_view field) = 0;
  virtual void Write(JavaScope scope, std::string_view field, const JavaValue& value) = 0;
  virtual JavaObject Class() = 0;
};

// Serves the methods of a Java interface, on whichever thread Java calls them.
using JavaProxyHandler = std::function<JavaValue(std::string_view method, const JavaArgs& args)>;

// The Java VM, as the host supplies it.
class JavaBridge {
 public:
  virtual ~JavaBridge() = default;

  // Null when there is no such class.
  virtual JavaObject FindClass(std::string_view name) = 0;
  virtual JavaObject New(std::string_view className, const JavaArgs& args) = 0;
  virtual JavaObject Proxy(std::string_view interfaceName, JavaProxyHandler handler) = 0;

  // 0 on success.
  virtual int AttachCurrentThread() = 0;
  virtual void DetachCurrentThread() = 0;
};

// The running engine's bridge. Without one, all but IsAvailable throw a JavaError of kind NotSupported.
class Java {
 public:
  // The engine's own Java class, whose static field "currentActivity" holds the activity.
  static constexpr std::string_view kPlayerClass = "com.quillmoor.engine.Player";

  // In engine.cpp.
  static bool IsAvailable();
  static std::shared_ptr<JavaBridge> Bridge();

  // Throws a JavaError of kind NotFound when there is no such class.
  static JavaObject Class(std::string_view name);
  static JavaObject CurrentActivity();

  template <class... Args>
  static JavaObject New(std::string_view className, const Args&... args) {
    return Bridge()->New(className, JavaArgs{JavaValue(args)...});
  }
};

template <class R, class... Args>
R JavaObject::Call(std::string_view method, const Args&... args) const {
  return Target().Invoke(JavaScope::Instance, method, JavaArgs{JavaValue(args)...}).template As<R>();
}

template <class R, class... Args>
R JavaObject::CallStatic(std::string_view method, const Args&... args) const {
  return Target().Invoke(JavaScope::Static, method, JavaArgs{JavaValue(args)...}).template As<R>();
}

template <class R>
R JavaObject::Get(std::string_view field) const {
  return Target().Read(JavaScope::Instance, field).As<R>();
}

template <class R>
R JavaObject::GetStatic(std::string_view field) const {
  return Target().Read(JavaScope::Static, field).As<R>();
}

}  // namespace quillmoor
