#include "quillmoor/realname/unlimited_policies.h"

#include "quillmoor/platform/base/log.h"

namespace quillmoor::realname {
namespace {

template <class Result>
Stream<Result> Pass() {
  return Stream<Result>::Just(Result::Ok({}));
}

[[noreturn]] void ThrowUnsupported(std::string_view operation) {
  throw Error(ErrorKind::NotImplemented, fmt::format("This policy does not support {}.", operation));
}

}  // namespace

Stream<CheckCanPurchase> AntiAddictionPolicy_NoLimit::CanPurchase(double, RealNameClient&) {
  Note("CanPurchase");
  return Pass<CheckCanPurchase>();
}

Stream<CheckCanPlay> AntiAddictionPolicy_NoLimit::CanPlay(RealNameClient&, AntiAddictionClient&) {
  Note("CanPlay");
  return Pass<CheckCanPlay>();
}

Stream<CheckCanPlay> AntiAddictionPolicy_NoLimit::CanPlayCallFromLogin(RealNameClient&, AntiAddictionClient&) {
  return Pass<CheckCanPlay>();
}

Stream<CheckCanPlay> AntiAddictionPolicy_NoLimit::CanPlayNoStrict(RealNameClient&, AntiAddictionClient&) {
  return Pass<CheckCanPlay>();
}

void AntiAddictionPolicy_NoLimit::RemoveTargetStartTimeGameTimeCache(const std::string&, std::int64_t) {
  ThrowUnsupported("RemoveTargetStartTimeGameTimeCache");
}

void AntiAddictionPolicy_NoLimit::UpdateGameTimeCache(const std::string&, std::int64_t, std::int64_t, bool) {
  ThrowUnsupported("UpdateGameTimeCache");
}

void AntiAddictionPolicy_NoLimit::HeartBeat(RealNameClient&, const std::string&, const std::string&) {
  ThrowUnsupported("HeartBeat");
}

Stream<GameTime> AntiAddictionPolicy_NoLimit::GetGameTimeObservable(RealNameClient&) {
  return Pass<GameTime>();
}

std::int64_t AntiAddictionPolicy_NoLimit::GetCaculatedDayGameTime(const std::string&, std::int64_t) {
  ThrowUnsupported("GetCaculatedDayGameTime");
}

Stream<PurchaseReport> AntiAddictionPolicy_NoLimit::UploadPurchasedAmountObservable(RealNameClient&, std::int64_t) {
  Note("UploadPurchasedAmountObservable");
  return Pass<PurchaseReport>();
}

void AntiAddictionPolicy_Channel::Note(std::string_view operation) const {
  LogInfo("[AntiAddictionPolicy_Channel] {} just a log", operation);
}

Stream<IdentityLookup> RealNameInfoSourcePolicy_Channel::GetRealNameInfo(RealNameClient&) {
  return Pass<IdentityLookup>();
}

Stream<Verification> RealNameVerificationPolicy_Channel::VerifyRealNameInfo(RealNameClient&, const std::string&,
                                                                            const std::string&, const std::string&,
                                                                            const std::optional<std::string>&) {
  return Pass<Verification>();
}

Stream<Verification> RealNameVerificationPolicy_Channel::StartSetRealNameViewObservable(RealNameClient&) {
  return Pass<Verification>();
}

Stream<Verification> RealNameVerificationPolicy_LocalClient::VerifyRealNameInfo(RealNameClient&, const std::string&,
                                                                                const std::string&, const std::string&,
                                                                                const std::optional<std::string>&) {
  ThrowUnsupported("VerifyRealNameInfo");
}

Stream<Verification> RealNameVerificationPolicy_LocalClient::StartSetRealNameViewObservable(RealNameClient&) {
  ThrowUnsupported("StartSetRealNameViewObservable");
}

void RealNameVerificationPolicy_LocalClient::SwitchGatewayUrl(RealNameClient&, const std::string&) {
  ThrowUnsupported("SwitchGatewayUrl");
}

}  // namespace quillmoor::realname
