// CurveManager: hands out the game's named easing curves ("loop", "faster",
// "movein", "zhengdang"). They are content: the UI template "CurveRoot",
// instantiated once at start-up, has one child per curve, named after it,
// carrying a CurveMono. The name map is built on the first GetCurve (or an
// explicit Init) from the root's direct children in order and then kept;
// nothing in the game destroys the manager. Main thread only.
#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "engine/core/Object.h"
#include "game/ui/CurveMono.h"
#include "game/ui/Single.h"

// Two curves of one name under the root: the second one cannot be added.
class DuplicateCurveNameError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

class CurveManager : public BaseManager<CurveManager> {
 public:
  std::string mCurveRootPath = "CurveRoot";

  // Builds the map anew from the curve root's direct children, then the base
  // Init. Throws DuplicateCurveNameError when two children share a name.
  // Without a curve root: an error line, false, and the map stays unbuilt so
  // that a later GetCurve tries again.
  bool Init(const ManagerParams& pParas) override;
  // The curve under `name`, or none; builds the map first when needed.
  CurveMono* GetCurve(const std::string& name);
  bool IsMapBuilt() const { return mCurveMap.has_value(); }

 private:
  std::optional<std::unordered_map<std::string, Gs::Ref<CurveMono>>> mCurveMap;
};
