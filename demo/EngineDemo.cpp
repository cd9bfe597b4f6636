// The headless engine demo: a small scene, a few seconds of fixed-step frames.
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

int main() {
  Gs::Engine engine;
  Gs::GameObject::Create("Root");
  engine.StepFrames(60);
  std::printf("frames: %d\n", Gs::Time::frameCount());
}
