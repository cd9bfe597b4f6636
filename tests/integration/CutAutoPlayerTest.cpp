// The cut-mode bot with a person's timing on the real game: with no aimed
// misses at all, its own errors (a lift early or late, a length misjudged)
// end its runs, and what it scores across seeds is what a good player
// scores, neither nothing nor without end.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "CutFixture.h"
#include "engine/core/GameObject.h"
#include "game/bot/CutAutoPlayer.h"
#include "game/classic/FailView.h"

namespace GsTest {
namespace {

class CutAutoPlayerTest : public CutFixture {
 protected:
  void TearDown() override {
    if (handler) FailView::RemoveRunEndedHandler(handler);
    CutFixture::TearDown();
  }
  int handler = 0;
};

TEST_F(CutAutoPlayerTest, APersonsRunsEndByItsOwnErrorsWithPlausibleScores) {
  StartWithGuideDone();
  std::vector<int> scores;
  handler = FailView::AddRunEndedHandler([&](bool isStick, int score, int) {
    if (!isStick) scores.push_back(score);
  });
  constexpr int kRunsPerSeed = 2;
  // A run of a good player lasts minutes, not an hour.
  constexpr int kFramesPerSeed = 60 * 60 * 30;
  for (uint64_t seed : {1u, 2u, 3u}) {
    CutAutoPlayerOptions options;
    options.takeVideo = false;
    options.seed = seed;
    Gs::GameObject* go = Gs::GameObject::Create("CutBot");
    auto* bot = go->AddComponent<CutAutoPlayer>(options);
    ASSERT_EQ(bot->missProbability(), 0);
    const size_t want = scores.size() + kRunsPerSeed;
    ASSERT_TRUE(StepUntil([&] { return scores.size() >= want; }, kFramesPerSeed))
        << "seed " << seed << ": " << scores.size() << " runs ended";
    EXPECT_EQ(bot->stats().aimedMisses, 0);
    Gs::Object::Destroy(go);
    Step();
  }
  ASSERT_EQ(scores.size(), 3u * kRunsPerSeed);
  const double mean = std::accumulate(scores.begin(), scores.end(), 0.0) / static_cast<double>(scores.size());
  EXPECT_GE(mean, 8) << "it clears stages";
  EXPECT_LE(mean, 200);
  EXPECT_LE(*std::max_element(scores.begin(), scores.end()), 600);
  // Every run ends on a second failed swing in a row, after one hop. The
  // frame-exact bot fails only where no length clears a stage, so it hops
  // once per run; a person also fails where one does, and swings again.
  ASSERT_NE(Cut(), nullptr);
  EXPECT_GT(Cut()->Probe().hops, static_cast<int>(scores.size())) << "a person recovers from some failed swings";
}

}  // namespace
}  // namespace GsTest
