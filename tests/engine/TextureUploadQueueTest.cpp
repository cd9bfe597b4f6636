// The queue of textures to upload ahead: added from loading threads, taken
// on the main thread, weak (a texture nobody holds comes out empty).
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/render/TextureUploadQueue.h"

namespace {

using namespace Gs;

TEST(TextureUploadQueueConcurrentTest, PagesAddedOnManyThreadsComeOutOnceEach) {
  (void)TextureUploadQueue::Take();
  constexpr int kThreads = 4, kEach = 50;
  std::vector<std::shared_ptr<Texture2D>> pages;
  for (int i = 0; i < kThreads * kEach; ++i) pages.push_back(std::make_shared<Texture2D>(1, 1, std::vector<uint8_t>(4)));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) TextureUploadQueue::Add(pages[static_cast<size_t>(t * kEach + i)]);
    });
  }
  size_t taken = 0;
  while (taken < pages.size()) {
    for (auto& weak : TextureUploadQueue::Take()) taken += weak.lock() != nullptr;
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(taken, pages.size());
  EXPECT_TRUE(TextureUploadQueue::Take().empty());

  TextureUploadQueue::Add(std::make_shared<Texture2D>(1, 1, std::vector<uint8_t>(4)));
  auto out = TextureUploadQueue::Take();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_TRUE(out[0].expired());
}

}  // namespace
