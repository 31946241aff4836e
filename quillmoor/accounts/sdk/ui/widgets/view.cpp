/*
 * Keeps the stack of showing views and the list of persistent ones, and passes navigation events
 * through them. ShowView pushes a view and HideView removes it, while OnBack answers only for a
 * view that is on the stack. Both lists hold plain pointers and own nothing, so OnDestroy and the
 * IView destructor each withdraw the view.
 */
#include "quillmoor/accounts/sdk/ui/widgets/view.h"

#include <algorithm>

#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/base/log.h"

namespace quillmoor::accounts {
namespace {

struct Views {
  std::vector<IView*> ShowingViews;  // the top is last
  std::vector<IView*> PersistViews;
};
AppStatic<Views> views;

// Takes a copy, since a view that handles the event usually leaves the list.
bool OfferTo(std::vector<IView*> candidates, NavigationEvent navigationEvent) {
  // Stops at the first view that consumes the event. One that throws leaves consumed false, so the
  // next is asked.
  return std::ranges::any_of(candidates, [&](IView* view) {
    bool consumed = false;
    LogFailureOf([&] { consumed = view->OnEvent(navigationEvent); });
    return consumed;
  });
}

void Withdraw(IView& view) {
  ViewManager::RemoveView(view);
  ViewManager::RemovePersistView(view);
}

}  // namespace

// Only the address is compared, so this works although the derived parts are gone.
IView::~IView() {
  Withdraw(*this);
}

void BaseUIView::ShowView(const ViewArguments&) {
  SetActive(true);
  // Runs before the object is activated; an OnCreate that comes later finds the view initialised
  // and skips it.
  EnsureInitView();
  ViewManager::PushView(*this);
  Object().SetActive(true);
}

void BaseUIView::HideView(const ViewArguments&) {
  SetActive(false);
  EnsureInitView();
  // Removes every entry, so one hide undoes two shows.
  ViewManager::RemoveView(*this);
  Object().SetActive(false);
}

bool BaseUIView::OnEvent(NavigationEvent navigationEvent) {
  if (navigationEvent == NavigationEvent::Back) HideView();
  return true;
}

bool BaseUIView::OnBack() {
  return std::ranges::count(views->ShowingViews, this) > 0 && OnEvent(NavigationEvent::Back);
}

void BaseUIView::OnDestroy() {
  _subscriptions.clear();
  Withdraw(*this);
}

void BaseUIView::EnsureInitView() {
  if (!hasInitView) InitView();
}

void ViewManager::PushView(IView& view) {
  views->ShowingViews.push_back(&view);
}

IView& ViewManager::PopView() {
  // Throws on an empty stack before pop_back could run on it.
  IView& top = PeekView();
  views->ShowingViews.pop_back();
  return top;
}

IView& ViewManager::PeekView() {
  if (IsViewStackEmpty()) throw Error(ErrorKind::InvalidOperation, "No view is showing");
  return *views->ShowingViews.back();
}

void ViewManager::RemoveView(IView& view) {
  std::erase(views->ShowingViews, &view);
}

bool ViewManager::IsViewStackEmpty() {
  return views->ShowingViews.empty();
}

bool ViewManager::ExistPersistView(IView& view) {
  return std::ranges::count(views->PersistViews, &view) > 0;
}

void ViewManager::AddPersistView(IView& view) {
  if (!ExistPersistView(view)) views->PersistViews.push_back(&view);
}

void ViewManager::RemovePersistView(IView& view) {
  std::erase(views->PersistViews, &view);
}

bool ViewManager::RunNavigationEvent(NavigationEvent navigationEvent) {
  // With A below B on the stack, B is asked first, then A, and the persistent views only if both
  // decline.
  return OfferTo({views->ShowingViews.rbegin(), views->ShowingViews.rend()}, navigationEvent) ||
         OfferTo(views->PersistViews, navigationEvent);
}

}  // namespace quillmoor::accounts
