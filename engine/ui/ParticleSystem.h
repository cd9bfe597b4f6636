// ParticleSystem: bursts and streams of sprites drawn in the UI tree. Each
// particle starts at the system's pivot with a random speed in a random
// direction within the emission cone, falls with `gravity` (canvas units
// per second squared, downwards), may spin and shrink, and fades out over
// its life when fadeOut is on. Positions are in the system's own space.
//
// Random values come from the engine's random source, so a seeded run
// repeats exactly. Play and Stop act on child systems too unless told not
// to; Stop ends emission and lets live particles finish (or clears them).
// Main thread only.
#pragma once
#include <memory>
#include <vector>

#include "engine/ui/Graphic.h"

namespace Gs {

class Sprite;

class ParticleSystem : public Graphic {
 public:
  struct Burst {
    float time = 0;  // seconds into each cycle
    int count = 10;
  };

  std::shared_ptr<Sprite> sprite;  // none: flat squares
  float duration = 1;
  bool looping = false;
  bool playOnAwake = true;
  bool useUnscaledTime = false;
  float startLifetimeMin = 1, startLifetimeMax = 1;
  float startSpeedMin = 200, startSpeedMax = 200;
  float startSizeMin = 20, startSizeMax = 20;
  float startRotationMin = 0, startRotationMax = 0;    // degrees
  float angularVelocityMin = 0, angularVelocityMax = 0;  // degrees per second
  Color startColor = Color::white();
  float gravity = 0;
  float emitAngle = 90;   // direction of the cone's middle, degrees (90 = up)
  float emitSpread = 360; // the cone's full width, degrees
  float rateOverTime = 0; // particles per second while emitting
  std::vector<Burst> bursts;
  bool fadeOut = true;
  float endSizeFactor = 1;  // size at the end of life, as a fraction of the start size
  int maxParticles = 1000;

  ParticleSystem();

  void Play(bool withChildren = true);
  void Stop(bool withChildren = true, bool clear = false);
  void Clear(bool withChildren = true);
  // Emits `count` particles at once, playing or not.
  void Emit(int count);
  // Advances the system by `seconds` (the engine calls this every frame).
  void Simulate(float seconds);

  bool isPlaying() const { return playing; }
  bool isEmitting() const { return emitting; }
  int particleCount() const { return static_cast<int>(particles.size()); }
  // Playing, or with particles still alive (children included).
  bool IsAlive(bool withChildren = true) const;

  void PopulateMesh(UIMesh& mesh) override;
  std::shared_ptr<Texture2D> mainTexture() const override;

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  struct Particle {
    Vector2 position;
    Vector2 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 1;
    float rotation = 0;
    float angularVelocity = 0;
  };
  std::vector<ParticleSystem*> Family(bool withChildren) const;
  void SpawnOne();

  std::vector<Particle> particles;
  bool playing = false;
  bool emitting = false;
  bool autoPlayed = false;
  float cycleTime = 0;
  float emitCarry = 0;
  size_t nextBurst = 0;
};

}  // namespace Gs
