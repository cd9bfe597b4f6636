// Deferred textures: sized from their PNG header at once, decoded once by
// whoever needs the pixels first (a draw's worker, the main thread, or the
// background decoder once the rest may go), and put on the upload queue
// when done. The decoder here is a stand-in that fills the image with one
// byte of its input, so that each texture's pixels tell whose bytes they are.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/log/Log.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureDecodeQueue.h"
#include "engine/render/TextureUploadQueue.h"

namespace {

using namespace Gs;

// A PNG signature and IHDR chunk for w x h, then one marker byte.
std::vector<uint8_t> Header(uint32_t w, uint32_t h, uint8_t marker = 7) {
  std::vector<uint8_t> b{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (uint32_t v : {w, h}) {
    // The highest byte goes first, as PNG requires: 2048 becomes 0, 0, 8, 0. Width fills bytes 16
    // to 19 and height 20 to 23.
    for (int shift : {24, 16, 8, 0}) b.push_back(static_cast<uint8_t>(v >> shift));
  }
  // Comes last because the fake decoder takes the final byte of its input as the fill value.
  b.push_back(marker);
  return b;
}

// Counts calls and notes the threads they came from. The decoder it hands out keeps a pointer to
// this object, so it must outlive every decode. Decodes may overlap, hence the atomic and the
// mutex; fail and shrink are unguarded and must be set before a texture is deferred.
struct FakeDecoder {
  std::atomic<int> calls{0};
  std::mutex mutex;
  std::vector<std::thread::id> threads;
  bool fail = false;
  int shrink = 0;  // rows fewer than the header says
  ImageDecoder Get() {
    return [this](const uint8_t* data, size_t size, DecodedImage& out, std::string& error) {
      ++calls;
      {
        std::lock_guard lock(mutex);
        threads.push_back(std::this_thread::get_id());
      }
      if (fail) {
        error = "bad deflate data";
        return false;
      }
      int w = 0, h = 0;
      TextureDecodeQueue::PngSize(data, size, w, h);
      out.width = w;
      out.height = h - shrink;
      // Four bytes for each pixel, all equal to the marker: a 3 x 2 image with marker 42 gives 24
      // bytes of 42.
      out.rgba.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4, data[size - 1]);
      return true;
    };
  }
};

class TextureDecodeQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both queues are static, so a background decoder released by one test, or uploads it left
    // behind, would carry over into the next.
    TextureDecodeQueue::HoldTheRest();
    (void)TextureUploadQueue::Take();
  }
  void TearDown() override { TextureDecodeQueue::HoldTheRest(); }
};

using TextureDecodeQueueConcurrentTest = TextureDecodeQueueTest;

TEST(TextureDecodeQueuePngSizeTest, ReadsTheHeaderOrSaysThereIsNone) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool ok;
    int w, h;
  };
  std::vector<uint8_t> notIhdr = Header(4, 4);
  // Byte 12 is the first letter of the chunk type, and byte 1 below is part of the signature.
  notIhdr[12] = 'X';
  std::vector<uint8_t> badSignature = Header(4, 4);
  badSignature[1] = 'Q';
  std::vector<uint8_t> cut = Header(4, 4);
  // 20 bytes hold the width but not the height, so a reader that checks the length too loosely
  // would run past the end.
  cut.resize(20);
  // The largest height would turn into -1 as a signed int, so the range has to be checked before
  // the value is narrowed.
  const std::vector<Case> cases = {
      {"a page", Header(2048, 1024), true, 2048, 1024},
      {"one pixel", Header(1, 1), true, 1, 1},
      {"cut inside the header", cut, false, 0, 0},
      {"not a PNG", badSignature, false, 0, 0},
      {"first chunk not IHDR", notIhdr, false, 0, 0},
      {"zero wide", Header(0, 4), false, 0, 0},
      {"larger than the decoder takes", Header(16385, 4), false, 0, 0},
      {"2^32 - 1 high", Header(4, 0xffffffffu), false, 0, 0},
  };
  for (const Case& c : cases) {
    int w = 0, h = 0;
    EXPECT_EQ(TextureDecodeQueue::PngSize(c.bytes.data(), c.bytes.size(), w, h), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(w, c.w) << c.name;
      EXPECT_EQ(h, c.h) << c.name;
    }
  }
  int w = 0, h = 0;
  // Empty input with a null pointer must be refused before any byte is read.
  EXPECT_FALSE(TextureDecodeQueue::PngSize(nullptr, 0, w, h));
}

TEST_F(TextureDecodeQueueTest, ADeferredTextureHasItsSizeAtOnceAndItsPixelsWhenFinished) {
  FakeDecoder decoder;
  auto texture = TextureDecodeQueue::Defer("page.png", Header(3, 2, 42), decoder.Get());
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->name, "page.png");
  EXPECT_EQ(texture->width, 3);
  EXPECT_EQ(texture->height, 2);
  EXPECT_TRUE(texture->pixels.empty());
  // Nobody has taken it and the rest is held: only looking finds nothing.
  EXPECT_FALSE(TextureDecodeQueue::Finish(*texture, false));
  EXPECT_EQ(decoder.calls.load(), 0);
  // With true, Finish does not return until the texture is done, decoding it on this thread if no
  // one has begun.
  EXPECT_TRUE(TextureDecodeQueue::Finish(*texture, true));
  EXPECT_EQ(decoder.threads.at(0), std::this_thread::get_id()) << "nobody had taken it: the caller decodes it";
  EXPECT_EQ(texture->pixels, std::vector<uint8_t>(3 * 2 * 4, 42));
  EXPECT_FALSE(texture->pending);
  // Finishing a finished texture succeeds again without another decode, so callers need not
  // remember whether they asked before.
  EXPECT_TRUE(TextureDecodeQueue::Finish(*texture, true));
  EXPECT_EQ(decoder.calls.load(), 1);

  // The null result tells the caller that nothing was queued.
  EXPECT_FALSE(TextureDecodeQueue::Defer("x.png", {1, 2, 3}, decoder.Get())) << "no header: decode it at once instead";
  EXPECT_FALSE(TextureDecodeQueue::Defer("x.png", Header(3, 2), nullptr)) << "no decoder";
}

TEST_F(TextureDecodeQueueTest, StartedDecodesRunOnceOnTheirOwnThreadsAndAreQueuedForUpload) {
  FakeDecoder decoder;
  std::vector<std::shared_ptr<Texture2D>> pages;
  // Each page has its own index as marker, so pixels that end up in the wrong texture are noticed.
  for (uint8_t i = 0; i < 5; ++i) pages.push_back(TextureDecodeQueue::Defer("p" + std::to_string(i), Header(4, 4, i), decoder.Get()));
  for (auto& p : pages) {
    TextureDecodeQueue::Start(*p);
    TextureDecodeQueue::Start(*p);  // taken already: no second decode
  }
  // The decodes are already taken, so this waits for their workers and does not decode here. Only
  // after it may the thread list be read without the mutex.
  for (auto& p : pages) EXPECT_TRUE(TextureDecodeQueue::Finish(*p, true));
  EXPECT_EQ(decoder.calls.load(), 5);
  for (const auto& id : decoder.threads) EXPECT_NE(id, std::this_thread::get_id());
  for (uint8_t i = 0; i < 5; ++i) EXPECT_EQ(pages[i]->pixels.at(0), i);
  // Each goes on the upload queue as it is done (the worker puts it there before Finish can see it).
  size_t queued = 0;
  for (auto& weak : TextureUploadQueue::Take()) {
    // Compares with the pages of this test, so other entries do not count, and a page queued twice
    // would push the total above five.
    for (auto& p : pages) queued += weak.lock() == p;
  }
  EXPECT_EQ(queued, pages.size());
}

TEST_F(TextureDecodeQueueTest, TheRestDecodesInTheBackgroundOnceStartedAndDroppedOnesAreSkipped) {
  FakeDecoder decoder;
  auto dropped = TextureDecodeQueue::Defer("dropped", Header(2, 2, 1), decoder.Get());
  auto kept = TextureDecodeQueue::Defer("kept", Header(2, 2, 2), decoder.Get());
  // Must come before the rest is started, or the background decoder could reach it first. A
  // deferred entry does not keep its texture alive, so releasing the last pointer cancels the
  // work.
  dropped.reset();
  EXPECT_FALSE(TextureDecodeQueue::TheRestStarted());
  TextureDecodeQueue::StartTheRest();
  EXPECT_TRUE(TextureDecodeQueue::TheRestStarted());
  // The background decoder puts it on the upload queue when done; wait for that, not for a time.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool seen = false;
  // The deadline only bounds a failing run. Take empties the queue, so each round looks at new
  // entries and seen has to keep an earlier hit.
  while (!seen && std::chrono::steady_clock::now() < deadline) {
    for (auto& weak : TextureUploadQueue::Take()) seen = seen || weak.lock() == kept;
    if (!seen) std::this_thread::yield();
  }
  ASSERT_TRUE(seen);
  // Passing false proves that the background decoder finished it, since this call would not decode
  // it itself.
  EXPECT_TRUE(TextureDecodeQueue::Finish(*kept, false));
  EXPECT_EQ(kept->pixels.at(0), 2);
  EXPECT_EQ(decoder.calls.load(), 1) << "the dropped texture is never decoded";
  EXPECT_NE(decoder.threads.at(0), std::this_thread::get_id());
}

TEST_F(TextureDecodeQueueTest, AnImageThatDoesNotDecodeSaysSoOnceAndHasNoPixels) {
  struct Case {
    const char* name;
    bool fail;
    int shrink;
    const char* why;
  };
  for (const Case& c : {Case{"broken data", true, 0, "bad deflate data"},
                        Case{"fewer rows than its header", false, 1, "the pixels are not the size its header says"}}) {
    SCOPED_TRACE(c.name);
    FakeDecoder decoder;
    decoder.fail = c.fail;
    decoder.shrink = c.shrink;
    std::vector<std::string> errors;
    // Collects errors alone, so that logs of another kind do not disturb the count.
    const int handler = Debug::AddHandler(
        [&](const std::string& message, const std::string&, LogType type) {
          if (type == LogType::Error) errors.push_back(message);
        },
        false);
    auto texture = TextureDecodeQueue::Defer("page.png", Header(4, 4), decoder.Get());
    // True means that the texture is settled, not that it has pixels. The second call must neither
    // try again nor log again.
    EXPECT_TRUE(TextureDecodeQueue::Finish(*texture, true));
    EXPECT_TRUE(TextureDecodeQueue::Finish(*texture, true));
    // The handler refers to the local errors list, so it is removed before that list goes out of
    // scope and ahead of the ASSERT, which could leave the function early.
    Debug::RemoveHandler(handler);
    EXPECT_TRUE(texture->pixels.empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], std::string("Image 'page.png' could not be decoded: ") + c.why);
  }
}

TEST_F(TextureDecodeQueueConcurrentTest, DefersStartsAndFinishesOnManyThreadsDecodeEachImageOnce) {
  FakeDecoder decoder;
  constexpr int kThreads = 4, kEach = 25;
  // Sized beforehand, so the threads write to separate slots and the vector never moves; no lock
  // is needed.
  std::vector<std::shared_ptr<Texture2D>> pages(kThreads * kEach);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        // Gives every thread its own range: thread 2 with i = 3 fills slot 53. All 100 numbers fit
        // in a byte, so no two pages share a marker.
        const int n = t * kEach + i;
        pages[static_cast<size_t>(n)] = TextureDecodeQueue::Defer("p", Header(2, 2, static_cast<uint8_t>(n)), decoder.Get());
      }
    });
  }
  for (auto& t : threads) t.join();
  TextureDecodeQueue::StartTheRest();  // the background decoder races the starts and finishes below
  // Even pages get a worker of their own, while odd ones are left to the background decoder or to
  // Finish, whichever comes first.
  for (size_t n = 0; n < pages.size(); n += 2) TextureDecodeQueue::Start(*pages[n]);
  for (auto& p : pages) EXPECT_TRUE(TextureDecodeQueue::Finish(*p, true));
  // Exactly 100 calls: fewer would mean a lost texture, more a texture claimed by two threads.
  EXPECT_EQ(decoder.calls.load(), kThreads * kEach);
  for (size_t n = 0; n < pages.size(); ++n) EXPECT_EQ(pages[n]->pixels.at(0), static_cast<uint8_t>(n));
}

}  // namespace
