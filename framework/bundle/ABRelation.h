// ABRelation: one bundle's place in its group's dependency graph. Both lists
// hold each name once. Nothing reads them back; they record the graph.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

namespace VoGameFramework::AssetHelper {

class ABRelation {
 public:
  explicit ABRelation(std::string name) : abName(std::move(name)) {}

  void AddDependence(const std::string& name) { AddOnce(dependencies, name); }
  void AddReference(const std::string& name) { AddOnce(references, name); }
  const std::string& AbName() const { return abName; }
  const std::vector<std::string>& GetAllDependence() const { return dependencies; }
  const std::vector<std::string>& GetAllReference() const { return references; }

 private:
  static void AddOnce(std::vector<std::string>& list, const std::string& name) {
    if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
  }
  std::string abName;
  std::vector<std::string> dependencies;  // bundles this one needs
  std::vector<std::string> references;    // bundles that need this one
};

}  // namespace VoGameFramework::AssetHelper
