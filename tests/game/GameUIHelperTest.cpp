// The shared UI operations: templates out of the content, placing and
// destroying views, the one-shot sound, and the tween shortcuts with their
// targets (frames of 0.25 s, so OutQuad values are exact).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/template/UITemplate.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/ui/GameUIHelper.h"
#include "helper/asset/AssetManager.h"
#include "helper/audio/AudioHelper.h"
#include "mvvm/views/UIView.h"
#include "tests/engine/EngineTestUtil.h"
#include "tests/helper/AudioHelperTestPack.h"

namespace {

// Adds nothing to UIView; it gives the tests a view type of their own to attach as a component.
class PopupView : public Mvvm::UIView {};

TEST(GameUIHelperTest, TemplatesComeFreshFromTheTemplatePackage) {
  GsTest::LogCapture log;
  Gs::Engine engine;
  GapstrideTest::PackFixture pack("templates");
  // Returns the bundle's index, which the next call uses to put the template into that bundle.
  size_t b = pack.Bundle("uitemplate/uitemplate.ab");
  pack.Asset(b, "MaskView", "uitemplate", "ui/MaskView.json",
             R"({"name": "MaskView", "children": [{"name": "Mask", "sizeDelta": [1125, 2436]}]})");
  ASSERT_TRUE(pack.Pack().ok);
  bool loaded = false;
  VoGameFrameworkHelper::AssetManager::Instance()->LoadAssetBundle(
      "uitemplate", "uitemplate",
      [&](const std::string& name) { loaded = loaded || name == "uitemplate/uitemplate.ab"; });
  // The bundle arrives over several frames, and the template calls below return their result
  // directly, so they must wait until it is loaded.
  ASSERT_TRUE(GapstrideTest::StepUntil(engine, [&] { return loaded; }));

  std::shared_ptr<Gs::UITemplate> first = GameUIHelper::CreateOneUITemplate("MaskView");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->name(), "MaskView");
  Gs::GameObject* made = first->Instantiate();
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made->transform()->Find("Mask"), nullptr);
  // The first template is still held here, so its address cannot be reused and different pointers
  // really mean different objects.
  EXPECT_NE(GameUIHelper::CreateOneUITemplate("MaskView"), first) << "not cached: each call loads anew";
  EXPECT_EQ(GameUIHelper::CreateOneUITemplate("NoSuchView"), nullptr);
}

class GameUIHelperViewTest : public ::testing::Test {
 protected:
  // Quarter-second steps are exact in binary, and four of them finish a one-second tween.
  Gs::Engine engine{std::make_unique<Gs::FixedStepClock>(0.25)};
};

TEST_F(GameUIHelperViewTest, BaseConfigPlacesAHiddenDisabledViewUnderItsRoot) {
  Gs::GameObject* mainRoot = Gs::GameObject::Create("MainUIRoot");
  Gs::GameObject* popupRoot = Gs::GameObject::Create("PopupUIRoot");
  // The view starts under the wrong root, off centre, not interactable and hidden, so each check
  // after the call fails unless that setting was really changed.
  Gs::GameObject* viewGo = Gs::GameObject::Create("ShopView", mainRoot->transform());
  PopupView* view = viewGo->AddComponent<PopupView>();
  view->transform()->anchoredPosition = {300, -900};
  view->SetInteractable(false);
  view->SetVisibility(false);

  GameUIHelper::SetBaseUIConfig(view, popupRoot->transform());
  EXPECT_EQ(view->transform()->parent(), popupRoot->transform());
  EXPECT_EQ(view->transform()->anchoredPosition, (Gs::Vector2{0, 0}));
  EXPECT_TRUE(view->Interactable());
  EXPECT_TRUE(view->Visibility());
  EXPECT_TRUE(viewGo->activeInHierarchy());
  GameUIHelper::SetBaseUIConfig(nullptr, popupRoot->transform());  // nothing to place

  // The reference does not keep the view alive; it turns empty when the view is destroyed, and
  // that is how the test sees the result after one frame.
  Gs::Ref<Mvvm::UIView> ref = view;
  GameUIHelper::DestroyUIView(ref);
  engine.Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(Gs::GameObject::Find("ShopView"), nullptr);
  GameUIHelper::DestroyUIView(ref);  // already gone: nothing happens
  GameUIHelper::DestroyUIView(nullptr);
}

TEST_F(GameUIHelperViewTest, TweensMoveTheirPropertyWithTheDefaultEaseAndDieWithTheirTarget) {
  Gs::GameObject* go = Gs::GameObject::Create("Panel");
  Gs::Transform* rect = go->transform();
  rect->anchoredPosition = {0, 0};
  rect->sizeDelta = {100, 100};
  auto* image = go->AddComponent<Gs::Image>();
  // The colour channels all differ and are not 0 or 1, so a fade that touched more than alpha
  // would show.
  image->color = {0.2f, 0.4f, 0.6f, 1};
  auto* group = go->AddComponent<Gs::CanvasGroup>();

  GameUIHelper::DOAnchorPosX(rect, 100, 1);
  GameUIHelper::DOAnchorPosY(rect, -200, 1);
  GameUIHelper::DOSizeDelta(rect, {300, 500}, 1);
  GameUIHelper::DOFade(image, 0, 1);
  GameUIHelper::DOFade(group, 0.5f, 1);
  // OutQuad is 1 - (1 - t)^2, so t = 0.25 gives 1 - 0.5625 = 0.4375.
  engine.Step();  // OutQuad at a quarter: 0.4375
  EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 43.75f);
  EXPECT_FLOAT_EQ(rect->anchoredPosition.y, -87.5f) << "x and y tweens run side by side";
  // The size grows from its current value: 100 + 200 * 0.4375 = 187.5 across and 100 + 400 *
  // 0.4375 = 275 up.
  EXPECT_FLOAT_EQ(rect->sizeDelta.x, 187.5f);
  EXPECT_FLOAT_EQ(rect->sizeDelta.y, 275);
  EXPECT_FLOAT_EQ(image->color.a, 0.5625f);
  EXPECT_EQ(image->color.g, 0.4f) << "a graphic's fade keeps its colour";
  // From 1 towards 0.5: 1 - 0.5 * 0.4375.
  EXPECT_FLOAT_EQ(group->alpha, 0.78125f);

  // Killing by the rect stops the rect's tweens only.
  EXPECT_EQ(Gs::DOTween::Kill(rect), 3);
  engine.Step();
  EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 43.75f);
  // Half time gives OutQuad 0.75, leaving an alpha of 0.25, while the killed x tween stays where
  // the first frame left it.
  EXPECT_FLOAT_EQ(image->color.a, 0.25f);
  engine.StepFrames(2);
  EXPECT_FLOAT_EQ(image->color.a, 0);
  EXPECT_FLOAT_EQ(group->alpha, 0.5f);

  // Both axes at once, with snapping to whole units.
  GameUIHelper::DOAnchorPos(rect, {10, 11}, 1, true);
  engine.Step();  // 0.4375 of the way from (43.75, -87.5): (28.98, -44.41) -> whole units
  EXPECT_EQ(rect->anchoredPosition, (Gs::Vector2{29, -44}));
  engine.StepFrames(3);
  EXPECT_EQ(rect->anchoredPosition, (Gs::Vector2{10, 11}));
}

TEST(GameUIHelperSoundTest, OneShotPlaysACachedNonLoopingClipOfTheClipPackage) {
  GsTest::LogCapture log;
  Gs::Engine engine;
  GapstrideTest::SoundPack sounds;
  ASSERT_TRUE(sounds.packed);
  // The clips must be loaded before the call, since the test looks for the playing channel right
  // after it without stepping a frame.
  ASSERT_TRUE(sounds.Load(engine));
  GameUIHelper::PlayOneTimeEffectCilp("perfect", ".mp3");
  auto* helper = VoGameFrameworkHelper::AudioHelper::Instance();
  ASSERT_EQ(helper->effectChannels().size(), 1u);
  Gs::AudioSource* ch = helper->effectChannels()[0].Get();
  ASSERT_NE(ch->clip(), nullptr);
  EXPECT_EQ(ch->clip()->name, "perfect");
  EXPECT_FALSE(ch->loop());
  EXPECT_TRUE(ch->isPlaying());
  // The cache key is the package's part and the clip name run together, "musicclip" + "perfect".
  // The channel plays the cached clip itself, not a copy.
  EXPECT_EQ(helper->CachedClip("musicclipperfect"), ch->clip());
}

}  // namespace
