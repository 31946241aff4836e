/*
 * Holds the untemplated part of the Java calls: each goes through Target or Bridge, which throw
 * before a missing object or VM can be used.
 */
#include "quillmoor/platform/engine/java.h"

namespace quillmoor {

void JavaObject::Set(std::string_view field, const JavaValue& value) const {
  Target().Write(JavaScope::Instance, field, value);
}

void JavaObject::SetStatic(std::string_view field, const JavaValue& value) const {
  Target().Write(JavaScope::Static, field, value);
}

JavaPeer& JavaObject::Target() const {
  if (!_peer) throw JavaError("The Java object is null", ErrorKind::InvalidOperation);
  return *_peer;
}

JavaObject Java::Class(std::string_view name) {
  auto found = Bridge()->FindClass(name);
  if (!found) throw JavaError("There is no Java class " + std::string(name), ErrorKind::NotFound);
  return found;
}

JavaObject Java::CurrentActivity() {
  // Looked up afresh on each call, so a replaced activity is noticed.
  return Class(kPlayerClass).GetStatic<JavaObject>("currentActivity");
}

}  // namespace quillmoor
