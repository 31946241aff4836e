#pragma once

#include <functional>
#include <string>

#include "quillmoor/platform/async/stream.h"
#include "quillmoor/services/facades/singleton.h"
#include "quillmoor/services/results/result.h"

namespace quillmoor::accounts {

struct CanPurchaseResult {
  // 0 after a full check; otherwise why the purchase passed without one.
  int StatusCode = 0;
  // The yuan left for this month where that is known, and -100 for no limit.
  double RemainingAmount = 0;
};

struct CanPurchaseError {
  std::string ToString() const { return RawMessage; }

  int StatusCode = 0;
  std::string RawMessage;
  std::string LocalizationMessage;
};

using CheckCanPurchase = services::Result<CanPurchaseResult, CanPurchaseError>;

// How the game's purchase flow reaches the anti-addiction check without depending on it. Any thread may call it.
class RealNameStateManager : public services::Singleton<RealNameStateManager> {
 public:
  // Prices are in hundredths of a yuan.
  using CanPurchaseFunc = std::function<Stream<CheckCanPurchase>(double price)>;

  static constexpr int kNoCheckInstalled = -1;

  void SetCanPurchaseFunc(CanPurchaseFunc canPurchaseFunc) { _canPurchaseFunc.Set(std::move(canPurchaseFunc)); }

  // Starts at the call, unless the installed check starts for each subscriber.
  // Allows everything while no check is installed.
  Stream<CheckCanPurchase> CanPurchase(double price) const;

 private:
  Guarded<CanPurchaseFunc> _canPurchaseFunc;
};

}  // namespace quillmoor::accounts
