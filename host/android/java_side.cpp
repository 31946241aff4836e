/*
 * Imitates a Java VM with objects whose methods and fields are scripted. A call on such an object
 * reaches ScriptedJava::Invoke, which checks the thread, notes the call in the journal and runs
 * the method's script. JavaSide and its objects share one journal, so calls on different objects
 * stay in one order. JavaSide owns its classes by name but refers to other objects weakly, so
 * whoever calls MakeObject has to hold the result.
 */
#include "host/android/java_side.h"

#include <set>
#include <thread>

#include <fmt/core.h>

#include "quillmoor/platform/async/threads.h"

namespace quillmoor::host {

struct JavaJournal {
  Guarded<std::vector<JavaCall>> Calls;
  Guarded<std::set<std::thread::id>> Attached;
};

namespace {

constexpr int kSystemVersion = 33;

std::string ListText(const JavaArgs& values);

struct ValueText {
  std::string operator()(std::monostate) const { return "null"; }
  std::string operator()(const std::string& text) const { return '"' + text + '"'; }
  std::string operator()(const JavaObject&) const { return "object"; }
  std::string operator()(const JavaArgs& items) const { return '[' + ListText(items) + ']'; }
  std::string operator()(auto number) const { return fmt::format("{}", number); }
};

std::string ListText(const JavaArgs& values) {
  std::string text;
  // A value's text is never empty, as even an empty string is written as two quotes, so empty text
  // here means the first value.
  for (const auto& value : values) text += (text.empty() ? "" : ", ") + std::visit(ValueText(), value.Boxed());
  return text;
}

template <class Map>
std::optional<typename Map::mapped_type> LookUp(const Guarded<Map>& guarded, std::string_view key) {
  // The entry is copied out, so a script runs after the guard is released and may script its own
  // object again.
  return guarded.With([key](const Map& map) {
    const auto found = map.find(key);
    return found == map.end() ? std::nullopt : std::optional(found->second);
  });
}

class ProxyPeer final : public JavaPeer {
 public:
  explicit ProxyPeer(JavaProxyHandler handler) : _handler(std::move(handler)) {}

  // Goes straight to the handler, with no thread check and no entry in the journal.
  JavaValue Invoke(JavaScope, std::string_view method, const JavaArgs& args) override { return _handler(method, args); }
  JavaValue Read(JavaScope, std::string_view) override { throw JavaError("An interface has no fields"); }
  void Write(JavaScope scope, std::string_view field, const JavaValue&) override { Read(scope, field); }
  JavaObject Class() override { return {}; }

 private:
  const JavaProxyHandler _handler;
};

}  // namespace

std::string JavaCall::ToString() const {
  return Method + '(' + ListText(Args) + ')';
}

ScriptedJava::ScriptedJava(std::string name, std::shared_ptr<JavaJournal> journal)
    : _name(std::move(name)), _journal(std::move(journal)) {}

ScriptedJava& ScriptedJava::On(const std::string& method, Script script) {
  // The old script is swapped into the parameter, so it and what it captured are let go outside
  // the guard.
  _scripts.With([&](auto& scripts) { std::swap(scripts[method], script); });
  return *this;
}

ScriptedJava& ScriptedJava::Returns(const std::string& method, JavaValue result) {
  return On(method, [result = std::move(result)](const JavaArgs&) { return result; });
}

ScriptedJava& ScriptedJava::Throws(const std::string& method, const std::string& message) {
  return On(method, [message](const JavaArgs&) -> JavaValue { throw JavaError(message); });
}

ScriptedJava& ScriptedJava::SetField(const std::string& field, JavaValue value) {
  _fields.With([&](auto& fields) { std::swap(fields[field], value); });
  return *this;
}

void ScriptedJava::Clear() {
  _scripts.Set({});
  _fields.Set({});
}

JavaValue ScriptedJava::Invoke(JavaScope, std::string_view method, const JavaArgs& args) {
  // The main thread counts as attached. A refused call throws before it is noted in the journal.
  if (!IsMainThread() && !_journal->Attached.Get().contains(std::this_thread::get_id())) {
    throw JavaError("The thread is not attached to the Java VM", ErrorKind::InvalidOperation);
  }
  // Noted before the script runs, so a call whose script throws is listed too, ahead of calls that
  // the script makes.
  _journal->Calls.With([&](auto& calls) { calls.push_back({_name, std::string(method), args}); });
  const auto script = LookUp(_scripts, method);
  return script ? (*script)(args) : JavaValue();
}

JavaValue ScriptedJava::Read(JavaScope, std::string_view field) {
  // A missing field throws, whereas a method without a script returns null.
  if (auto value = LookUp(_fields, field)) return *std::move(value);
  throw JavaError(fmt::format("{} has no field {}", _name, field), ErrorKind::NotFound);
}

void ScriptedJava::Write(JavaScope, std::string_view field, const JavaValue& value) {
  SetField(std::string(field), value);
}

JavaObject ScriptedJava::Class() {
  // A new object with the same name and journal, but none of the scripts or fields set through
  // JavaSide::Class.
  return JavaObject(std::make_shared<ScriptedJava>(_name, _journal));
}

JavaSide::JavaSide(const std::string& filesFolder) : _journal(std::make_shared<JavaJournal>()) {
  const auto folder = MakeObject("java.io.File");
  folder->Returns("toString", filesFolder);
  _activity->Returns("getFilesDir", JavaObject(folder));
  Class(std::string(Java::kPlayerClass)).SetField("currentActivity", JavaObject(_activity));
  Class("android.os.Build$VERSION").SetField("SDK_INT", kSystemVersion);
}

JavaSide::~JavaSide() {
  // The journal goes first, since its arguments may hold the last handles to some objects. Objects
  // that hold themselves or each other through their scripts are still alive after that, and Clear
  // lets them go.
  ForgetCalls();
  for (const auto& weak : _objects.Get()) {
    if (const auto object = weak.lock()) object->Clear();
  }
}

ScriptedJava& JavaSide::Class(const std::string& name) {
  return _classes.With([&](auto& classes) {
    auto& peer = classes[name];
    // The cast also fails on null, so this fills in a missing or removed class as well as
    // replacing a peer from Define that is not scripted.
    if (!dynamic_cast<ScriptedJava*>(peer.get())) peer = MakeObject(name);
    return std::ref(static_cast<ScriptedJava&>(*peer));
  });
}

void JavaSide::Define(const std::string& name, std::shared_ptr<JavaPeer> peer) {
  _classes.With([&](auto& classes) { std::swap(classes[name], peer); });
}

void JavaSide::RemoveClass(const std::string& name) {
  // The name stays with a null peer, which FindClass reports like an unknown class.
  Define(name, nullptr);
}

std::shared_ptr<ScriptedJava> JavaSide::MakeObject(std::string name) {
  auto object = std::make_shared<ScriptedJava>(std::move(name), _journal);
  _objects.With([&](auto& objects) { objects.push_back(object); });
  return object;
}

std::vector<JavaCall> JavaSide::Calls(std::string_view method) const {
  auto calls = _journal->Calls.Get();
  std::erase_if(calls, [method](const JavaCall& call) { return !method.empty() && call.Method != method; });
  return calls;
}

std::vector<std::string> JavaSide::CallTexts(std::string_view target) const {
  std::vector<std::string> texts;
  for (const auto& call : Calls()) {
    if (target.empty() || call.Target == target) texts.push_back(call.ToString());
  }
  return texts;
}

void JavaSide::ForgetCalls() {
  _journal->Calls.Set({});
}

int JavaSide::AttachedThreads() const {
  return static_cast<int>(_journal->Attached.Get().size());
}

JavaObject JavaSide::FindClass(std::string_view name) {
  return JavaObject(LookUp(_classes, name).value_or(nullptr));
}

JavaObject JavaSide::New(std::string_view className, const JavaArgs& args) {
  const auto found = FindClass(className);
  if (!found) throw JavaError(fmt::format("There is no Java class {}", className), ErrorKind::NotFound);
  // A class whose "<init>" has no script, or returns null, serves as its own instance, so scripts
  // set on it answer for the new object.
  const auto made = found.Peer()->Invoke(JavaScope::Static, "<init>", args).As<JavaObject>();
  return made ? made : found;
}

JavaObject JavaSide::Proxy(std::string_view, JavaProxyHandler handler) {
  return JavaObject(std::make_shared<ProxyPeer>(std::move(handler)));
}

int JavaSide::AttachCurrentThread() {
  // The threads form a set, so attaching twice counts once and a single detach undoes both.
  _journal->Attached.With([](auto& threads) { threads.insert(std::this_thread::get_id()); });
  return 0;
}

void JavaSide::DetachCurrentThread() {
  _journal->Attached.With([](auto& threads) { threads.erase(std::this_thread::get_id()); });
}

}  // namespace quillmoor::host
