#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>

#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/base/event.h"

namespace quillmoor::accounts {

// What the account windows and the facade tell each other.
enum class NewUIEventEnum {
  // Callers use this spelling: keep it.
  OpenPhoneRegisteView,
  OpenChangeAccountPasswordView,
  CloseCloudSaveView,
  OpenLoginView,
  CloseLoginView,
  OpenChangeEmailView,
  AddUseAccount,
  // Callers use this spelling: keep it.
  OpenEmailRegisteView,
};

struct AccountChangePasswordOptions;

// An event of the bus together with the arguments that its listeners take, so that the compiler checks both the
// listeners and the broadcasts. It has the number of the enumeration member that it is made from.
template <class... Args>
struct TypedEvent {
  template <class E>
    requires std::is_enum_v<E>
  explicit constexpr TypedEvent(E eventType) : Value(static_cast<std::uint32_t>(eventType)) {}

  std::uint32_t Value;
};

// The NewUIEventEnum events as the account windows and the facade use them. AccountSdkUIFacade::ListenToBus listens
// to every one.
struct NewUIEvents {
  static constexpr TypedEvent<> OpenPhoneRegisteView{NewUIEventEnum::OpenPhoneRegisteView};
  static constexpr TypedEvent<AccountChangePasswordOptions> OpenChangeAccountPasswordView{
      NewUIEventEnum::OpenChangeAccountPasswordView};
  static constexpr TypedEvent<> CloseCloudSaveView{NewUIEventEnum::CloseCloudSaveView};
  // The account to fill in, which may be empty.
  static constexpr TypedEvent<std::string> OpenLoginView{NewUIEventEnum::OpenLoginView};
  static constexpr TypedEvent<> CloseLoginView{NewUIEventEnum::CloseLoginView};
  static constexpr TypedEvent<> OpenChangeEmailView{NewUIEventEnum::OpenChangeEmailView};
  // A phone number to remember.
  static constexpr TypedEvent<std::string> AddUseAccount{NewUIEventEnum::AddUseAccount};
  static constexpr TypedEvent<> OpenEmailRegisteView{NewUIEventEnum::OpenEmailRegisteView};
};

class IMainThreadRunner {
 public:
  virtual ~IMainThreadRunner() = default;
  virtual void RunOnMainThread(std::function<void()> action, float delayTime) = 0;
  virtual void RunAsyncThread(std::function<void()> action) = 0;
};

// A bus on which any enumeration's members name the events; members of equal value name the same one. All listeners of
// an event take the same arguments, and a broadcast must bring exactly those. A TypedEvent has the compiler check them,
// and the name of the event leads from a broadcast to its listeners:
//
//   _opening = EventSystem::Listen(NewUIEvents::OpenLoginView, [this](const auto& account) { ... });
//   EventSystem::Broadcast(NewUIEvents::OpenLoginView, account);
//
// The forms that take a member of the enumeration itself check the arguments when they run, and throw.
//
// Any thread may call it. A broadcast reaches the listeners that were there when it was made, in order.
class EventSystem {
 public:
  struct Key {
    template <class E>
      requires std::is_enum_v<E>
    Key(E eventType) : Value(static_cast<std::uint32_t>(eventType)) {}
    explicit Key(std::uint32_t value) : Value(value) {}

    std::uint32_t Value;
  };

  struct ListenerException : Error {
    explicit ListenerException(const std::string& message) : Error(ErrorKind::InvalidOperation, message) {}
  };
  struct BroadcastException : Error {
    explicit BroadcastException(const std::string& message) : Error(ErrorKind::InvalidOperation, message) {}
  };
  struct RunnerException : Error {
    explicit RunnerException(const std::string& message) : Error(ErrorKind::InvalidOperation, message) {}
  };

  template <class... Args>
  using Handler = std::type_identity_t<std::function<void(const Args&...)>>;

  template <class... Args>
  static void AddListener(Key eventType, HandlerId id, Handler<Args...> handler) {
    Add(eventType, typeid(void(Args...)), id, Erase<Args...>(std::move(handler)));
  }

  // Removes the listener last added under `id`, if any. Throws when the event has no listeners at all.
  template <class... Args>
  static void RemoveListener(Key eventType, HandlerId id) {
    Remove(eventType, typeid(void(Args...)), id);
  }

  // The listener stays as long as the subscription, and is never called after it.
  template <class... Args>
  static Subscription Listen(Key eventType, Handler<Args...> handler) {
    return AddScoped(eventType, typeid(void(Args...)), Erase<Args...>(std::move(handler)));
  }

  template <class... Args>
  static Subscription Listen(TypedEvent<Args...> event, Handler<Args...> handler) {
    return Listen<Args...>(Key(event.Value), std::move(handler));
  }

  // What a listener throws reaches the caller. A literal counts as a std::string.
  template <class... Args>
  static void Broadcast(Key eventType, Args... args) {
    Pack<Passed<Args>...>(eventType, false, std::move(args)...);
  }
  template <class... Args>
  static void Broadcast(TypedEvent<Args...> event, std::type_identity_t<Args>... args) {
    Pack<Args...>(Key(event.Value), false, std::move(args)...);
  }

  // Hands the calls to the runner.
  template <class... Args>
  static void BroadcastOnMainThread(Key eventType, Args... args) {
    Pack<Passed<Args>...>(eventType, true, std::move(args)...);
  }

  static void SetRunner(std::shared_ptr<IMainThreadRunner> runner);

 private:
  // Takes the tuple of the arguments.
  using ErasedHandler = std::function<void(const void*)>;

  template <class T>
  using Passed = std::conditional_t<std::is_same_v<T, const char*>, std::string, T>;

  template <class... Args>
  static ErasedHandler Erase(Handler<Args...> handler) {
    return [handler = std::move(handler)](const void* args) {
      std::apply(handler, *static_cast<const std::tuple<Args...>*>(args));
    };
  }

  template <class... Args>
  static void Pack(Key key, bool onMainThread, std::type_identity_t<Args>... args) {
    Send(key, typeid(void(Args...)), std::make_shared<std::tuple<Args...>>(std::move(args)...), onMainThread);
  }

  static void Add(Key key, const std::type_info& signature, HandlerId id, ErasedHandler handler);
  static Subscription AddScoped(Key key, const std::type_info& signature, ErasedHandler handler);
  static void Remove(Key key, const std::type_info& signature, HandlerId id);
  static void Send(Key key, const std::type_info& signature, std::shared_ptr<const void> args, bool onMainThread);
};

}  // namespace quillmoor::accounts
