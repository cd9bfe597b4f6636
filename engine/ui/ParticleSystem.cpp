/*
 * Emits, moves and draws particles as textured quads in the graphic's local space. Update picks
 * the scaled or unscaled frame time and passes it to Simulate, which ages the live particles
 * before adding new ones; PopulateMesh then turns the survivors into quads. The playing flag says
 * the effect is not finished, while emitting says new particles may still appear, so a one-shot
 * effect can be playing after emission ends. Play, Stop, Clear and IsAlive can act on child
 * systems too.
 */
#include "engine/ui/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/random/Random.h"
#include "engine/render/Texture.h"

namespace Gs {

// Graphics catch the pointer by default; particles should not block what lies beneath them.
ParticleSystem::ParticleSystem() { raycastTarget = false; }

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) const {
  if (!withChildren) return {const_cast<ParticleSystem*>(this)};
  return gameObject()->GetComponentsInChildren<ParticleSystem>(true);
}

void ParticleSystem::Play(bool withChildren) {
  for (ParticleSystem* ps : Family(withChildren)) {
    // A system that is already playing and emitting keeps its place in the cycle, so repeated
    // calls do not replay its bursts.
    if (!ps->playing || !ps->emitting) {
      ps->cycleTime = 0;
      ps->emitCarry = 0;
      ps->nextBurst = 0;
    }
    ps->playing = true;
    ps->emitting = true;
    ps->autoPlayed = true;
  }
}

// Without clear, live particles keep moving and fading in Simulate until their lifetimes end.
void ParticleSystem::Stop(bool withChildren, bool clear) {
  for (ParticleSystem* ps : Family(withChildren)) {
    ps->playing = false;
    ps->emitting = false;
    if (clear) ps->particles.clear();
  }
}

void ParticleSystem::Clear(bool withChildren) {
  for (ParticleSystem* ps : Family(withChildren)) ps->particles.clear();
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  for (ParticleSystem* ps : Family(withChildren)) {
    if (ps->playing || !ps->particles.empty()) return true;
  }
  return false;
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) SpawnOne();
}

void ParticleSystem::SpawnOne() {
  // At the limit a new particle is dropped rather than replacing an old one; Emit simply loses the
  // excess.
  if (static_cast<int>(particles.size()) >= maxParticles) return;
  Particle p;
  float angle = (emitAngle + Random::Range(-0.5f, 0.5f) * emitSpread) * Mathf::Deg2Rad;
  float speed = Random::Range(startSpeedMin, startSpeedMax);
  p.velocity = Vector2{std::cos(angle), std::sin(angle)} * speed;
  // The minimum keeps the age / lifetime division in PopulateMesh away from zero.
  p.lifetime = std::max(0.001f, Random::Range(startLifetimeMin, startLifetimeMax));
  p.size = Random::Range(startSizeMin, startSizeMax);
  p.rotation = Random::Range(startRotationMin, startRotationMax);
  p.angularVelocity = Random::Range(angularVelocityMin, angularVelocityMax);
  particles.push_back(p);
}

void ParticleSystem::OnEnable() {
  // Play sets autoPlayed, even when called by hand, so enabling the component again later does not
  // restart the effect.
  if (playOnAwake && !autoPlayed) Play(false);
}

void ParticleSystem::Update() {
  const TimeState& t = Engine::Current()->time();
  Simulate(useUnscaledTime ? t.unscaledDeltaTime : t.deltaTime);
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  // Age and move the live particles first, so new ones start where they are born.
  for (Particle& p : particles) {
    p.age += dt;
    // Velocity changes before position, so each move already includes this step's gravity.
    p.velocity.y -= gravity * dt;
    p.position += p.velocity * dt;
    p.rotation += p.angularVelocity * dt;
  }
  std::erase_if(particles, [](const Particle& p) { return p.age >= p.lifetime; });

  if (!emitting) return;
  // A zero duration would make every step zero long and the loop below would never end.
  float cycle = std::max(0.0001f, duration);
  float remaining = dt;
  // A long frame may cross a cycle end; handle each piece in turn.
  while (remaining > 0 && emitting) {
    // With duration 1, cycleTime 0.75 and dt 0.5, a looping system takes a step of 0.25 to the
    // cycle's end and another 0.25 from its start.
    float step = std::min(remaining, cycle - cycleTime);
    float end = cycleTime + step;
    // nextBurst indexes this time-ordered copy, so bursts may be listed in any order; the stable
    // sort keeps those with equal times in list order.
    std::vector<Burst> sorted = bursts;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Burst& a, const Burst& b) { return a.time < b.time; });
    while (nextBurst < sorted.size() && sorted[nextBurst].time <= end) Emit(sorted[nextBurst++].count);
    // Carries the fraction between steps so low rates still emit: rate 10 over 0.25 seconds gives
    // 2.5, which emits 2 and keeps 0.5.
    emitCarry += rateOverTime * step;
    int whole = static_cast<int>(emitCarry);
    emitCarry -= static_cast<float>(whole);
    Emit(whole);
    cycleTime = end;
    remaining -= step;
    if (cycleTime >= cycle) {
      if (looping) {
        cycleTime = 0;
        // Makes the bursts due again in the next cycle.
        nextBurst = 0;
      } else {
        emitting = false;
      }
    }
  }
  if (!emitting && !looping && particles.empty()) playing = false;
}

void ParticleSystem::PopulateMesh(UIMesh& mesh) {
  mesh.Clear();
  // Once emission has stopped, Simulate returns before its own copy of this test, so playing turns
  // false here after the last particle of a one-shot effect has died.
  if (!emitting && !looping && particles.empty()) playing = false;
  Rect uv{0, 0, 1, 1};
  if (sprite && sprite->texture && sprite->texture->width > 0 && sprite->texture->height > 0) {
    float tw = static_cast<float>(sprite->texture->width), th = static_cast<float>(sprite->texture->height);
    const Rect& r = sprite->textureRect;
    uv = {r.x / tw, 1 - (r.y + r.height) / th, r.width / tw, r.height / th};
  }
  mesh.vertices.reserve(particles.size() * 4);
  mesh.indices.reserve(particles.size() * 6);
  for (const Particle& p : particles) {
    float lived = Mathf::Clamp01(p.age / p.lifetime);
    Color c = startColor * color;
    if (fadeOut) c.a *= 1 - lived;
    // Size runs linearly to size * endSizeFactor: size 10 with factor 0.5 at half its life is 7.5,
    // so half is 3.75.
    float half = p.size * (1 + (endSizeFactor - 1) * lived) / 2;
    float a = p.rotation * Mathf::Deg2Rad;
    Vector2 ax{std::cos(a) * half, std::sin(a) * half};
    // This is ax turned by 90 degrees, which keeps the quad square at every rotation.
    Vector2 ay{-ax.y, ax.x};
    mesh.AddQuad({p.position - ax - ay, c, {uv.xMin(), uv.yMax()}}, {p.position - ax + ay, c, {uv.xMin(), uv.yMin()}},
                 {p.position + ax + ay, c, {uv.xMax(), uv.yMin()}}, {p.position + ax - ay, c, {uv.xMax(), uv.yMax()}});
  }
}

std::shared_ptr<Texture2D> ParticleSystem::mainTexture() const { return sprite ? sprite->texture : nullptr; }

}  // namespace Gs
