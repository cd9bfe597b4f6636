// The sound player: gates, the per-frame channel sweep, the clip cache and
// its keys, pause and resume, volumes, music and the address-based routines,
// against real bundles packed in the test and a fixed 1/60 s clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "helper/audio/AudioHelper.h"
#include "tests/engine/EngineTestUtil.h"
#include "tests/helper/AudioHelperTestPack.h"

namespace {

using VoGameFrameworkHelper::AudioHelper;
using Channel = AudioHelper::Channel;

// The engine is a member, so it exists before SetUp asks for the helper, and each test starts with
// new members. The pack has to be loaded before the helper is used, because the effect calls in
// these tests expect their clip at once and don't step the engine first.
class AudioHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Packing happens in the constructor of SoundPack, where a failure can only be recorded.
    // Asserting here keeps the test body from running without a bundle.
    ASSERT_TRUE(sounds.packed);
    ASSERT_TRUE(sounds.Load(engine));
    helper = AudioHelper::Instance();
    host = Gs::GameObject::Create("Host")->AddComponent<GapstrideTest::RoutineHost>();
  }
  // Counts the sources on the helper's own object. The music channel is one of them, so 1 means no
  // effect is alive.
  int Sources() const { return static_cast<int>(helper->gameObject()->GetComponents<Gs::AudioSource>().size()); }
  // Takes loop before cache, while PlayEffect takes cache before loop. The cache key is the first
  // three arguments joined with no separator and no suffix: "music", "clip" and "perfect" give
  // "musicclipperfect".
  Channel Effect(const std::string& name, bool loop = false, bool cache = true) {
    return helper->PlayEffect("music", "clip", name, ".wav", cache, loop);
  }

  GsTest::LogCapture log;  // bundle misses log errors; keep them off the console
  Gs::Engine engine;
  GapstrideTest::SoundPack sounds;
  AudioHelper* helper = nullptr;
  GapstrideTest::RoutineHost* host = nullptr;
};

TEST_F(AudioHelperTest, InitMakesTheListenerAndALoopingMusicChannel) {
  EXPECT_NE(helper->gameObject()->GetComponent<Gs::AudioListener>(), nullptr);
  Gs::AudioSource* bg = helper->bgAudio();
  ASSERT_NE(bg, nullptr);
  EXPECT_TRUE(bg->playOnAwake);
  EXPECT_TRUE(bg->loop());
  EXPECT_FLOAT_EQ(bg->volume(), 1);
  EXPECT_EQ(bg->clip(), nullptr);
  EXPECT_FLOAT_EQ(helper->BgVolume, 1);
  EXPECT_FLOAT_EQ(helper->EffectVolume, 1);
  EXPECT_TRUE(helper->effectChannels().empty());
}

// The first two rows close one switch each. The last leaves all three open, so only the empty name
// can refuse the call.
TEST_F(AudioHelperTest, AnyGateOffOrNoNameStartsNothing) {
  struct Case {
    const char* label;
    bool audio, effects, music;
    std::string name;
  };
  const Case cases[] = {
      {"master off, effects on", false, true, true, "perfect"},
      {"effects off", true, false, true, "perfect"},
      {"empty name", true, true, true, ""},
  };
  for (const Case& c : cases) {
    // All three switches are set in every pass, so no row inherits a value from the row before.
    helper->CanPlayAudio = c.audio;
    helper->CanPlayEffectAudio = c.effects;
    helper->CanPlayBgm = c.music;
    EXPECT_FALSE(Effect(c.name)) << c.label;
    EXPECT_EQ(Sources(), 1) << c.label << ": only the music channel";
    EXPECT_TRUE(helper->effectChannels().empty()) << c.label;
  }
  EXPECT_FALSE(helper->IsCached("musicclipperfect")) << "a refused call loads nothing";

  // With the master switch off the music routine ends without touching the music.
  helper->CanPlayAudio = false;
  // Both other switches are opened so that only the master switch can hold the music back.
  helper->CanPlayEffectAudio = helper->CanPlayBgm = true;
  host->StartCoroutine(helper->PlayBgm("music", "clip", "theme"));
  // Three frames are more than the routine needs when it does run: one wait after the load and one
  // before it ends.
  engine.StepFrames(3);
  EXPECT_EQ(helper->bgAudio()->clip(), nullptr);
  EXPECT_FALSE(helper->bgAudio()->isPlaying());
}

// Each call gets its own channel, so two sounds started in the same frame overlap, while the cache
// makes them share one clip object.
TEST_F(AudioHelperTest, SameClipTwiceInAFrameOverlapsAndLoadsOnceWhenCached) {
  Channel a = Effect("perfect");
  Channel b = Effect("perfect");
  ASSERT_TRUE(a && b);
  EXPECT_NE(a.Get(), b.Get());
  EXPECT_TRUE(a->isPlaying() && b->isPlaying());
  ASSERT_NE(a->clip(), nullptr);
  EXPECT_EQ(a->clip(), b->clip()) << "the second call takes the cached clip";
  EXPECT_EQ(helper->CachedClip("musicclipperfect"), a->clip());
  EXPECT_EQ(helper->effectChannels().size(), 2u);

  // Without the cache every call loads the clip anew and nothing is stored.
  Channel c = Effect("button", false, false);
  Channel d = Effect("button", false, false);
  ASSERT_TRUE(c && d && c->clip() && d->clip());
  // Different pointers show that the clip was built twice, since nothing was kept for the second
  // call to reuse.
  EXPECT_NE(c->clip(), d->clip());
  EXPECT_FALSE(helper->IsCached("musicclipbutton"));
}

// The key carries no suffix, so a request with another suffix meets the same entry as a ".wav"
// request.
TEST_F(AudioHelperTest, ClickSoundAskedAsMp3IsTheStoredClipOfThatName) {
  helper->NormalBtClickClip();
  ASSERT_EQ(helper->effectChannels().size(), 1u);
  Gs::AudioSource* click = helper->effectChannels()[0].Get();
  ASSERT_NE(click->clip(), nullptr);
  EXPECT_EQ(click->clip()->name, "button");
  EXPECT_FALSE(click->loop());
  EXPECT_NE(helper->CachedClip("musicclipbutton"), nullptr);
}

// "nope" is not in the bundle at all, while "broken" is there but its bytes are no WAV. Both must
// end the same way, as a channel with a null clip.
TEST_F(AudioHelperTest, MissingClipPlaysASilentChannelThatTheSweepRemovesAndTheMissIsCached) {
  for (const char* name : {"nope", "broken"}) {
    Channel ch = Effect(name);
    ASSERT_TRUE(ch) << name << ": a channel is made even without a clip";
    EXPECT_EQ(ch->clip(), nullptr) << name;
    EXPECT_FALSE(ch->isPlaying()) << name;
    std::string key = std::string("musicclip") + name;
    // A stored miss and a key never asked for both read as null through CachedClip. Only IsCached
    // tells them apart.
    EXPECT_TRUE(helper->IsCached(key)) << name;
    EXPECT_EQ(helper->CachedClip(key), nullptr) << name;
    engine.Step();
    // The handle doesn't keep the channel alive: it turns false once the channel is destroyed, so
    // it can be tested after the sweep.
    EXPECT_FALSE(ch) << name << ": destroyed by the next frame's sweep";
    EXPECT_TRUE(helper->effectChannels().empty()) << name;
  }
  // The cached miss keeps the key silent, even with the cache off.
  Channel again = Effect("nope", false, false);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->clip(), nullptr);
}

TEST_F(AudioHelperTest, OneShotCleansUpTheFrameAfterItEnds) {
  Channel tick = Effect("tick");  // 0.05 s: ends in the third frame of 1/60 s
  ASSERT_TRUE(tick);
  int endedIn = -1, goneIn = -1;
  // Notes the first frame in which the clip has stopped and the first in which the list is empty.
  // The limit of 10 frames ends the loop if the channel is never swept.
  for (int frame = 1; frame <= 10 && goneIn < 0; ++frame) {
    engine.Step();
    // The handle is tested before it is used, because the channel behind it may already be
    // destroyed.
    if (endedIn < 0 && (!tick || !tick->isPlaying())) endedIn = frame;
    if (helper->effectChannels().empty()) goneIn = frame;
  }
  ASSERT_GT(endedIn, 0);
  // The sweep sees the stopped channel only in the following frame, hence the gap of exactly one.
  EXPECT_EQ(goneIn, endedIn + 1);
  EXPECT_FALSE(tick);
}

TEST_F(AudioHelperTest, LoopingEffectEndsWhenItsOwnerClearsTheClip) {
  Channel loop = Effect("tick", true);
  ASSERT_TRUE(loop);
  // 20 frames are a third of a second, over six times the length of "tick", so a channel that
  // didn't loop would be long gone.
  engine.StepFrames(20);
  ASSERT_TRUE(loop) << "a looping effect lives on";
  EXPECT_TRUE(loop->isPlaying());

  // Without a clip the channel no longer counts as playing, so the next sweep takes it like a
  // finished one-shot.
  loop->SetClip(nullptr);
  loop->SetLoop(false);
  engine.Step();
  EXPECT_TRUE(helper->effectChannels().empty());
  EXPECT_FALSE(loop);
  helper->StopEffectAudio(loop);  // a destroyed channel counts as none
  helper->StopEffectAudio(Channel());
  EXPECT_TRUE(helper->effectChannels().empty());
}

TEST_F(AudioHelperTest, StopEffectAudioDropsAndDestroysOneChannel) {
  Channel a = Effect("perfect", true);
  Channel b = Effect("button", true);
  // The list shrinks within the call, before any step. The handle is checked only after a step,
  // when the destruction has taken effect.
  helper->StopEffectAudio(a);
  ASSERT_EQ(helper->effectChannels().size(), 1u);
  EXPECT_EQ(helper->effectChannels()[0].Get(), b.Get());
  engine.Step();
  EXPECT_FALSE(a);
  EXPECT_TRUE(b && b->isPlaying());
}

// Effects and music differ here because the sweep takes effect channels that aren't playing,
// paused ones included, while the music channel is not in its list.
TEST_F(AudioHelperTest, PauseAllEndsEffectsButTheMusicResumesLater) {
  host->StartCoroutine(helper->PlayBgm("music", "clip", "theme"));
  // The first frame puts the clip on the channel and the second lets the routine end.
  engine.StepFrames(2);
  ASSERT_TRUE(helper->bgAudio()->isPlaying());
  Channel theme = Effect("perfect", true);

  helper->PauseAll();
  EXPECT_FALSE(helper->bgAudio()->isPlaying());
  engine.Step();
  EXPECT_TRUE(helper->effectChannels().empty()) << "paused effects are swept";
  EXPECT_FALSE(theme);

  helper->ReusmeAll();
  EXPECT_TRUE(helper->bgAudio()->isPlaying());
  EXPECT_TRUE(helper->effectChannels().empty());

  // A pause and resume within one frame keeps the effects.
  Channel kept = Effect("perfect", true);
  // No step lies between the two calls, so the sweep never sees the channel paused.
  helper->PauseEff();
  helper->ResumeEff();
  engine.Step();
  EXPECT_TRUE(kept && kept->isPlaying());
}

TEST_F(AudioHelperTest, ApplicationPauseHoldsEffectsWithoutSweepingThem) {
  Channel ch = Effect("perfect");
  engine.audio().SetPaused(true);
  // 90 frames are 1.5 s and "perfect" lasts 1 s. Under the system-wide pause the source still
  // reports that it is playing, unlike after PauseAll, so the sweep passes it over.
  engine.StepFrames(90);  // longer than the clip
  EXPECT_TRUE(ch && ch->isPlaying());
  engine.audio().SetPaused(false);
  // Another 1.5 s covers the whole clip, however little had played before the pause, plus the
  // frame the sweep needs.
  engine.StepFrames(90);
  EXPECT_FALSE(ch);
}

TEST_F(AudioHelperTest, EffectVolumeReachesLivingAndLaterChannels) {
  Channel before = Effect("perfect", true);
  // Writing the field only affects channels made later. SetEffectVolume also passes the value on
  // to those already alive.
  helper->EffectVolume = 0.8f;
  Channel atCreation = Effect("perfect", true);
  EXPECT_FLOAT_EQ(before->volume(), 1);
  EXPECT_FLOAT_EQ(atCreation->volume(), 0.8f);

  helper->SetEffectVolume(0.5f);
  EXPECT_FLOAT_EQ(before->volume(), 0.5f);
  EXPECT_FLOAT_EQ(atCreation->volume(), 0.5f);
  EXPECT_FLOAT_EQ(Effect("button")->volume(), 0.5f);
  EXPECT_FLOAT_EQ(helper->bgAudio()->volume(), 1) << "the music keeps its own volume";

  helper->SetBgmVolume(0.25f);
  EXPECT_FLOAT_EQ(helper->BgVolume, 0.25f);
  EXPECT_FLOAT_EQ(helper->bgAudio()->volume(), 0.25f);
  EXPECT_FLOAT_EQ(before->volume(), 0.5f);
}

TEST_F(AudioHelperTest, MusicVolumeByTimeFadesAndSetBgmVolumeEndsTheFade) {
  // BgVolume takes the target at once, while the channel's own volume moves there over the given
  // time.
  helper->SetBgmVolumeByTime(0.2f, 0.5f);
  EXPECT_FLOAT_EQ(helper->BgVolume, 0.2f);
  engine.StepFrames(15);  // a quarter second: half way
  // Half way from 1 to 0.2 is 0.6. One frame changes the volume by 0.8 / 30, about 0.027, so the
  // tolerance lets the fade be one frame off.
  EXPECT_NEAR(helper->bgAudio()->volume(), 0.6f, 0.03f);
  // 35 frames in all, past the 30 that half a second takes, so the fade must rest exactly on its
  // target.
  engine.StepFrames(20);
  EXPECT_FLOAT_EQ(helper->bgAudio()->volume(), 0.2f);

  helper->SetBgmVolumeByTime(1, 1);
  engine.StepFrames(6);
  // Comes 6 frames into a fade of 60. If the fade went on, it would overwrite 0.4 and finish at 1.
  helper->SetBgmVolume(0.4f);
  engine.StepFrames(60);
  EXPECT_FLOAT_EQ(helper->bgAudio()->volume(), 0.4f);

  // A duration of zero sets the volume within the call, with no step needed.
  helper->SetBgmVolumeByTime(0.9f, 0);
  EXPECT_FLOAT_EQ(helper->bgAudio()->volume(), 0.9f);
}

TEST_F(AudioHelperTest, MusicWaitsAFrameAfterLoadingThenReplacesTheOldMusic) {
  // StartCoroutine runs the routine up to its first wait, so the checks before the step see the
  // state just after the load.
  Gs::Coroutine first = host->StartCoroutine(helper->PlayBgm("music", "clip", "theme"));
  EXPECT_EQ(helper->bgAudio()->clip(), nullptr) << "the clip goes on the channel a frame after the load";
  EXPECT_FALSE(helper->IsCached("musiccliptheme"));
  engine.Step();
  ASSERT_NE(helper->bgAudio()->clip(), nullptr);
  EXPECT_EQ(helper->bgAudio()->clip()->name, "theme");
  EXPECT_TRUE(helper->bgAudio()->isPlaying());
  EXPECT_TRUE(helper->bgAudio()->loop());
  EXPECT_TRUE(helper->IsCached("musiccliptheme"));
  EXPECT_TRUE(first.IsRunning()) << "one more frame before the routine ends";
  engine.Step();
  EXPECT_FALSE(first.IsRunning());

  // A cached clip goes on at once; one clip at a time on the channel.
  host->StartCoroutine(helper->PlayBgm("music", "clip", "perfect", ".wav", true, false));
  engine.Step();
  host->StartCoroutine(helper->PlayBgm("music", "clip", "theme", ".wav", true, false));
  EXPECT_EQ(helper->bgAudio()->clip()->name, "theme");
  EXPECT_FALSE(helper->bgAudio()->loop());

  // The music switch only stops new music.
  helper->CanPlayBgm = false;
  // "perfect" is cached by now and would go on at once, so the unchanged clip is due to the switch
  // alone.
  host->StartCoroutine(helper->PlayBgm("music", "clip", "perfect"));
  engine.StepFrames(2);
  EXPECT_EQ(helper->bgAudio()->clip()->name, "theme");
  EXPECT_TRUE(helper->bgAudio()->isPlaying());
}

TEST_F(AudioHelperTest, ClipCachedUnderAnAddressPlaysWithoutALoad) {
  auto clip = Gs::AudioClip::Create("made", 1, 8000, std::vector<int16_t>(8000, 100));
  helper->CacheAudioClip("made/by/hand", clip);
  // An empty address and a null clip are both refused, so unlike a failed bundle load they leave
  // no key behind.
  helper->CacheAudioClip("", clip);
  helper->CacheAudioClip("nothing", nullptr);
  EXPECT_FALSE(helper->IsCached(""));
  EXPECT_FALSE(helper->IsCached("nothing"));

  // The catalog has no such address, so only the cache can answer at once.
  host->StartCoroutine(helper->PlayEffectFromAddressable("made/by/hand"));
  // Checked without a step, as the cached path has nothing to wait for.
  ASSERT_EQ(helper->effectChannels().size(), 1u);
  EXPECT_EQ(helper->effectChannels()[0]->clip(), clip);

  host->StartCoroutine(helper->PlayBgmFromAddressable("made/by/hand", true, false));
  EXPECT_EQ(helper->bgAudio()->clip(), clip);
  EXPECT_FALSE(helper->bgAudio()->loop());
}

TEST_F(AudioHelperTest, AddressLoadsPlayAndCacheAndFailuresStaySilent) {
  Gs::Coroutine ok = host->StartCoroutine(helper->PlayEffectFromAddressable("sfx/boom"));
  // The load spans a number of frames that the test doesn't fix, so it steps until the routine has
  // ended.
  ASSERT_TRUE(GapstrideTest::StepUntil(engine, [&] { return !ok.IsRunning(); }));
  ASSERT_EQ(helper->effectChannels().size(), 1u);
  ASSERT_NE(helper->effectChannels()[0]->clip(), nullptr);
  EXPECT_EQ(helper->effectChannels()[0]->clip()->name, "boom");
  EXPECT_TRUE(helper->effectChannels()[0]->isPlaying()) << "the bundle's release leaves the clip playable";
  EXPECT_NE(helper->CachedClip("sfx/boom"), nullptr);

  Gs::Coroutine bad = host->StartCoroutine(helper->PlayEffectFromAddressable("sfx/none"));
  ASSERT_TRUE(GapstrideTest::StepUntil(engine, [&] { return !bad.IsRunning(); }));
  // The one channel is still "boom". A failed address makes no silent channel and stores no miss,
  // unlike a failed PlayEffect, so a later call can try again.
  EXPECT_EQ(helper->effectChannels().size(), 1u);
  EXPECT_FALSE(helper->IsCached("sfx/none"));

  helper->CanPlayBgm = false;
  Gs::Coroutine gated = host->StartCoroutine(helper->PlayBgmFromAddressable("sfx/boom"));
  EXPECT_FALSE(gated.IsRunning()) << "a closed gate ends the routine at once";
  EXPECT_EQ(helper->bgAudio()->clip(), nullptr);
}

}  // namespace
