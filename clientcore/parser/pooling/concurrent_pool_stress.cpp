// Eight threads share one ConcurrentPool, taking and releasing objects as fast
// as they can; run under ThreadSanitizer as well (label tsan). Every object
// carries a unique id from its creation, so after the storm the pool must hold
// each created object exactly once: none lost, none handed out twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "clientcore/parser/pooling/concurrent_pool.h"
#include "clientcore/parser/pooling/concurrent_string_builder_pool.h"

namespace UnitTest::Pooling {
namespace {

constexpr int kThreads = 8;
constexpr int kRounds = 20000;

struct Token {
  int id = -1;  // -1: made by the pool just now
  int owner = -1;
};

TEST(ConcurrentPoolStressTest, EightThreadsNeitherLoseNorShareObjects) {
  ConcurrentPool<Token> pool;
  std::atomic<int> nextId{0};
  std::atomic<int> sharedObjects{0};

  auto work = [&](int thread) {
    std::vector<Token> held;
    for (int round = 0; round < kRounds; ++round) {
      const int take = 1 + (round + thread) % 3;
      for (int i = 0; i < take; ++i) {
        Token token = pool.GetObject();
        if (token.id < 0) token.id = nextId.fetch_add(1);
        if (token.owner != -1) sharedObjects.fetch_add(1);
        token.owner = thread;
        held.push_back(token);
      }
      for (Token& token : held) {
        if (token.owner != thread) sharedObjects.fetch_add(1);
        token.owner = -1;
        pool.Release(token);
      }
      held.clear();
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) threads.emplace_back(work, t);
  for (std::thread& thread : threads) thread.join();

  EXPECT_EQ(sharedObjects.load(), 0);
  std::vector<int> ids;
  for (Token token = pool.GetObject(); token.id >= 0; token = pool.GetObject()) {
    ids.push_back(token.id);
  }
  std::sort(ids.begin(), ids.end());
  std::vector<int> expected(static_cast<std::size_t>(nextId.load()));
  for (int i = 0; i < nextId.load(); ++i) expected[static_cast<std::size_t>(i)] = i;
  EXPECT_EQ(ids, expected);
  EXPECT_LE(nextId.load(), kThreads * 3) << "objects are reused, not made per take";
}

TEST(ConcurrentPoolStressTest, EightThreadsShareOneStringBuilderPool) {
  ConcurrentStringBuilderPool pool;
  std::atomic<int> wrongTexts{0};

  auto work = [&](int thread) {
    const std::string mine(static_cast<std::size_t>(10 + thread), static_cast<char>('a' + thread));
    for (int round = 0; round < kRounds; ++round) {
      StringBuilder sb = pool.GetStringBuilder(static_cast<std::int32_t>(mine.size()));
      if (!sb.empty()) wrongTexts.fetch_add(1);
      sb += mine;
      if (pool.ReleaseAndToString(std::move(sb)) != mine) wrongTexts.fetch_add(1);
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) threads.emplace_back(work, t);
  for (std::thread& thread : threads) thread.join();

  EXPECT_EQ(wrongTexts.load(), 0);
}

}  // namespace
}  // namespace UnitTest::Pooling
