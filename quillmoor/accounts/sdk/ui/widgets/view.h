#pragma once

#include <any>
#include <vector>

#include "quillmoor/platform/base/event.h"
#include "quillmoor/platform/ui/input.h"
#include "quillmoor/platform/ui/widget.h"

// The views of the account windows, and the stack through which the back key reaches them. Main thread only.

namespace quillmoor::accounts {

enum class NavigationEvent { Back = 0, Home = 1, Click = 2, Left = 3, Right = 4, Up = 5, Down = 6 };

using ViewArguments = std::vector<std::any>;

// A view leaves the stack and the persistent list when it ceases to exist.
class IView {
 public:
  virtual ~IView();

  virtual bool Active() const = 0;
  virtual void SetActive(bool active) = 0;
  virtual void ShowView(const ViewArguments& objects = {}) = 0;
  virtual void HideView(const ViewArguments& objects = {}) = 0;

  // True when the view has consumed the event.
  virtual bool OnEvent(NavigationEvent navigationEvent) = 0;
};

// A view that is shown by activating its object. It consumes every event, and hides on Back. The Back key reaches it
// when it is on the stack and on the screen, with nothing over it that takes the key.
class BaseUIView : public ui::Widget, public IView, public ui::BackHandler {
 public:
  bool Active() const override { return _active; }
  void SetActive(bool active) override { _active = active; }
  void ShowView(const ViewArguments& objects = {}) override;
  void HideView(const ViewArguments& objects = {}) override;
  bool OnEvent(NavigationEvent navigationEvent) override;
  bool OnBack() override;

  // Ends the view's subscriptions and takes it off the stack. Public and safe to repeat, because the engine does not
  // call it on a view that has never been active.
  void OnDestroy() override;

 protected:
  // Runs once: at creation, or at the first show or hide if that comes earlier. An override ends by calling this one.
  virtual void InitView() { hasInitView = true; }
  void EnsureInitView();
  void OnCreate() override { EnsureInitView(); }

  // Holds the subscription until the view is destroyed.
  void Keep(Subscription subscription) { _subscriptions.push_back(std::move(subscription)); }

  bool hasInitView = false;

 private:
  bool _active = false;
  std::vector<Subscription> _subscriptions;
};

class ViewManager {
 public:
  // A view that is on the stack already goes on it once more.
  static void PushView(IView& view);

  // Both throw InvalidOperation when the stack is empty.
  static IView& PopView();
  static IView& PeekView();

  // Removes every occurrence.
  static void RemoveView(IView& view);
  static bool IsViewStackEmpty();

  static bool ExistPersistView(IView& view);
  static void AddPersistView(IView& view);
  static void RemovePersistView(IView& view);

  // Offers the event to the stack from its top and then to the persistent views, and tells whether one consumed it.
  // What a view throws is logged.
  static bool RunNavigationEvent(NavigationEvent navigationEvent);
};

}  // namespace quillmoor::accounts
