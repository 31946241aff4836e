/*
 * Turns a request and a client's options into a transfer, runs it, and hands back a whole reply or
 * a body still arriving. `Send` and `Open` share one path: `Prepare` fixes the target, the headers
 * and the certificate check in a plan, an `Exchange` starts the transfer and guards it, and the
 * answer is awaited. The sender, the timer, the stop callback and a pending look-up each hold a
 * share of the `HttpTransfer`, so none of them can find it gone.
 */
#include "quillmoor/platform/net/http_client.h"

#include "quillmoor/platform/net/http_transfer.h"

namespace quillmoor::net {
namespace {

constexpr std::string_view kToken = "Authorization";

Url TargetOf(const std::optional<Url>& base, const std::string& reference) {
  if (!base && reference.find(':') == std::string::npos) {
    throw Error(ErrorKind::InvalidOperation, "A relative URL needs a client with a base address");
  }
  auto target = base ? base->Resolve(reference) : Url::Parse(reference);
  if (target.Scheme() != "http" && target.Scheme() != "https") {
    throw Error(ErrorKind::NotSupported, "The scheme '" + target.Scheme() + "' is not supported");
  }
  return target;
}

// Takes the pointer by value: `Launch` forgets the task, so the coroutine's own share is what
// keeps `plan` valid across the look-up.
Task<> LookUpAndStart(std::shared_ptr<HttpTransfer> transfer) {
  const auto& plan = transfer->Plan();
  try {
    transfer->Start(co_await plan.Options->LookUpAddress(plan.Target.Host()));
  } catch (...) {
    // Nobody awaits this task, so the error has to reach the caller through the transfer.
    const auto cause = std::current_exception();
    transfer->FailUnlessAnswered(std::make_exception_ptr(
        HttpError(ErrorKind::HttpRequest, HttpFailure::NameResolution, MessageOf(cause), cause)));
  }
}

void Launch(const std::shared_ptr<HttpTransfer>& transfer) {
  const auto& plan = transfer->Plan();
  if (plan.Options->LookUpAddress && plan.Options->Proxy.empty() && !IsIPAddress(plan.Target.Host())) {
    LookUpAndStart(transfer).Forget();
  } else {
    transfer->Start(std::nullopt);
  }
}

// Starts a request, and holds it to its time-out and its stop while it lives: a sender keeps it until the answer.
class Exchange {
 public:
  Exchange(const std::shared_ptr<HttpTransfer>& transfer, Duration timeout, std::stop_token stop)
      : _deadline(timeout, [transfer, timeout] { transfer->TimeOut(timeout); }),
        _onStop(std::move(stop), Drop{transfer}) {
    // Launched last, once the timer and the stop callback exist. A stop already requested runs
    // `Drop` while `_onStop` is constructed, so before this line.
    Launch(transfer);
  }

 private:
  struct Drop {
    std::shared_ptr<HttpTransfer> Transfer;
    void operator()() const { Transfer->FailUnlessAnswered(MakeCancellation()); }
  };

  const Timer _deadline;
  const std::stop_callback<Drop> _onStop;
};

Task<std::string> TakeWhenBuffered(std::shared_ptr<HttpTransfer> transfer, Task<std::size_t> buffering,
                                   std::stop_token stop) {
  {
    // The inner scope removes the callback before the text is taken, so a later stop cannot abort
    // a transfer that has finished buffering.
    const std::stop_callback onStop(std::move(stop), [&transfer] { transfer->Abort(); });
    co_await std::move(buffering);
  }
  co_return transfer->TakeBuffered();
}

}  // namespace

HttpBody::~HttpBody() {
  // A body that was moved from holds no transfer.
  if (_transfer) _transfer->Abort();
}

Task<std::size_t> HttpBody::Fill(std::shared_ptr<std::string> buffer) {
  return _transfer->Fill(std::move(buffer));
}

Task<std::string> HttpBody::ReadToEnd(std::stop_token stop) {
  auto buffering = _transfer->BufferToEnd();
  // A short reply often comes whole with its headers.
  if (buffering.Succeeded()) return CompletedTask(_transfer->TakeBuffered());
  return TakeWhenBuffered(_transfer, std::move(buffering), std::move(stop));
}

HttpClient::HttpClient(HttpClientOptions options)
    : _options(std::make_shared<const HttpClientOptions>(std::move(options))),
      _baseAddress(_options->BaseAddress.empty() ? std::nullopt : std::optional(Url::Parse(_options->BaseAddress))) {}

Task<HttpResponse> HttpClient::Send(HttpRequest request, std::stop_token stop) const {
  // Runs inside the coroutine, so a bad URL fails the task instead of throwing at the caller.
  const auto transfer = Prepare(std::move(request), false);
  ThrowIfStopped(stop);
  {
    const Exchange exchange(transfer, Timeout(), std::move(stop));
    co_await transfer->Answered();
  }
  co_return HttpResponse{transfer->TakeHead(), transfer->TakeBuffered()};
}

Task<StreamedResponse> HttpClient::Open(HttpRequest request, std::stop_token stop) const {
  const auto transfer = Prepare(std::move(request), true);
  ThrowIfStopped(stop);
  {
    // Gone once the headers are in, which frees the body from the time-out and the stop.
    const Exchange exchange(transfer, Timeout(), std::move(stop));
    co_await transfer->Answered();
  }
  co_return StreamedResponse{transfer->TakeHead(), HttpBody(transfer)};
}

std::shared_ptr<HttpTransfer> HttpClient::Prepare(HttpRequest request, bool streamed) const {
  auto target = TargetOf(_baseAddress, request.Url);
  request.Headers = _defaultHeaders.With([&](const HttpHeaders& defaults) {
    // Here, where every request takes the defaults, so that no caller can hand the token to another host.
    const bool withholdsToken = defaults.Has(kToken) && !request.Headers.Has(kToken) && !IsServiceHost(target.Host());
    auto merged = std::move(request.Headers).MergedWith(defaults);
    if (withholdsToken) merged.Remove(kToken);
    return merged;
  });
  TransferPlan plan{.Target = std::move(target),
                    .Request = std::move(request),
                    .Streamed = streamed,
                    .Options = _options,
                    .Network = CurrentNetworkSettings()};
  // Read for each request, so a newly installed web check holds from the next one on.
  plan.CheckCertificate = _forWebRequests ? plan.Network->WebCertificateCheck : _options->CheckCertificate;
  return std::make_shared<HttpTransfer>(std::move(plan));
}

bool HttpClient::IsServiceHost(std::string_view host) const {
  return (_baseAddress && _baseAddress->Host() == host) || IsServiceHostOf(*_options, host);
}

std::shared_ptr<HttpClient> MakeWebClient(bool decompress, RedirectRule redirects) {
  auto client = std::make_shared<HttpClient>(HttpClientOptions{.Decompress = decompress, .Redirects = redirects});
  client->_forWebRequests = true;
  return client;
}

bool IsServiceHostOf(const HttpClientOptions& options, std::string_view host) {
  if (options.IsServiceHost && options.IsServiceHost(host)) return true;
  // A malformed base address counts as none here, whereas the client's constructor throws for it.
  const auto base = options.BaseAddress.empty() ? std::nullopt : Url::TryParse(options.BaseAddress);
  return base && base->Host() == host;
}

}  // namespace quillmoor::net
