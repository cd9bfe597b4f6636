/*
 * Starts animations on figures and converts numbers and texts. ExtPlay and ExtPlayWithFollowList
 * share Play and then initialise their followers; ExtPlayWithEvent carries out the same steps
 * itself, because its listener has to go in between SetAnimation and the first update. No state is
 * kept between calls.
 */
#include "game/ui/Extension.h"

#include <charconv>

#include "engine/figure/AnimationState.h"
#include "engine/figure/BoneFollower.h"
#include "engine/figure/FigureGraphic.h"

namespace {

// Returns null when the figure is missing, no longer alive or without an animation state, so
// callers need not check it first.
std::shared_ptr<Gs::TrackEntry> Play(Gs::FigureGraphic* figure, const std::string& name, bool isLoop, float playSpeed,
                                     bool clearTracks) {
  if (!figure || !figure->IsAlive()) return nullptr;
  Gs::AnimationState* state = figure->animationState();
  if (!state) return nullptr;
  if (clearTracks) state->ClearTracks();
  std::shared_ptr<Gs::TrackEntry> entry = state->SetAnimation(0, name, isLoop);
  if (entry) entry->timeScale = playSpeed;
  // An update by no time, made after the speed is set and before the callers initialise their
  // followers.
  figure->Update(0);
  return entry;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

std::shared_ptr<Gs::TrackEntry> Extension::ExtPlay(Gs::FigureGraphic* figure, const std::string& name, bool isLoop,
                                                   float playSpeed, Gs::BoneFollower* follower, bool isNeedClearTrack) {
  std::shared_ptr<Gs::TrackEntry> entry = Play(figure, name, isLoop, playSpeed, isNeedClearTrack);
  // Does not depend on the entry: the follower is initialised even when nothing could be played.
  if (follower && follower->IsAlive()) follower->Initialize();
  return entry;
}

std::shared_ptr<Gs::TrackEntry> Extension::ExtPlayWithFollowList(
    Gs::FigureGraphic* figure, const std::string& name, bool isLoop, float playSpeed,
    const std::vector<Gs::Ref<Gs::BoneFollower>>& followers) {
  std::shared_ptr<Gs::TrackEntry> entry = Play(figure, name, isLoop, playSpeed, true);
  for (const Gs::Ref<Gs::BoneFollower>& f : followers) {
    // Followers that are gone give null and are skipped; the rest are still initialised.
    if (Gs::BoneFollower* follower = f.Get()) follower->Initialize();
  }
  return entry;
}

std::shared_ptr<Gs::TrackEntry> Extension::ExtPlayWithEvent(Gs::FigureGraphic* figure, const std::string& name,
                                                            bool isLoop,
                                                            std::function<void(const std::string&)> evtCallBack,
                                                            float playSpeed) {
  if (!figure || !figure->IsAlive()) return nullptr;
  Gs::AnimationState* state = figure->animationState();
  if (!state) return nullptr;
  state->ClearTracks();
  std::shared_ptr<Gs::TrackEntry> entry = state->SetAnimation(0, name, isLoop);
  if (entry) {
    entry->timeScale = playSpeed;
    // Attached before the first update, so an event at time 0 reaches it too.
    if (evtCallBack) {
      entry->Event += [cb = std::move(evtCallBack)](Gs::TrackEntry&, const Gs::FigureEvent& e) { cb(e.name); };
    }
  }
  figure->Update(0);
  return entry;
}

std::string Extension::ExtIntToString(int value) {
  // Large enough for a 32-bit int: the longest, -2147483648, has 11 characters. to_chars writes no
  // terminator, so `end` marks the length.
  char buffer[16];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, end);
}

// Splitting "a,,b" at "," gives "a", "" and "b", or just "a" and "b" with isRemoveEmpty. An empty
// separator means splitting at each single whitespace character.
std::vector<std::string> Extension::ExtSplit(const std::string& str, const std::string& splitStr, bool isRemoveEmpty) {
  std::vector<std::string> pieces;
  auto add = [&](size_t from, size_t to) {
    if (to > from || !isRemoveEmpty) pieces.emplace_back(str.substr(from, to - from));
  };
  size_t start = 0;
  if (splitStr.empty()) {
    for (size_t i = 0; i < str.size(); ++i) {
      if (IsSpace(str[i])) {
        add(start, i);
        start = i + 1;
      }
    }
  } else {
    for (size_t at = str.find(splitStr); at != std::string::npos; at = str.find(splitStr, start)) {
      add(start, at);
      // Goes past the whole separator, so matches never overlap: "aaa" split at "aa" gives "" and
      // "a".
      start = at + splitStr.size();
    }
  }
  // The piece after the last separator. It is empty when the text ends with one, and it is the
  // whole text when none was found.
  add(start, str.size());
  return pieces;
}
