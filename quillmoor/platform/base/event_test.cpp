/*
 * Checks which handlers a raise calls when the list changes under it, first from within a handler,
 * then from four threads at once.
 */
#include "quillmoor/platform/base/event.h"

#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace quillmoor {
namespace {

TEST(Event, RaisesTheHandlersThatWereThereWhenItBegan) {
  Event<> event;
  std::string calls;
  Subscription scoped;
  event.Add([&] {
    calls += 'a';
    event.Remove(&calls);
    scoped.Reset();
    event.Add([&] { calls += 'e'; });
  });
  event.Add(&calls, [&] { calls += 'b'; });
  event.Add(&calls, [&] { calls += 'c'; });
  scoped = event.Subscribe([&] { calls += 'd'; });

  event.Raise();
  // The raise walks a, b, c and d although a removed c, and skips d, whose subscription ended. The
  // next walks a, b and e; the b removed and the e added meanwhile change nothing yet.
  EXPECT_EQ(calls, "abc");
  event.Raise();
  EXPECT_EQ(calls, "abcabe");
}

TEST(Event, KeepsEveryHandlerWhenThreadsSubscribeAndRaiseAtOnce) {
  Subscription outlivesTheEvent;
  Event<int> event;
  std::atomic<int> sum = 0;
  outlivesTheEvent = event.Subscribe([&](int value) { sum += value; });
  std::vector<std::jthread> threads;
  for (int thread = 0; thread < 4; ++thread) {
    threads.emplace_back([&] {
      for (int round = 0; round < 500; ++round) {
        const auto brief = event.Subscribe([](int) {});
        event.Raise(1);
      }
    });
  }
  // Joins the threads, whose 4 times 500 raises of 1 make 2000.
  threads.clear();
  EXPECT_EQ(sum, 2000);
  EXPECT_EQ(event.Count(), 1u);
}

}  // namespace
}  // namespace quillmoor
