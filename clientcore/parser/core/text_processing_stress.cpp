// Eight threads run TextProcessing at once; ReverseItems shares one pool of
// text builders between them. Runs under ThreadSanitizer as well (label tsan).
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "clientcore/parser/core/text_processing.h"

namespace UnitTest {
namespace {

TEST(TextProcessingStressTest, EightThreadsShareTheBuilderPool) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 5000;
  std::atomic<int> wrong{0};

  auto work = [&](int thread) {
    const std::string id = std::to_string(thread);
    const std::string items = "a" + id + ".(b" + id + ".c)." + std::string(64, 'x');
    const std::string reversed = std::string(64, 'x') + ".c).(b" + id + ".a" + id;
    const std::string list = "<" + id + ", (1, 2)>, \"x, y\", " + id;
    for (int round = 0; round < kRounds; ++round) {
      if (TextProcessing::ReverseItems(items, '.') != reversed) wrong.fetch_add(1);
      if (TextProcessing::SplitScoped(list, ',').size() != 3) wrong.fetch_add(1);
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) threads.emplace_back(work, t);
  for (std::thread& thread : threads) thread.join();

  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace UnitTest
