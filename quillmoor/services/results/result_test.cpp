#include "quillmoor/services/results/result.h"

#include <gtest/gtest.h>

#include "testing/platform/wait.h"

namespace quillmoor::services {
namespace {

enum class FetchError { Internal = 1, NetworkNotReachable };
BOOST_DESCRIBE_ENUM(FetchError, Internal, NetworkNotReachable)

using Fetched = Result<int, Failure<FetchError>>;

TEST(Result, ASuccessGivesItsValue) {
  const auto text = Fetched::Ok(7).Map([](int number) { return std::to_string(number); });
  EXPECT_EQ(text.Unwrap(), "7");
  EXPECT_EQ(Fetched::Ok(0).UnwrapOr(5), 0);
  EXPECT_FALSE(Fetched().IsOk());
}

TEST(Result, AFailureKeepsItsErrorWhateverItsData) {
  auto failed = Fetched::Err({.Error = FetchError::NetworkNotReachable, .Description = "offline"});
  failed.Data = 3;
  EXPECT_EQ(failed.UnwrapOr(5), 5);
  EXPECT_EQ(failed.Map([](int) -> bool { throw 0; }).Error.Description, "offline");
  try {
    failed.Unwrap();
    ADD_FAILURE();
  } catch (const Fetched::ResultException& exception) {
    EXPECT_STREQ(exception.what(), "Failure`1: NetworkNotReachable\r\n");
    EXPECT_EQ(exception.Error.Description, "offline");
  }
}

TEST(Failure, ShowsItsKindAndCause) {
  EXPECT_EQ(Failure<FetchError>{.Exception = MakeError(ErrorKind::Io, "cut")}.ToString(), "Failure`1: 0\r\ncut\r\n");
  EXPECT_EQ(Failure<std::optional<FetchError>>{}.ToString(), "Failure`1: unknown error\r\n");
}

TEST(Result, FromHttpRequestCatchesOnlyTheNamedException) {
  EXPECT_EQ(test::Await(FromHttpRequest<Error>(CompletedTask(4))).Unwrap(), 4);
  const auto caught =
      test::Await(FromHttpRequest<std::runtime_error>(FailedTask<int>(MakeError(ErrorKind::Io, "cut"))));
  EXPECT_STREQ(caught.Error->what(), "cut");
  const auto other = FromHttpRequest<std::logic_error>(FailedTask<int>(MakeError(ErrorKind::Io, "cut")));
  EXPECT_EQ(KindOf(test::AwaitFailure(other)), ErrorKind::Io);
}

}  // namespace
}  // namespace quillmoor::services
