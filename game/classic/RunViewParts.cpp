/*
 * Binds a run screen's template parts, wires its score model to the score text, and plays the
 * run's small effects through tweens or one call per frame. Nearly everything it works on comes in
 * as an argument: the caller keeps the strip references, the two drift counters and the shake
 * counter, and the functions change them in place. ResetFgStrips sets the strip layout that
 * StepFgStrips then moves on, so a run resets before it steps. Work that finishes later holds a
 * Gs::Ref and looks the object up again when it runs.
 */
#include "game/classic/RunViewParts.h"

#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/template/TemplateView.h"
#include "engine/template/UITemplate.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/classic/FailView.h"
#include "game/classic/PlayViewModel.h"
#include "game/core/GameGlobalModel.h"
#include "game/ui/CurveManager.h"
#include "game/ui/Extension.h"
#include "game/ui/GameUIHelper.h"
#include "mvvm/views/UIView.h"

namespace RunViewParts {

namespace {

// Without the curve "loop" the scale tween still runs, with the easing it was created with.
void SwellByLoop(Gs::Transform* t, float scale, float duration) {
  if (!t) return;
  Gs::Tween swell = Gs::DOScale(t, scale, duration);
  if (CurveMono* curve = CurveManager::GetInstance()->GetCurve("loop")) swell->SetEase(curve->curve);
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Template parts
// ---------------------------------------------------------------------------

void BindStageParts(Gs::TemplateReferences& refs, Gs::Ref<Gs::Image>& fgImg1, Gs::Ref<Gs::Image>& fgImg2,
                    Gs::Ref<Gs::Image>& fgImg3, Gs::Ref<Gs::Transform>& playMove, Gs::Ref<Gs::Transform>& platform1,
                    Gs::Ref<Gs::Transform>& platform2, Gs::Ref<Gs::Transform>& platform3) {
  // Each string is a node's path in the template, with a slash before a child's name. Renaming or
  // moving a node in the template needs the same change here.
  refs.Bind("FgImg1", fgImg1);
  refs.Bind("FgImg2", fgImg2);
  refs.Bind("FgImg3", fgImg3);
  refs.Bind("PlayMove", playMove);
  refs.Bind("PlayMove/Platform1", platform1);
  refs.Bind("PlayMove/Platform2", platform2);
  refs.Bind("PlayMove/Platform3", platform3);
}

void BindPanels(Gs::TemplateReferences& refs, Gs::Ref<Gs::Transform>& sucCountBg, Gs::Ref<Gs::Text>& completeCountText,
                Gs::Ref<Gs::Transform>& cherryCountBg, Gs::Ref<Gs::Text>& cherryCountText, Gs::Ref<Gs::Text>& tipsText,
                Gs::Ref<Gs::Graphic>& perfectText) {
  refs.Bind("SucCountBg", sucCountBg);
  refs.Bind("SucCountBg/CompleteCountText", completeCountText);
  refs.Bind("CherryCountBg", cherryCountBg);
  refs.Bind("CherryCountBg/CherryCountText", cherryCountText);
  refs.Bind("TipsText", tipsText);
  refs.Bind("PerfectText", perfectText);
}

// ---------------------------------------------------------------------------
// [SECTION] Score, cherries, perfect
// ---------------------------------------------------------------------------

std::shared_ptr<PlayViewModel> BindScore(Mvvm::UIView& view, Gs::Ref<Gs::Text> scoreText,
                                         std::function<void()> onScoreChange) {
  auto model = std::make_shared<PlayViewModel>();
  model->InitPlayViewModel();
  auto set = view.CreateBindingSet<PlayViewModel>(model);
  // The setter captures the reference and not a raw pointer, so each update looks the text up
  // again and skips one that is gone. Updates come from the property announcement:
  // SetNowCompleteLevel reaches the text, while ResetCompleteLevel changes the score and leaves
  // the text as it was.
  set.Bind<std::string>(std::function<void(const std::string&)>([scoreText](const std::string& value) {
       if (Gs::Text* t = scoreText.Get()) t->text = value;
     }))
      .To(PlayViewModel::kNowCompleteLevel,
          [](const PlayViewModel& vm) { return Extension::ExtIntToString(vm.NowCompleteLevel()); })
      .OneWay();
  set.Build();
  // The model now owns the callback and keeps it as long as it lives, so whatever the callback
  // captures must stay valid that long.
  model->SetOnScoreChange(std::move(onScoreChange));
  return model;
}

void PulseScoreText(Gs::Text* scoreText) {
  if (scoreText) SwellByLoop(scoreText->transform(), 1.3f, 0.3f);
}

// The text is set to the total as given; addCount is not added to it and only decides on the
// pulse.
void ShowCherryCount(Gs::Text* counter, int cherryCount, int addCount) {
  if (!counter) return;
  counter->text = Extension::ExtIntToString(cherryCount);
  // One cherry picked up just counts; a reward is worth a look.
  if (addCount >= 2) PulseCherryBadge(counter);
}

void PulseCherryBadge(Gs::Text* counter) {
  if (counter) SwellByLoop(counter->transform()->parent(), 1.2f, 0.5f);
}

void ShowPerfectBadge(Gs::Graphic* badge, const Gs::Object* owner, std::function<void()> onShrink) {
  Gs::Ref<Gs::Graphic> ref = badge;
  if (badge) {
    // Set before the object is activated, so the badge shows up at 0.6 and not at the 0 that an
    // earlier shrink left behind.
    badge->transform()->localScale = {0.6f, 0.6f, 0.6f};
    Gs::DOScale(badge->transform(), 1, 0.2f);
    badge->gameObject()->SetActive(true);
  }
  // Built even without a badge, so onShrink still runs after the delay and callers can rely on it
  // for their next step.
  Gs::Sequence later = Gs::DOTween::Sequence();
  later.SetTarget(owner);
  // The interval counts from this call and not from the end of the pop-in: the badge reaches full
  // size at 0.2 s, starts to shrink at 0.6 s and is hidden at 0.9 s.
  later.AppendInterval(0.6f).AppendCallback([ref, onShrink = std::move(onShrink)] {
    if (onShrink) onShrink();
    Gs::Graphic* b = ref.Get();
    if (!b) return;
    // The shrink outlives this callback by 0.3 s, so the object gets its own reference, checked
    // again before it is hidden.
    Gs::Ref<Gs::GameObject> go = b->gameObject();
    Gs::DOScale(b->transform(), 0, 0.3f)->OnComplete([go] {
      if (Gs::GameObject* g = go.Get()) g->SetActive(false);
    });
  });
}

// ---------------------------------------------------------------------------
// [SECTION] Foreground strips
// ---------------------------------------------------------------------------

void RefreshFgStrips(const FgStrips& strips, const Gs::SpriteAtlas* atlas, int bgIndex) {
  if (!atlas) return;
  std::shared_ptr<Gs::Sprite> sprite = atlas->GetSprite("Fg_" + std::to_string(bgIndex));
  // A theme without a foreground keeps the one on show.
  if (!sprite) return;
  for (const auto& fg : strips) {
    if (Gs::Image* image = fg.Get()) {
      image->sprite = sprite;
      image->SetNativeSize();
    }
  }
  Gs::Image* first = strips[0].Get();
  // Must be read after SetNativeSize above, so that it is the new sprite's width. The middle strip
  // is not moved: -w and w are absolute positions and line up with it while it stands at 0, as
  // ResetFgStrips leaves it.
  const float w = first ? first->transform()->sizeDelta.x : 0;
  if (first) first->transform()->anchoredPosition = {-w, 0};
  if (Gs::Image* third = strips[2].Get()) third->transform()->anchoredPosition = {w, 0};
}

void ResetFgStrips(const FgStrips& strips, int& nowMoveCount, int& nowNeedMoveToForwardFgIndex) {
  const float d = static_cast<float>(kFgStripSpacing);
  const float positions[3] = {-d, 0, d};
  for (size_t i = 0; i < strips.size(); ++i) {
    if (Gs::Image* image = strips[i].Get()) image->transform()->anchoredPosition = {positions[i], 0};
  }
  nowMoveCount = 0;
  // Strip 0 stands leftmost after the reset, so it is the first to wrap.
  nowNeedMoveToForwardFgIndex = 0;
}

void StepFgStrips(const FgStrips& strips, int& nowMoveCount, int& nowNeedMoveToForwardFgIndex, int stepDistance,
                  float duration) {
  // The counter is tested before the slide, so the 41st call after a reset does the first wrap.
  // With a stepDistance of 40 the strips then stand at -3500, -1600 and 300; strip 0 jumps to 300
  // + 1900 = 2200 and slides on with the others.
  if (nowMoveCount >= kFgStepsPerWrap) {
    nowMoveCount = 0;
    const int i = nowNeedMoveToForwardFgIndex;
    Gs::Image* wrapped = strips[static_cast<size_t>(i)].Get();
    // (i + 2) % 3 is the strip before i in the ring, the rightmost one at this moment: 2 for strip
    // 0, 0 for strip 1, 1 for strip 2.
    Gs::Image* last = strips[static_cast<size_t>((i + 2) % 3)].Get();
    if (wrapped && last) {
      wrapped->transform()->anchoredPosition = {last->transform()->anchoredPosition.x + kFgStripSpacing, 0};
    }
    nowNeedMoveToForwardFgIndex = (i + 1) % 3;
  }
  for (const auto& fg : strips) {
    if (Gs::Image* image = fg.Get()) {
      Gs::Transform* t = image->transform();
      // The target is measured from where the strip stands now, so a step covers its full distance
      // only when the slide before it has ended.
      GameUIHelper::DOAnchorPosX(t, t->anchoredPosition.x - static_cast<float>(stepDistance), duration);
    }
  }
  ++nowMoveCount;
}

// ---------------------------------------------------------------------------
// [SECTION] Screen, shake, fail screen
// ---------------------------------------------------------------------------

void ScalePanels(float r, Gs::Transform* cherryCountBg, Gs::Transform* sucCountBg, Gs::Transform* tips,
                 Gs::Transform* perfect) {
  auto scaleY = [r](Gs::Transform* t) {
    // Scales the current value in place, so a second call compounds: a y of 100 with r = 0.9
    // becomes 90, then 81. Call it once for each fresh layout.
    if (t) t->anchoredPosition.y *= r;
  };
  scaleY(cherryCountBg);
  if (r < 1) {
    scaleY(sucCountBg);
    scaleY(tips);
    scaleY(perfect);
  }
}

bool ShakeCameraStep(Gs::Camera* camera, int& nowShakeCount, int shakeAimCount, float shakeDelta) {
  if (nowShakeCount < shakeAimCount) {
    // Both values are drawn even without a camera, so the shared random stream moves on by the
    // same amount either way.
    const float a = Gs::Random::value();
    const float b = Gs::Random::value();
    // 2 * a - 1 turns a value from 0 to 1 into one from -1 to 1: with a = 0.75 and a shakeDelta of
    // 0.02 the offset is 0.01.
    if (camera) camera->rect = {shakeDelta * (2 * a - 1), shakeDelta * (2 * b - 1), 1, 1};
    ++nowShakeCount;
    return false;
  }
  if (camera) camera->rect = {0, 0, 1, 1};
  // Back to 0 so that the next shake runs its full length. With an aim of 8, eight calls return
  // false and the ninth ends up here.
  nowShakeCount = 0;
  return true;
}

void OpenFailScreen(int score, bool isStick, const char* owner) {
  Gs::Transform* popupRoot = GameGlobalModel::Instance()->GetPopupUIRoot();
  auto failTemplate = GameUIHelper::CreateOneUITemplate("FailView");
  if (!failTemplate) return;
  Gs::GameObject* go = failTemplate->Instantiate(popupRoot);
  if (!go) return;
  FailView* view = go->GetComponent<FailView>();
  if (!view) {
    // Only this case is logged here; a missing template or a failed instantiation returns without
    // a message from this function.
    Gs::Debug::LogError(std::string(owner) + ": the template \"FailView\" has no FailView");
    return;
  }
  GameUIHelper::SetBaseUIConfig(view, popupRoot);
  view->InitScore(score, isStick);
}

}  // namespace RunViewParts
