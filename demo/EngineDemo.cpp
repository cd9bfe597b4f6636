// The headless engine demo: builds a small scene on a fixed 1/60 s clock,
// runs tweens, a sequence and routines for three seconds of game time and
// prints what happened, frame by frame where something did.
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Canvas.h"

namespace {

void Say(const std::string& what) {
  std::printf("[frame %3d  t=%.3f] %s\n", Gs::Time::frameCount(), Gs::Time::time(), what.c_str());
}

// A hero that walks a platform, then waits and kicks: a routine per step.
struct Hero : Gs::Component {
  void Start() override { StartCoroutine(Story()); }
  Gs::Routine Story() {
    Say("hero: starts walking");
    auto arrived = std::make_shared<bool>(false);
    Gs::DOAnchorPosX(transform(), 400, 1.0f)->SetEase(Gs::Ease::Linear)->OnComplete([arrived] { *arrived = true; });
    while (!*arrived) co_yield nullptr;
    Say("hero: arrived at x=" + std::to_string(transform()->anchoredPosition.x));
    co_yield Gs::WaitForSeconds{0.5f};
    Say("hero: kicks the stick");
    co_yield Kick();
    Say("hero: done");
  }
  Gs::Routine Kick() {
    Gs::Transform* stick = transform()->parent()->Find("Stick");
    Gs::DOLocalRotate(stick, {0, 0, -90}, 0.3f)->OnComplete([] { Say("stick: lies flat as a bridge"); });
    co_yield Gs::WaitForSeconds{0.3f};
  }
};

}  // namespace

int main() {
  Gs::Engine engine;
  engine.SetTargetFrameRate(60);
  Gs::Canvas* canvas = Gs::GameObject::Create("MainCanvas")->AddComponent<Gs::Canvas>();
  Gs::GameObject* layer = Gs::GameObject::Create("PlayLayer", canvas->transform());
  Gs::GameObject* stick = Gs::GameObject::Create("Stick", layer->transform());
  stick->transform()->pivot = {0.5f, 0};
  stick->transform()->sizeDelta = {10, 300};
  Gs::GameObject* hero = Gs::GameObject::Create("Hero", layer->transform());
  hero->AddComponent<Hero>();

  Gs::Sequence seq = Gs::DOTween::Sequence();
  seq->AppendInterval(0.25f)
      ->AppendCallback([] { Say("sequence: interval over, score pops"); })
      ->Append(Gs::DOScale(layer->transform(), 1.2f, 0.2f))
      ->Append(Gs::DOScale(layer->transform(), 1.0f, 0.2f))
      ->OnComplete([] { Say("sequence: complete"); });

  for (int i = 0; i < 180; ++i) engine.Step();
  Gs::Vector3 e = stick->transform()->localEulerAngles();
  std::printf("after %d frames: hero x=%.1f, stick z=%.1f, layer scale=%.2f, tweens left=%zu, routines left=%zu\n",
              Gs::Time::frameCount() + 1, hero->transform()->anchoredPosition.x, e.z,
              layer->transform()->localScale.x, engine.tweens().activeCount(), engine.routines().runningCount());
}
