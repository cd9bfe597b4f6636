// Small fixtures shared by the engine tests: a hook recorder and a log capture.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"

namespace GsTest {

// Appends "<tag>:<hook>@<frame>" to a journal for every lifecycle hook.
class Recorder : public Gs::Component {
 public:
  std::vector<std::string>* journal = nullptr;
  std::string tag = "R";
  std::function<void(Recorder&)> onUpdate;
  std::function<void(Recorder&)> onAwake;

  // Hands the journal to the default constructor, since AddComponent<Recorder>() passes no
  // arguments. Being set in the constructor, it is in place before any hook can run.
  static std::vector<std::string>*& NextJournal() {
    static std::vector<std::string>* j = nullptr;
    return j;
  }
  static std::string& NextTag() {
    static std::string t = "R";
    return t;
  }
  Recorder() : journal(NextJournal()), tag(NextTag()) {}

 protected:
  void Note(const char* hook) {
    if (journal) journal->push_back(tag + ":" + hook + "@" + std::to_string(Gs::Time::frameCount()));
  }
  void Awake() override {
    // Journals before the callback, so whatever onAwake triggers appears after this entry.
    Note("Awake");
    if (onAwake) onAwake(*this);
  }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    Note("Update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
};

// Sets the static slots, creates the component, then nulls the journal so that a Recorder added
// directly starts silent. The component keeps a raw pointer, so the journal must outlive its last
// hook, OnDestroy included.
inline Recorder* AddRecorder(Gs::GameObject* go, std::vector<std::string>& journal, const std::string& tag) {
  Recorder::NextJournal() = &journal;
  Recorder::NextTag() = tag;
  Recorder* r = go->AddComponent<Recorder>();
  Recorder::NextJournal() = nullptr;
  return r;
}

// Collects log lines (main-thread event) for the lifetime of the object.
class LogCapture {
 public:
  // The handler captures this, so the object must stay at one address and the destructor has to
  // unregister it before lines goes away.
  LogCapture() {
    Gs::Debug::SetConsoleEcho(false);
    id = Gs::Debug::AddHandler([this](const std::string& m, const std::string&, Gs::LogType t) { lines.push_back({m, t}); },
                               false);
  }
  ~LogCapture() {
    Gs::Debug::RemoveHandler(id);
    Gs::Debug::SetConsoleEcho(true);
  }
  // Matches a substring of any captured message, whatever its log type.
  bool Contains(const std::string& text) const {
    for (auto& l : lines) {
      if (l.first.find(text) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<std::pair<std::string, Gs::LogType>> lines;

 private:
  int id;
};

}  // namespace GsTest
