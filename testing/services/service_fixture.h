#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "host/studio/studio_server.h"
#include "quillmoor/platform/net/http_client.h"
#include "quillmoor/services/api/api_exception.h"
#include "testing/platform/wait.h"

namespace quillmoor::test {

// A studio without services, and an HTTP client whose base address leads to it.
class ServiceTest : public testing::Test {
 protected:
  void UseBearerToken(const std::string& token) {
    Http->DefaultHeaders().With([&](net::HttpHeaders& headers) { headers.Set("Authorization", "Bearer " + token); });
  }

  host::StudioServer Server;
  std::shared_ptr<net::HttpClient> Http =
      std::make_shared<net::HttpClient>(net::HttpClientOptions{.BaseAddress = Server.Url("/api/")});
};

// Waits for the call. Throws, which fails the test, unless it ends in an ApiException.
template <class T>
services::ApiException AwaitApiException(const Task<T>& call) {
  const auto failure = AwaitFailure(call);
  if (const auto* exception = ErrorAs<services::ApiException>(failure)) return *exception;
  throw Error(ErrorKind::General, "The call did not end in an ApiException", failure);
}

// The code in the error body of a call that fails.
template <class T>
int AwaitServiceError(const Task<T>& call) {
  return AwaitApiException(call).Result().Error;
}

}  // namespace quillmoor::test
