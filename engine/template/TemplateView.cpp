/*
 * Turns the paths a view declares into pointers to nodes, objects or components. Each Bind goes
 * through Resolve, which climbs for leading ".." parts and leaves the rest to Transform::Find. A
 * failed path leaves its target untouched and only adds to errorList, so later bindings still run
 * and their failures are collected too.
 */
#include "engine/template/TemplateView.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Gs {

namespace {
// __cxa_demangle returns a malloc'd buffer, hence std::free as the deleter. If demangling fails,
// the raw type name is used.
std::string Demangle(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}
}  // namespace

TemplateReferences::TemplateReferences(const std::string& name, GameObject& go) : templateName(name), owner(go) {}

Transform* TemplateReferences::Resolve(std::string_view path) {
  Transform* node = owner.transform();
  std::string_view rest = path;
  // "../../A" climbs twice and leaves "A". A bare ".." leaves nothing to find, so the parent
  // itself is the result. Climbing past the top makes node null, which ends in Missing.
  while (node && (rest == ".." || rest.starts_with("../"))) {
    node = node->parent();
    rest.remove_prefix(rest.size() == 2 ? 2 : 3);
  }
  if (node && !rest.empty()) node = node->Find(rest);
  if (!node) Missing(path, nullptr);
  return node;
}

void TemplateReferences::Missing(std::string_view path, const std::type_info* component) {
  std::string message = "UI template \"" + templateName + "\": reference \"" + std::string(path) + "\"";
  if (component) {
    message += " has no " + Demangle(*component);
  } else {
    message += " not found";
  }
  errorList.push_back(std::move(message));
}

void TemplateReferences::Bind(std::string_view path, Ref<GameObject>& target) {
  if (Transform* node = Resolve(path)) target = node->gameObject();
}

void TemplateReferences::Bind(std::string_view path, Ref<Transform>& target) {
  if (Transform* node = Resolve(path)) target = node;
}

}  // namespace Gs
