// CutMotion: the small scene helpers the cut run and its tutorial share:
// turning a node about z by an exact amount, showing a node, playing a
// particle effect with its children, finding a named child, easing by a
// curve of the curve root, and the pieces of the hero's swing and jump that
// both show alike (the hero's rig in their templates, the swing's pivot, the
// sweep fan, a jump's landing step, the figure put back and re-initialised,
// a platform's cherry). Main thread only; every function accepts null nodes
// and then does nothing.
#pragma once
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"

class ImageRingCircle;
class MyBezier;

namespace Gs {
class BoneFollower;
class FigureGraphic;
class TemplateReferences;
class Transform;
}

namespace CutMotion {

// The node's z rotation in degrees, in [0, 360).
float ZDegrees(const Gs::Transform* t);
void SetZ(Gs::Transform* t, float degrees);
// Turns the node about z from where it is when the tween starts to `degrees`
// over `duration`, the shorter way round; a half turn always goes clockwise,
// so a swing from 60 to -120 degrees sweeps forward, never back over the
// hero's head. The tween's target is the node.
Gs::Tween RotateZTo(Gs::Transform* t, float degrees, float duration);
void SetActive(Gs::Transform* node, bool active);
// Activates the node and plays its particle system with its children's.
void PlayParticles(Gs::Transform* node);
Gs::Transform* Child(Gs::Transform* parent, const char* name);
// Eases the tween by the named curve of the curve root; keeps its ease without one.
void EaseByCurve(const Gs::Tween& tween, const char* curveName);
// The endless bob of cherries and watermelons: anchored y to 10 over 6 s by the curve "loop".
void Bob(Gs::Transform* node);
// A one-shot sound of the game's clips.
void PlaySound(const char* name, const char* suffix);
// A uniform integer in [min, max) from the engine's random, the draws the rules ask for.
int DrawInt(int min, int max);
// The body of every jump: for k = 1 .. points - 1, tweens the node to curve
// point k and turns it to rotateSpeed * stepTime * k degrees, each over
// stepTime, then waits stepTime. Yield it from the view's own routine, so it
// stops with the view; a node that is gone ends it.
Gs::Routine FollowCurve(Gs::Ref<Gs::Transform> node, const MyBezier& curve, float rotateSpeed, float stepTime,
                        int points);

// The hero's rig, at the same paths in both templates: the container
// "PlayMove/RotateCharacter" with its "JumpRotate", "Hero" and
// "RotateSetPovitHelper" (a node with a bone follower), and the hand's
// follower "PlayMove/HandFollower" with the stick "Stick1" and the fan
// "StickShadow". The hand follower is a child of the play container, so its
// anchored position is the hand point in the platforms' coordinates.
void BindHeroRig(Gs::TemplateReferences& refs, Gs::Ref<Gs::Transform>& rotateCharacter,
                 Gs::Ref<Gs::Transform>& jumpRotate, Gs::Ref<Gs::FigureGraphic>& characterFigure,
                 Gs::Ref<Gs::Transform>& rotateSetPovitHelper, Gs::Ref<Gs::BoneFollower>& povitFollower,
                 Gs::Ref<Gs::BoneFollower>& handFollower, Gs::Ref<Gs::Transform>& stick1,
                 Gs::Ref<ImageRingCircle>& stickShadow);

// The figure back in its container `holder`, upright, at `offset`.
void PutFigureUnder(Gs::Transform* figure, Gs::Transform* holder, Gs::Vector2 offset);
// The figure re-initialised, updated once with zero time, then playing `animation` looping.
void ReinitFigure(Gs::FigureGraphic* figure, const char* animation);
// The swing's pivot node gets its pivot and place from the hand's pivot
// helper, measured in the hero's container, so a tilt turns the hero about
// its hand. False when a node is missing.
bool PlaceSwingPivot(const Gs::Transform* helper, const Gs::Transform* holder, Gs::Transform* pivot);
// The sweep fan behind a swing: sized to a stick `stickLength` long, laid
// along it and drawn; HideSweepFan stops and hides it. While shown, the
// view calls FanFollowStick every frame so the fan ends where the stick is.
void ShowSweepFan(ImageRingCircle* fan, float stickLength);
void HideSweepFan(ImageRingCircle* fan);
void FanFollowStick(ImageRingCircle* fan, const Gs::Transform* stick);
// The last step of a jump: onto `aim`, turned upright, over `stepTime`.
void LandAt(Gs::Transform* holder, Gs::Vector2 aim, float stepTime);
// A platform's cherry shown whole and bobbing / hidden with its eating effect.
void ShowBobbingCherry(Gs::Transform* cherry);
void HideCherry(Gs::Transform* cherry);

}  // namespace CutMotion
