/*
 * Gives each object its id and life token, and forwards destroy and keep requests to the current
 * engine, ignoring null.
 */
#include "engine/core/Object.h"

#include "engine/core/Engine.h"

namespace Gs {

namespace {
int nextInstanceId = 1;
}  // namespace

Object::Object() : life(std::make_shared<Detail::LifeToken>()), instanceId(nextInstanceId++) {}

// Refs share ownership of the token, so it outlives the object and they read as none.
Object::~Object() { life->alive = false; }

void Object::Destroy(Object* obj) {
  if (obj) Engine::Current()->RequestDestroy(obj, 0);
}

void Object::Destroy(Object* obj, float delaySeconds) {
  if (obj) Engine::Current()->RequestDestroy(obj, delaySeconds);
}

void Object::DestroyImmediate(Object* obj) {
  if (obj) Engine::Current()->DestroyNow(obj);
}

void Object::DontDestroyOnLoad(Object* obj) {
  if (obj) Engine::Current()->KeepAcrossLoads(obj);
}

}  // namespace Gs
