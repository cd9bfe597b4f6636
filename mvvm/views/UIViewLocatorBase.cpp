/*
 * Holds the parts of view loading that need no template: cutting names and finding the scene's
 * root window manager.
 */
#include "mvvm/views/UIViewLocatorBase.h"

#include "mvvm/views/GlobalWindowManager.h"

namespace Mvvm {

std::string UIViewLocatorBase::Normalize(const std::string& name) {
  // The first dot counts, not the last: "Main.view.prefab" gives "Main", and ".prefab" gives an
  // empty name.
  size_t dot = name.find('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

GlobalWindowManager* UIViewLocatorBase::FindGlobalWindowManager() {
  // The kept handle reads null once the manager is destroyed, which leads to a new scene search.
  if (GlobalWindowManager* kept = keptGlobalWindowManager.Get()) return kept;
  GlobalWindowManager* found = Gs::Object::FindObjectOfType<GlobalWindowManager>();
  if (found) keptGlobalWindowManager = found;
  return found;
}

IWindowManager* UIViewLocatorBase::GetDefaultWindowManager() {
  if (GlobalWindowManager* m = FindGlobalWindowManager()) return m;
  throw NotFoundException("Not found the GlobalWindowManager.");
}

}  // namespace Mvvm
