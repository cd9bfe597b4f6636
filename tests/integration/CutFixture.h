// A cut-mode game for tests: the whole game of GameFixture, entered through
// the home screen's cut-mode button, with a finger that swings the stick at an
// exact length and the measures a test needs (a melon's reach, the
// platform's, the shortest clearing stick).
#pragma once
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GameFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/SaveDataDef.h"
#include "game/cut/CutModePlayView.h"
#include "game/cut/SlashGuideView.h"
#include "sdk/native/MySDK.h"

namespace GsTest {

using CutState = CutModePlayView::PlayViewCharacterState;

class RecordingNativeSide : public INativeSide {
 public:
  void CallStatic(const std::string& method, const std::vector<std::string>& args) override {
    calls.push_back({method, args});
  }
  std::vector<std::pair<std::string, std::vector<std::string>>> calls;
};

class CutFixture : public GameFixture {
 protected:
  static CutModePlayView* Cut() { return Gs::Object::FindObjectOfType<CutModePlayView>(); }
  static SlashGuideView* Guide() { return Gs::Object::FindObjectOfType<SlashGuideView>(); }
  CutModePlayView::RunProbe CutProbe() const { return Cut()->Probe(); }

  // A store in which the cut tutorial was already closed.
  void StartWithGuideDone() {
    StartGame([] { Gs::PlayerPrefs::SetInt(SaveDataDef::AlreadyShowCutGuide, 1); });
  }

  // From the home screen into the cut mode.
  void OpenCutMode() {
    Gs::GameObject* slash = Gs::GameObject::Find("HomeView/SlashBtn");
    ASSERT_NE(slash, nullptr);
    TapObject(slash);
    ASSERT_TRUE(StepUntil([&] { return Cut() != nullptr; }, 120)) << "no cut-mode view";
  }

  void WaitForGrow(int frames = 600) {
    ASSERT_TRUE(StepUntil([&] { return Cut() && CutProbe().state == CutState::Grow; }, frames)) << "never in Grow";
  }

  Gs::Transform* Stick() const { return Cut()->transform()->Find("PlayMove/HandFollower/Stick1"); }

  // The finger lifts with the stick exactly `length` long. The release is
  // dispatched before the frame's growth, so the swing judges this length.
  // The length is asked for after the press's frame, since the hand moves
  // with the hero's idle animation from frame to frame.
  void SwingWith(const std::function<float()>& length) {
    ASSERT_EQ(CutProbe().state, CutState::Grow);
    const Gs::Vector2 at = PlayArea();
    Press(at);
    Stick()->sizeDelta.y = length();
    const int swings = CutProbe().swings;
    Release(at);
    ASSERT_EQ(CutProbe().swings, swings + 1);
  }

  // Swings and waits until the hero can swing again (or falls).
  void SwingAndSettle(const std::function<float()>& length) {
    SwingWith(length);
    ASSERT_TRUE(StepUntil([&] {
      const CutState s = CutProbe().state;
      return s == CutState::Grow || s == CutState::Fall;
    }, 600));
  }

  // The stick length that just reaches melon `slot`.
  float ReachOf(int slot) const {
    const auto p = CutProbe();
    const auto& m = p.melons[static_cast<size_t>(slot)];
    const Gs::Vector2 d = m.centre - p.hand;
    return std::sqrt(d.x * d.x + d.y * d.y) - m.radius;
  }
  float PlatformReach() const {
    const auto p = CutProbe();
    return CutRules::PlatformReach(p.nextPlatformX, p.nextPlatformHeight, p.hand);
  }
  // The shortest stick that cuts every melon left, or -1 when it would strike first.
  float ClearingLength() const {
    const auto p = CutProbe();
    float need = p.minStickLength;
    for (int i = 0; i < CutRules::kSlotCount; ++i) {
      if (p.melons[static_cast<size_t>(i)].occupied) need = std::max(need, ReachOf(i));
    }
    return need <= PlatformReach() ? need : -1;
  }
  int Occupied() const {
    const auto p = CutProbe();
    return static_cast<int>(std::count_if(p.melons.begin(), p.melons.end(), [](const auto& m) { return m.occupied; }));
  }
};

}  // namespace GsTest
