// The exception recorder with eight threads reporting at once (run under
// ThreadSanitizer too): the counter neither loses nor doubles a step, and no
// report file holds pieces of two messages.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "helper/exception/ExceptionManager.h"
#include "helper/exception/ExceptionRecorder.h"
#include "tests/framework/LogCapture.h"
#include "tests/helper/ExceptionTestUtil.h"

namespace {

namespace fs = std::filesystem;
using VoGameFrameworkHelper::ExceptionManager;
using VoGameFrameworkHelper::ExceptionRecorder;

constexpr int kThreads = 8;

// All threads wait at the line, then go together.
void RunTogether(const std::function<void(int)>& body) {
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      ++ready;
      while (ready.load() < kThreads) std::this_thread::yield();
      body(t);
    });
  }
  for (std::thread& th : threads) th.join();
}

TEST(ExceptionManagerConcurrent, EveryCountedMessageMovesTheCounterExactlyOnce) {
  GapstrideTest::LogCapture log;
  const fs::path root = ExceptionTest::FreshRoot();
  ExceptionRecorder recorder(root.string(), "test_win");
  recorder.Init();
  constexpr int kPerThread = 150;
  // Noise is counted without being written, so the cap of 20 files never stops the count.
  RunTogether([&](int t) {
    for (int i = 0; i < kPerThread; ++i) {
      recorder.AddExceptionMessage("EGL failure " + std::to_string(t) + "/" + std::to_string(i), "",
                                   Gs::LogType::Error, false);
    }
  });
  const int expected = 1 + kThreads * kPerThread;
  EXPECT_EQ(recorder.exceptionCount(), expected);
  EXPECT_EQ(ExceptionTest::Counter(root), std::to_string(expected));
  EXPECT_EQ(recorder.messageCount(), 0);
  EXPECT_TRUE(ExceptionTest::Reports(root).empty());
}

TEST(ExceptionManagerConcurrent, ErrorsLoggedOnEightThreadsMakeWholeReportsWithDistinctNumbers) {
  GapstrideTest::LogCapture log;
  const fs::path root = ExceptionTest::FreshRoot();
  Gs::Application::SetDataDirOverride(root.string());
  {
    Gs::Engine engine;
    ExceptionManager* manager = ExceptionManager::Instance();  // made on the main thread, then logged to from all
    constexpr int kPerThread = 3;  // 24 errors: 20 are written, the rest ignored
    RunTogether([](int t) {
      const std::string body(6000, static_cast<char>('a' + t));
      for (int i = 0; i < kPerThread; ++i) Gs::Debug::LogError(body);
    });
    const auto reports = ExceptionTest::Reports(root);
    ASSERT_EQ(reports.size(), 20u);
    std::set<long long> numbers;
    for (const auto& [number, text] : reports) {
      numbers.insert(number);
      // The message is one thread's letter from end to end.
      const size_t start = text.find("\n\n") + 2;
      const char letter = text[start];
      EXPECT_EQ(text.substr(start, 6000), std::string(6000, letter)) << "report " << number;
      EXPECT_TRUE(text.ends_with("\nError logged on another thread")) << "report " << number;
    }
    EXPECT_EQ(*numbers.begin(), 2);
    EXPECT_EQ(*numbers.rbegin(), 21) << "numbers 2 to 21, none twice";
    EXPECT_EQ(manager->messageCount(), 20);
    EXPECT_EQ(manager->exceptionCount(), 21);
    EXPECT_EQ(ExceptionTest::Counter(root), "21");
  }
  Gs::Application::SetDataDirOverride("");
}

}  // namespace
