#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "quillmoor/platform/base/mutex.h"
#include "quillmoor/platform/engine/java.h"

// A Java VM whose classes and objects are scripted, and which records every call. Any thread may use all of it.

namespace quillmoor::host {

struct JavaCall {
  // The name of the class or object that was called.
  std::string Target;
  std::string Method;
  JavaArgs Args;

  // As code: method("text", 7, true).
  std::string ToString() const;
};

struct JavaJournal;

// A class or an object. A method without a script does nothing and gives null; a field that was never set throws.
class ScriptedJava final : public JavaPeer {
 public:
  using Script = std::function<JavaValue(const JavaArgs& args)>;

  ScriptedJava(std::string name, std::shared_ptr<JavaJournal> journal);

  ScriptedJava& On(const std::string& method, Script script);
  ScriptedJava& Returns(const std::string& method, JavaValue result);
  ScriptedJava& Throws(const std::string& method, const std::string& message);
  ScriptedJava& SetField(const std::string& field, JavaValue value);

  // Drops the scripts and fields, which may refer to each other's objects.
  void Clear();

  JavaValue Invoke(JavaScope scope, std::string_view method, const JavaArgs& args) override;
  JavaValue Read(JavaScope scope, std::string_view field) override;
  void Write(JavaScope scope, std::string_view field, const JavaValue& value) override;
  JavaObject Class() override;

 private:
  const std::string _name;
  const std::shared_ptr<JavaJournal> _journal;
  Guarded<std::map<std::string, Script, std::less<>>> _scripts;
  Guarded<std::map<std::string, JavaValue, std::less<>>> _fields;
};

// Begins with the engine's player class, its activity, and the system's version. Like a real VM, it refuses calls from
// a thread that is neither the main thread nor attached.
class JavaSide final : public JavaBridge {
 public:
  static constexpr std::string_view kActivity = "activity";

  // `filesFolder` is the activity's private folder.
  explicit JavaSide(const std::string& filesFolder);
  ~JavaSide() override;

  ScriptedJava& Activity() const { return *_activity; }

  // Defines the class unless it is there. `New` calls its method "<init>" and, if that gives no object, hands out the
  // class itself as the instance.
  ScriptedJava& Class(const std::string& name);
  void Define(const std::string& name, std::shared_ptr<JavaPeer> peer);
  void RemoveClass(const std::string& name);

  // Wrap it in a JavaObject to hand it out.
  std::shared_ptr<ScriptedJava> MakeObject(std::string name);

  // In order; all of them, or those of one method.
  std::vector<JavaCall> Calls(std::string_view method = {}) const;
  // The same as texts, of all targets or of one.
  std::vector<std::string> CallTexts(std::string_view target = {}) const;
  void ForgetCalls();

  int AttachedThreads() const;

  JavaObject FindClass(std::string_view name) override;
  JavaObject New(std::string_view className, const JavaArgs& args) override;
  JavaObject Proxy(std::string_view interfaceName, JavaProxyHandler handler) override;
  int AttachCurrentThread() override;
  void DetachCurrentThread() override;

 private:
  const std::shared_ptr<JavaJournal> _journal;
  Guarded<std::map<std::string, std::shared_ptr<JavaPeer>, std::less<>>> _classes;
  Guarded<std::vector<std::weak_ptr<ScriptedJava>>> _objects;
  const std::shared_ptr<ScriptedJava> _activity = MakeObject(std::string(kActivity));
};

}  // namespace quillmoor::host
