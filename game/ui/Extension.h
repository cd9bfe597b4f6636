// Extension: shortcuts for playing a hero animation on a skeletal figure and
// for small text jobs. Every Play function sets the animation on track 0,
// gives that entry the play speed as its time scale, and updates the figure
// once with zero elapsed time so that the first pose shows in this frame.
// Main thread only.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace Gs {
class BoneFollower;
class FigureGraphic;
class TrackEntry;
}  // namespace Gs

class Extension {
 public:
  Extension() = delete;

  // Clears every track first when isNeedClearTrack; re-initialises the
  // follower when one is given. Returns the track entry (none when the
  // figure is none or has no such animation).
  static std::shared_ptr<Gs::TrackEntry> ExtPlay(Gs::FigureGraphic* figure, const std::string& name, bool isLoop,
                                                 float playSpeed = 1, Gs::BoneFollower* follower = nullptr,
                                                 bool isNeedClearTrack = true);
  // Always clears the tracks first; re-initialises every follower in the list.
  static std::shared_ptr<Gs::TrackEntry> ExtPlayWithFollowList(Gs::FigureGraphic* figure, const std::string& name,
                                                               bool isLoop, float playSpeed,
                                                               const std::vector<Gs::Ref<Gs::BoneFollower>>& followers);
  // Always clears the tracks first; every event the entry raises calls
  // evtCallBack with the event's name.
  static std::shared_ptr<Gs::TrackEntry> ExtPlayWithEvent(Gs::FigureGraphic* figure, const std::string& name,
                                                          bool isLoop,
                                                          std::function<void(const std::string&)> evtCallBack,
                                                          float playSpeed = 1);

  // Decimal digits with a leading '-', no grouping, whatever the device's language.
  static std::string ExtIntToString(int value);
  // Splits at every occurrence of `splitStr`; with isRemoveEmpty the empty
  // pieces are dropped. An empty separator splits at white space.
  static std::vector<std::string> ExtSplit(const std::string& str, const std::string& splitStr, bool isRemoveEmpty);
};
