// RunViewParts: the pieces of a run's screen that the classic run (PlayView)
// and the cut-mode run (CutModePlayView) show the same way, in one place so
// that both stay alike:
//   - the parts both templates hold at the same paths: the foreground
//     strips, the play container and its three platforms, the score and
//     cherry panels with their texts, the tips text and the perfect badge;
//   - the score: a PlayViewModel whose score is bound one way to the score
//     text, and the text's pulse when it changes;
//   - the cherry counter and its badge's pulse for a reward;
//   - the "perfect" badge that pops up and shrinks away;
//   - the three foreground strips: their art for the background theme, their
//     reset, and the drift of one step with a strip wrapped ahead every 40;
//   - the screen adaptation of the panels on a screen shorter than the
//     reference canvas;
//   - the 8-frame camera shake after a fall, and the fail screen it opens.
// The two views keep their own state (the fields their rules name) and call
// these with it; what differs between the modes (durations, which strip
// tween, the log line's owner) comes in as arguments.
//
// Main thread only. Nothing here owns a node: every pointer may be null and
// is then skipped, as the views skip a template part that is missing.
#pragma once
#include <array>
#include <functional>
#include <memory>

#include "engine/core/Object.h"

namespace Gs {
class Camera;
class Graphic;
class Image;
class SpriteAtlas;
class TemplateReferences;
class Text;
class Transform;
}  // namespace Gs

namespace Mvvm {
class UIView;
}

class PlayViewModel;

namespace RunViewParts {

using FgStrips = std::array<Gs::Ref<Gs::Image>, 3>;

// Spacing of the foreground strips, and the drift steps between two wraps.
constexpr int kFgStripSpacing = 1900;
constexpr int kFgStepsPerWrap = 40;

// "FgImg1" to "FgImg3", "PlayMove" and "PlayMove/Platform1" to "Platform3".
void BindStageParts(Gs::TemplateReferences& refs, Gs::Ref<Gs::Image>& fgImg1, Gs::Ref<Gs::Image>& fgImg2,
                    Gs::Ref<Gs::Image>& fgImg3, Gs::Ref<Gs::Transform>& playMove, Gs::Ref<Gs::Transform>& platform1,
                    Gs::Ref<Gs::Transform>& platform2, Gs::Ref<Gs::Transform>& platform3);
// "SucCountBg" with its "CompleteCountText", "CherryCountBg" with its
// "CherryCountText", "TipsText" and "PerfectText".
void BindPanels(Gs::TemplateReferences& refs, Gs::Ref<Gs::Transform>& sucCountBg, Gs::Ref<Gs::Text>& completeCountText,
                Gs::Ref<Gs::Transform>& cherryCountBg, Gs::Ref<Gs::Text>& cherryCountText, Gs::Ref<Gs::Text>& tipsText,
                Gs::Ref<Gs::Graphic>& perfectText);

// A fresh score model (0, no pending cherry) as `view`'s data context, its
// score shown one way in `scoreText`; `onScoreChange` runs on every change.
std::shared_ptr<PlayViewModel> BindScore(Mvvm::UIView& view, Gs::Ref<Gs::Text> scoreText,
                                         std::function<void()> onScoreChange);
// The score text swells to 1.3 over 0.3 s by the curve "loop".
void PulseScoreText(Gs::Text* scoreText);

// The counter shows `cherryCount`; a gain of two or more (a reward) also
// swells the counter's badge.
void ShowCherryCount(Gs::Text* counter, int cherryCount, int addCount);
// The counter's badge (the text's parent) swells to 1.2 over 0.5 s by the curve "loop".
void PulseCherryBadge(Gs::Text* counter);

// The badge pops in from 0.6 to 1 over 0.2 s; 0.6 s later it shrinks to 0
// over 0.3 s and hides. `onShrink` runs as it starts to shrink. The delay's
// sequence has `owner` as its target, so killing the owner's tweens stops it.
void ShowPerfectBadge(Gs::Graphic* badge, const Gs::Object* owner, std::function<void()> onShrink = {});

// The theme's foreground art "Fg_<bgIndex>" on all three strips at native
// size, the first strip one width left of the middle one and the third one
// width right. Without the atlas or that sprite the strips keep their art.
void RefreshFgStrips(const FgStrips& strips, const Gs::SpriteAtlas* atlas, int bgIndex);
// The strips at -1900, 0 and 1900; the drift starts over.
void ResetFgStrips(const FgStrips& strips, int& nowMoveCount, int& nowNeedMoveToForwardFgIndex);
// One step of the drift: after 40 steps the strip next in turn moves 1900
// past the one before it in the ring (the last), then every strip slides
// `stepDistance` to the left over `duration`.
void StepFgStrips(const FgStrips& strips, int& nowMoveCount, int& nowNeedMoveToForwardFgIndex, int stepDistance,
                  float duration);

// With r the screen's height over the reference height: the cherry
// counter's y always scales by r; on a shorter screen (r < 1) so do the score
// panel's, the tips text's and the perfect badge's.
void ScalePanels(float r, Gs::Transform* cherryCountBg, Gs::Transform* sucCountBg, Gs::Transform* tips,
                 Gs::Transform* perfect);

// One frame of the camera shake: while fewer than `shakeAimCount` frames
// are done, the viewport moves by up to `shakeDelta` of the screen either
// way (two fresh engine random values) and the count grows; on the frame
// after, the viewport is whole again, the count is 0 and it returns true:
// the shake is over.
bool ShakeCameraStep(Gs::Camera* camera, int& nowShakeCount, int shakeAimCount, float shakeDelta);

// The fail screen over everything, told the run's score and its mode (true
// for a classic run). `owner` names the view in the error when the template
// has no fail screen on it.
void OpenFailScreen(int score, bool isStick, const char* owner);

}  // namespace RunViewParts
