/*
 * Runs loads of HTTP posts and gives their cost, for lanes of tasks supplied by the caller and for
 * three ways of using bare libcurl. The bare ways prepare their handles once, send untimed posts
 * to open the connections, and then time the load on the same handles. Replies gather in a lane's
 * string, go to the post's callback and are cleared before the next post; a failed transfer
 * surfaces as an exception.
 */
#include "bench/calls.h"

#include <algorithm>
#include <future>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

#include <curl/curl.h>

#include "quillmoor/platform/base/mutex.h"

namespace quillmoor::bench {
namespace {

constexpr int kPollMilliseconds = 1000;

// The client's cap on the connections to one host.
constexpr int kConnectionsPerHost = 16;

using Headers = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

// Once prepared, a lane must stay where it is: libcurl holds the address of its reply and, as the
// private pointer, that of the lane itself.
struct BareLane {
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> Handle{curl_easy_init(), curl_easy_cleanup};
  std::string Reply;
};

std::size_t Collect(char* bytes, std::size_t, std::size_t count, void* reply) {
  static_cast<std::string*>(reply)->append(bytes, count);
  return count;
}

// The client holds back libcurl's "Accept: */*", so the floor does too and sends the same bytes.
Headers HeadersOf(const BarePost& post) {
  Headers headers(nullptr, curl_slist_free_all);
  const auto append = [&](const std::string& line) {
    headers.reset(curl_slist_append(headers.release(), line.c_str()));
  };
  for (const auto& header : post.Headers) append(header);
  if (std::ranges::none_of(post.Headers, [](std::string_view header) { return header.starts_with("Accept:"); })) {
    // A header name with nothing after the colon makes libcurl leave out its own header of that
    // name.
    append("Accept:");
  }
  return headers;
}

using Multi = std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)>;

Multi MakeMulti() {
  Multi multi(curl_multi_init(), curl_multi_cleanup);
  curl_multi_setopt(multi.get(), CURLMOPT_MAXCONNECTS, long{kConnectionsPerHost});
  return multi;
}

void Prepare(BareLane& lane, const BarePost& post, curl_slist* headers) {
  CURL* handle = lane.Handle.get();
  curl_easy_setopt(handle, CURLOPT_URL, post.Url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROXY, "");
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
  // libcurl keeps this pointer and the header list without copying them, so the post and the
  // headers must outlive the transfers. The length is found as for a C string, so a zero byte
  // would end the body.
  curl_easy_setopt(handle, CURLOPT_POSTFIELDS, post.Body.c_str());
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &lane.Reply);
  curl_easy_setopt(handle, CURLOPT_PRIVATE, &lane);
  if (!post.TrustedRoot.empty()) {
    curl_blob root{const_cast<char*>(post.TrustedRoot.data()), post.TrustedRoot.size(), CURL_BLOB_COPY};
    curl_easy_setopt(handle, CURLOPT_CAINFO_BLOB, &root);
  }
}

void Require(CURLcode result) {
  if (result != CURLE_OK) throw Error(ErrorKind::HttpRequest, curl_easy_strerror(result));
}

// The multi never holds more transfers than the host gets connections, so that it has none to queue: each lane takes
// its next post as soon as its last one is answered.
void RunLanes(CURLM* multi, const std::vector<BareLane>& lanes, const BarePost& post, int calls) {
  int started = 0;
  const auto start = [&](const BareLane& lane) {
    // Lets a lane go idle once enough posts have started: 16 calls on 16 lanes give one post each.
    if (started == calls) return;
    ++started;
    curl_multi_add_handle(multi, lane.Handle.get());
  };
  for (const auto& lane : lanes) start(lane);
  for (int done = 0; done < calls;) {
    int count = 0;
    curl_multi_poll(multi, nullptr, 0, kPollMilliseconds, nullptr);
    curl_multi_perform(multi, &count);
    while (const CURLMsg* message = curl_multi_info_read(multi, &count)) {
      Require(message->data.result);
      BareLane* lane = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &lane);
      // A finished handle has to leave the multi before it can be added again for the next post.
      curl_multi_remove_handle(multi, lane->Handle.get());
      post.OnReply(lane->Reply);
      lane->Reply.clear();
      ++done;
      start(*lane);
    }
  }
}

void PerformInTurn(BareLane& lane, const BarePost& post, int calls) {
  for (int call = 0; call < calls; ++call) {
    Require(curl_easy_perform(lane.Handle.get()));
    post.OnReply(lane.Reply);
    lane.Reply.clear();
  }
}

// A libcurl multi on a thread of its own, to which callers hand one post at a time and wait for its reply on a future.
class BareNetworkThread {
 public:
  // The thread is already running when this body prepares the lane. That works because the thread
  // touches the lane only after Send has left a promise, and no one can call Send before
  // construction ends.
  explicit BareNetworkThread(const BarePost& post) : _headers(HeadersOf(post)) { Prepare(_lane, post, _headers.get()); }

  ~BareNetworkThread() {
    {
      const Lock lock(_mutex);
      _stopping = true;
    }
    // Ends the poll early; otherwise the join could wait up to a second. A wakeup sent between
    // polls is not lost, as the next poll then returns at once.
    curl_multi_wakeup(_multi.get());
    _thread.join();
  }

  // Gives the reply's body.
  std::string Send() {
    std::future<void> replied;
    {
      const Lock lock(_mutex);
      _waiting.emplace();
      replied = _waiting->get_future();
    }
    curl_multi_wakeup(_multi.get());
    replied.get();
    // Needs no lock: the future has reported the end of the transfer, and the thread leaves the
    // lane alone until the next Send. One caller at a time is therefore the rule.
    return std::exchange(_lane.Reply, {});
  }

 private:
  void Run() {
    std::promise<void> running;
    for (int count = 0;;) {
      curl_multi_poll(_multi.get(), nullptr, 0, kPollMilliseconds, nullptr);
      if (!TakeWaiting(running)) return;
      curl_multi_perform(_multi.get(), &count);
      while (const CURLMsg* message = curl_multi_info_read(_multi.get(), &count)) {
        curl_multi_remove_handle(_multi.get(), message->easy_handle);
        const CURLcode result = message->data.result;
        // Either outcome releases the caller; a failure is thrown again from the future's `get` in
        // Send.
        result == CURLE_OK
            ? running.set_value()
            : running.set_exception(std::make_exception_ptr(Error(ErrorKind::HttpRequest, curl_easy_strerror(result))));
      }
    }
  }

  // False when the thread is to end.
  bool TakeWaiting(std::promise<void>& running) {
    const Lock lock(_mutex);
    if (_stopping) return false;
    if (_waiting) {
      running = std::move(*_waiting);
      _waiting.reset();
      curl_multi_add_handle(_multi.get(), _lane.Handle.get());
    }
    return true;
  }

  const Headers _headers;
  BareLane _lane;
  const Multi _multi = MakeMulti();
  Mutex _mutex;
  std::optional<std::promise<void>> _waiting QM_GUARDED_BY(_mutex);
  bool _stopping QM_GUARDED_BY(_mutex) = false;
  // Has to stay the last member, since the thread starts during initialisation and uses the multi,
  // the mutex and the flags above.
  std::thread _thread{[this] { Run(); }};
};

}  // namespace

Cost CostOfLanes(const std::function<Task<>(int calls)>& lane, int inFlight, int calls) {
  return CostOf([&] {
    std::vector<Task<>> lanes;
    // The shares add up to exactly `calls`. With 10,000 calls in 64 lanes, the first 48 lanes get
    // 156 and the last 16 get 157.
    for (int i = 0; i < inFlight; ++i) lanes.push_back(lane((calls + i) / inFlight));
    const auto all = WhenAll(std::move(lanes));
    std::promise<void> finished;
    const auto waiting = finished.get_future();
    // Moves the promise into the callback, so the future had to be taken beforehand. The thread
    // sleeps until all lanes are done, and Get then throws what a lane threw.
    all.OnDone([finished = std::move(finished)](const Task<>&) mutable { finished.set_value(); });
    waiting.wait();
    all.Get();
  });
}

Cost CostOfBarePosts(const BarePost& post) {
  const auto headers = HeadersOf(post);
  const auto multi = MakeMulti();
  std::vector<BareLane> lanes(kConnectionsPerHost);
  for (auto& lane : lanes) Prepare(lane, post, headers.get());
  // One call a lane opens the connections, which our client too keeps from round to round.
  RunLanes(multi.get(), lanes, post, kConnectionsPerHost);
  return CostOf([&] { RunLanes(multi.get(), lanes, post, kCalls); });
}

Cost CostOfBarePostsInTurn(const BarePost& post) {
  const auto headers = HeadersOf(post);
  BareLane lane;
  Prepare(lane, post, headers.get());
  PerformInTurn(lane, post, 1);
  return CostOf([&] { PerformInTurn(lane, post, kCallsInTurn); });
}

Cost CostOfBarePostsHandedOver(const BarePost& post) {
  BareNetworkThread network(post);
  post.OnReply(network.Send());
  return CostOf([&] {
    for (int call = 0; call < kCallsInTurn; ++call) post.OnReply(network.Send());
  });
}

}  // namespace quillmoor::bench
