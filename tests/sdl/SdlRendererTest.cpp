// SdlRenderer on a software surface, with draw lists made by hand: what is
// skipped (triangles at alpha 0), what stays an exact copy (a quad at its
// texture's size, wherever its edges fall), and what is written without
// blending (an opaque image at full alpha), with the picture it gives; and
// queued textures going up ahead of their first draw; deferred textures
// decoded when first drawn, and frames held until their textures are up.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/render/TextureDecodeQueue.h"
#include "engine/render/TextureUploadQueue.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlRendererRecord.h"
#include "engine/ui/DrawList.h"

namespace {

using namespace Gs;

constexpr int kW = 16;
constexpr int kH = 4;

struct Surface {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  ~Surface() {
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
  }
  uint32_t Pixel(int x, int y) const {
    return static_cast<const uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x];
  }
  std::vector<uint32_t> Row(int y) const {
    std::vector<uint32_t> row;
    for (int x = 0; x < kW; ++x) row.push_back(Pixel(x, y));
    return row;
  }
};

// A texture one row high whose columns all differ; alpha as given.
std::shared_ptr<Texture2D> Columns(int width, uint8_t alpha) {
  std::vector<uint8_t> px;
  for (int x = 0; x < width; ++x) px.insert(px.end(), {static_cast<uint8_t>(40 * x + 20), 90, 200, alpha});
  auto t = std::make_shared<Texture2D>(width, 1, px);
  t->name = "columns";
  return t;
}

DrawList List(std::shared_ptr<Texture2D> texture) {
  DrawList list;
  list.width = kW;
  list.height = kH;
  list.viewport = {0, 0, kW, kH};
  list.clearColor = Color::FromBytes(0, 0, 0);
  list.textures.push_back(std::move(texture));
  return list;
}

// A textured quad from x0 to x1, full height, with the whole texture.
void Quad(DrawList& list, float x0, float x1, uint8_t alpha, int texture = 0) {
  const int first = static_cast<int>(list.vertices.size());
  list.vertices.push_back({x0, kH, 255, 255, 255, alpha, 0, 1});
  list.vertices.push_back({x0, 0, 255, 255, 255, alpha, 0, 0});
  list.vertices.push_back({x1, 0, 255, 255, 255, alpha, 1, 0});
  list.vertices.push_back({x1, kH, 255, 255, 255, alpha, 1, 1});
  DrawBatch b;
  b.texture = texture;
  b.firstIndex = static_cast<int>(list.indices.size());
  b.indexCount = 6;
  for (int i : {0, 1, 2, 2, 3, 0}) list.indices.push_back(first + i);
  list.batches.push_back(b);
}

TEST(SdlRendererTest, ACopyAtItsOwnSizeStaysExactWhereverItsEdgesFall) {
  // Left edges at a half pixel below zero rounded away from zero once,
  // which made a 4-wide copy 5 wide (a stretch with blurred columns).
  for (float x : {-0.5f, -1.5f, 2.5f, 3.0f}) {
    SCOPED_TRACE(x);
    Surface s;
    SdlRenderer renderer(s.sdl);
    auto texture = Columns(4, 255);
    DrawList list = List(texture);
    Quad(list, x, x + 4, 255);
    renderer.Draw(list);
    SDL_RenderFlush(s.sdl);
    const int left = static_cast<int>(std::floor(x + 0.5f));
    for (int px = 0; px < kW; ++px) {
      const int texel = px - left;
      const uint8_t* p = reinterpret_cast<const uint8_t*>(&static_cast<const uint32_t*>(s.surface->pixels)[px]);
      if (texel >= 0 && texel < 4) {
        EXPECT_EQ(p[0], 40 * texel + 20) << "column " << px;
      } else {
        EXPECT_EQ(p[0], 0) << "column " << px;
      }
    }
  }
}

TEST(SdlRendererTest, NeighbouringQuadsShareTheirEdgeWithoutASeam) {
  Surface s;
  SdlRenderer renderer(s.sdl);
  DrawList list = List(Columns(4, 255));
  Quad(list, -0.5f, 3.5f, 255);  // at its size
  Quad(list, 3.5f, 9.7f, 255);   // stretched
  renderer.Draw(list);
  SDL_RenderFlush(s.sdl);
  for (int px = 0; px < 10; ++px) EXPECT_NE(s.Pixel(px, 1) & 0x00ffffffu, 0u) << "column " << px;
}

TEST(SdlRendererTest, InvisibleTrianglesAreSkippedAndOpaqueCopiesAreNotBlended) {
  Surface s;
  SdlRenderer renderer(s.sdl);
  DrawList list = List(Columns(4, 255));
  list.textures.push_back(Columns(4, 128));
  Quad(list, 0, 4, 255);        // opaque texture, full alpha: written as it is
  Quad(list, 4, 8, 128);        // opaque texture at half alpha: blended
  Quad(list, 8, 12, 255, 1);    // translucent texture: blended
  Quad(list, 0, 16, 0);         // a fade at alpha 0: nothing to draw
  std::vector<SdlRecordedCall> calls;
  renderer.Record(&calls);
  renderer.Draw(list);
  SDL_RenderFlush(s.sdl);
  std::vector<std::pair<float, bool>> copies;
  int geometry = 0;
  for (const SdlRecordedCall& c : calls) {
    if (c.kind == SdlRecordedCall::Kind::Copy) copies.emplace_back(c.dst.x, c.blend);
    if (c.kind == SdlRecordedCall::Kind::Geometry) ++geometry;
  }
  EXPECT_EQ(copies, (std::vector<std::pair<float, bool>>{{0.0f, false}, {4.0f, true}, {8.0f, true}}));
  EXPECT_EQ(geometry, 0);

  // Replayed, the calls give the picture again; and blending every copy
  // gives the very same picture.
  const std::vector<uint32_t> drawn = s.Row(2);
  ReplaySdlCalls(s.sdl, calls);
  SDL_RenderFlush(s.sdl);
  EXPECT_EQ(s.Row(2), drawn);
  for (SdlRecordedCall& c : calls) c.blend = true;
  ReplaySdlCalls(s.sdl, calls);
  SDL_RenderFlush(s.sdl);
  EXPECT_EQ(s.Row(2), drawn);
}

TEST(SdlRendererTest, QueuedTexturesGoUpAheadAStripAFrameAndDrawTheSame) {
  Surface s;
  SdlRenderer renderer(s.sdl);
  // Tall enough to take several frames' budget: 1024 x 3072 x 4 bytes.
  const int rows = static_cast<int>(3 * SdlRenderer::kUploadAheadBytes / (1024 * 4));
  auto big = std::make_shared<Texture2D>(1024, rows, std::vector<uint8_t>(size_t{1024} * rows * 4, 255));
  auto gone = std::make_shared<Texture2D>(4, 1, std::vector<uint8_t>(16, 255));
  TextureUploadQueue::Add(gone);
  TextureUploadQueue::Add(big);
  gone.reset();  // nobody holds it: never uploaded
  DrawList empty = List(nullptr);
  empty.textures.clear();
  renderer.Draw(empty);
  EXPECT_EQ(renderer.textureUploads(), 1);
  renderer.Draw(empty);
  renderer.Draw(empty);
  EXPECT_EQ(renderer.textureUploads(), 1);
  // Drawn before or after it is whole, it is the same one texture, opaque white.
  DrawList list = List(big);
  Quad(list, 0, kW, 255);
  renderer.Draw(list);
  SDL_RenderFlush(s.sdl);
  EXPECT_EQ(renderer.textureUploads(), 1);
  EXPECT_EQ(s.Pixel(3, 1), 0xffffffffu);
}

// A PNG header for a texture `width` x 1; the stand-in decoder below makes
// it the Columns texture, as the real one would from a real image.
std::vector<uint8_t> ColumnsHeader(uint32_t width) {
  std::vector<uint8_t> b{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (uint32_t v : {width, 1u}) {
    for (int shift : {24, 16, 8, 0}) b.push_back(static_cast<uint8_t>(v >> shift));
  }
  return b;
}

bool DecodeColumns(const uint8_t* data, size_t size, DecodedImage& out, std::string&) {
  int w = 0, h = 0;
  if (!TextureDecodeQueue::PngSize(data, size, w, h)) return false;
  auto t = Columns(w, 255);
  out.width = w;
  out.height = 1;
  out.rgba = t->pixels;
  return true;
}

TEST(SdlRendererTest, DeferredTexturesDecodeWhenFirstDrawnAndTheFirstWholeFrameLetsTheRestGo) {
  TextureDecodeQueue::HoldTheRest();
  Surface s;
  SdlRenderer renderer(s.sdl);
  auto deferred = TextureDecodeQueue::Defer("columns", ColumnsHeader(4), DecodeColumns);
  ASSERT_TRUE(deferred && deferred->pending);
  // A frame without textures is no first screen yet.
  DrawList empty = List(nullptr);
  empty.textures.clear();
  EXPECT_TRUE(renderer.Draw(empty));
  EXPECT_FALSE(TextureDecodeQueue::TheRestStarted());

  DrawList list = List(deferred);
  Quad(list, 0, 4, 255);
  EXPECT_TRUE(renderer.Draw(list)) << "not holding: the frame waits for its decode";
  SDL_RenderFlush(s.sdl);
  EXPECT_FALSE(deferred->pending);
  Surface eager;
  SdlRenderer reference(eager.sdl);
  DrawList same = List(Columns(4, 255));
  Quad(same, 0, 4, 255);
  reference.Draw(same);
  SDL_RenderFlush(eager.sdl);
  EXPECT_EQ(s.Row(1), eager.Row(1));
  EXPECT_TRUE(TextureDecodeQueue::TheRestStarted());
  ASSERT_EQ(renderer.ShownTextures().size(), 1u);
  EXPECT_EQ(renderer.ShownTextures()[0], deferred);
  TextureDecodeQueue::HoldTheRest();
}

TEST(SdlRendererTest, AHeldFrameDrawsNothingUntilItsTexturesAreDecodedAndUp) {
  TextureDecodeQueue::HoldTheRest();
  Surface s;
  SdlRenderer renderer(s.sdl);
  renderer.HoldIncompleteFrames(true);
  DrawList loading = List(nullptr);
  loading.textures.clear();
  loading.clearColor = Color::FromBytes(10, 20, 30);
  ASSERT_TRUE(renderer.Draw(loading));
  SDL_RenderFlush(s.sdl);
  const uint32_t loadingPixel = s.Pixel(1, 1);

  std::promise<void> gate;
  std::shared_future<void> open = gate.get_future().share();
  ImageDecoder slow = [open](const uint8_t* data, size_t size, DecodedImage& out, std::string& error) {
    open.wait();
    return DecodeColumns(data, size, out, error);
  };
  auto deferred = TextureDecodeQueue::Defer("columns", ColumnsHeader(4), slow);
  DrawList list = List(deferred);
  Quad(list, 0, 4, 255);
  EXPECT_FALSE(renderer.Draw(list)) << "its texture is still decoding";
  EXPECT_FALSE(renderer.Draw(list));
  SDL_RenderFlush(s.sdl);
  EXPECT_EQ(s.Pixel(1, 1), loadingPixel) << "a held frame leaves the last picture";
  EXPECT_FALSE(TextureDecodeQueue::TheRestStarted());

  gate.set_value();
  // The worker finishes on its own time: draw frame after frame until the frame is whole.
  bool drawn = false;
  for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
       !drawn && std::chrono::steady_clock::now() < deadline;) {
    drawn = renderer.Draw(list);
  }
  ASSERT_TRUE(drawn);
  SDL_RenderFlush(s.sdl);
  EXPECT_EQ(s.Pixel(1, 1), Columns(4, 255)->pixels[4] | (90u << 8) | (200u << 16) | (255u << 24));
  EXPECT_EQ(renderer.textureUploads(), 1);
  EXPECT_TRUE(TextureDecodeQueue::TheRestStarted());

  // A texture that cannot be made (no pixels, nothing pending) draws as nothing and holds nothing.
  auto broken = std::make_shared<Texture2D>(4, 1, std::vector<uint8_t>{});
  DrawList withBroken = List(broken);
  Quad(withBroken, 0, 4, 255);
  EXPECT_TRUE(renderer.Draw(withBroken));
  TextureDecodeQueue::HoldTheRest();
}

}  // namespace
