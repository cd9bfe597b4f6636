// ListenerSet: the message listeners one view holds, registered one by one and
// dropped together, so a view writes its list of messages once:
//   void MyView::Awake()     { listeners.Add(MsgDef::RestartGame, this, &MyView::OnRestart); }
//   void MyView::OnDestroy() { listeners.RemoveAll(); }
//
// RemoveAll takes out exactly the callbacks this set added (another listener
// of the same message stays), each on its own: a message whose entry is gone
// (the messenger's table was cleaned meanwhile) is skipped, and a removal that
// fails is logged and does not keep the others registered. Calling it twice,
// or on an empty set, does nothing. A failed Add (a message already taken by
// another signature) raises the messenger's exception and records nothing.
//
// The owner calls RemoveAll; the destructor does not touch the messenger,
// whose tables may be gone when the last objects die at process exit (and
// the messenger skips listeners whose engine object is destroyed anyway).
//
// Main thread only, like the messenger. Not copyable: a copy would remove the
// same listeners twice.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/messenger/Messenger.h"
#include "framework/messenger/MsgCallback.h"

class ListenerSet {
 public:
  ListenerSet() = default;
  ListenerSet(const ListenerSet&) = delete;
  ListenerSet& operator=(const ListenerSet&) = delete;

  // Registers `handler` for `eventType` and remembers it for RemoveAll.
  template <class... Args>
  void Add(std::string_view eventType, const VoGameFramework::Core::MsgCallback<Args...>& handler);
  // Registers `object->method` for `eventType`; the message's signature is the method's.
  template <class Obj, class C, class... Args>
  void Add(std::string_view eventType, Obj* object, void (C::*method)(Args...)) {
    Add(eventType, VoGameFramework::Core::MsgCallback<Args...>(object, method));
  }

  // Takes out every listener this set added, latest first.
  void RemoveAll();

  bool IsListening() const { return !entries.empty(); }
  size_t Count() const { return entries.size(); }

 private:
  struct Entry {
    std::string eventType;
    std::function<void()> remove;  // takes this entry's callback out of the messenger
  };
  std::vector<Entry> entries;
};

template <class... Args>
void ListenerSet::Add(std::string_view eventType, const VoGameFramework::Core::MsgCallback<Args...>& handler) {
  using VoGameFramework::Core::Messenger;
  Messenger::AddListener(eventType, handler);
  std::string name(eventType);
  entries.push_back({name, [name, handler] {
                       if (Messenger::Listeners(name)) Messenger::RemoveListener(name, handler);
                     }});
}
