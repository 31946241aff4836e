#pragma once

#include <array>
#include <memory>
#include <string>

#include "quillmoor/platform/net/certificate_verifier.h"
#include "quillmoor/platform/net/connection_pool.h"
#include "quillmoor/platform/net/http_transfer.h"

namespace quillmoor::net {

// One transfer as libcurl runs it, from construction until destruction. Only the network thread may touch it.
class CurlRequest {
 public:
  // `multi` runs the request. The pool and the verifier must outlive it.
  CurlRequest(std::shared_ptr<HttpTransfer> transfer, void* multi, ConnectionPool& pool,
              const CertificateVerifier& verifier);
  CurlRequest(const CurlRequest&) = delete;
  CurlRequest& operator=(const CurlRequest&) = delete;
  ~CurlRequest();

  const std::shared_ptr<HttpTransfer>& Transfer() const { return _transfer; }

  // Goes on with a body that waited for its reader. False when that finished the request.
  bool Resume();
  void Finish(int curlResult);

 private:
  struct Callbacks;

  void SetCommonOptions();
  void SetDestination();
  void SetMethodAndBody();
  void SetHeaders();
  void SetCallbacks();
  void SetLiveness();
  // Leaves an option of a kept handle that has the value already.
  template <class T>
  void SetKept(int option, T value);

  void ReceiveHeaderLine(std::string_view line);
  void EndHeaders();
  void Pause();
  bool AcceptsCertificate(x509_store_ctx_st* handshake) const;
  // Whether the request that libcurl is about to send may go where the redirects so far have led it.
  bool MayGoWhereLed();
  std::exception_ptr FailureOf(int curlResult) const;

  const std::shared_ptr<HttpTransfer> _transfer;
  const TransferPlan& _plan;
  const CertificateVerifier& _verifier;
  void* const _multi;

  // The handle refers to these, so they are declared first.
  CurlList _connectTo;
  std::array<char, 256> _errorText{};
  PooledHandle _easy;

  std::string _headLines;
  bool _headReceived = false;
  // The host of the URL that libcurl was given, and one that a redirect led to but the request may not go to.
  std::string _host;
  std::string _refusedHost;
};

}  // namespace quillmoor::net
