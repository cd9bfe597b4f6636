/*
 * Keeps the table of message names and listeners, and makes the checks around each change to it.
 * The AddListener and RemoveListener templates first call OnListenerAdding or OnListenerRemoving,
 * which throw on a type mismatch, then replace the entry's immutable callback; removal ends with
 * OnListenerRemoved, which drops an emptied entry. That order matters, because the templates cast
 * the stored callback without checking its type again. All state sits in one static object reached
 * through Tables.
 */
#include "framework/messenger/Messenger.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "framework/messenger/MessengerHelper.h"

namespace VoGameFramework::Core {

struct Messenger::State {
  Table eventTable;
  std::vector<std::string> permanentMessages;
  Gs::Ref<MessengerHelper> anchor;
  bool anchorCreated = false;
};

Messenger::State& Messenger::Tables() {
  // Built on the first call, so the messenger also works from other static initialisers, whatever
  // their order.
  static State state;
  // The anchor object comes with the tables; without an engine yet, it comes
  // with the first use that has one.
  if (!state.anchorCreated && Gs::Engine::Current()) {
    // Set before the object is created, so a messenger call made during creation does not start a
    // second one. It is never cleared, so the anchor is made once per process.
    state.anchorCreated = true;
    Gs::GameObject* go = Gs::GameObject::Create("_MessengerHelper");
    state.anchor = go->AddComponent<MessengerHelper>();
  }
  return state;
}

Messenger::Table& Messenger::EventTable() { return Tables().eventTable; }

// Gives end() for an unknown name. Callers that dereference the result must run OnListenerAdding
// or OnListenerRemoving first.
Messenger::Table::iterator Messenger::Entry(std::string_view eventType) { return EventTable().find(eventType); }

MessengerHelper* Messenger::Anchor() { return Tables().anchor.Get(); }

void Messenger::OnListenerAdding(std::string_view eventType, const Delegate& listenerBeingAdded) {
  Table& table = EventTable();
  auto entry = table.find(eventType);
  // A new name gets a null entry, so the lookup that follows in AddListener finds something to
  // fill. A null entry accepts a listener of any type.
  if (entry == table.end()) entry = table.emplace(std::string(eventType), nullptr).first;
  const std::shared_ptr<const Delegate>& d = entry->second;
  if (d && d->Type() != listenerBeingAdded.Type()) {
    throw ListenerException("Attempting to add listener with inconsistent signature for event type " +
                            std::string(eventType) + ". Current listeners have type " + d->TypeName() +
                            " and listener being added has type " + listenerBeingAdded.TypeName());
  }
}

void Messenger::OnListenerRemoving(std::string_view eventType, const Delegate& listenerBeingRemoved) {
  Table& table = EventTable();
  auto entry = table.find(eventType);
  if (entry == table.end()) {
    throw ListenerException("Attempting to remove listener for type \"" + std::string(eventType) +
                            "\" but Messenger doesn't know about this event type.");
  }
  const std::shared_ptr<const Delegate>& d = entry->second;
  // An entry is null when its name was created by adding an empty callback, or by OnListenerAdding
  // alone.
  if (!d) {
    throw ListenerException("Attempting to remove listener with for event type \"" + std::string(eventType) +
                            "\" but current listener is null.");
  }
  if (d->Type() != listenerBeingRemoved.Type()) {
    throw ListenerException("Attempting to remove listener with inconsistent signature for event type " +
                            std::string(eventType) + ". Current listeners have type " + d->TypeName() +
                            " and listener being removed has type " + listenerBeingRemoved.TypeName());
  }
}

void Messenger::RemoveListener(std::string_view eventType, const Delegate& handler) {
  OnListenerRemoving(eventType, handler);
  Table::iterator entry = Entry(eventType);
  // Takes out every match, unlike the template overload: A, B, A without A leaves B. An empty
  // result is nullptr, which OnListenerRemoved then erases.
  entry->second = entry->second->WithoutAll(handler);
  OnListenerRemoved(eventType);
}

void Messenger::OnListenerRemoved(std::string_view eventType) {
  Table& table = EventTable();
  auto entry = table.find(eventType);
  // Remaining listeners keep the entry, and with it the name's callback type.
  if (entry != table.end() && !entry->second) table.erase(entry);
}

// Drops the entry whatever it still holds; an unknown name is ignored.
void Messenger::OnListenerRemovedAll(std::string_view eventType) {
  Table& table = EventTable();
  auto entry = table.find(eventType);
  if (entry != table.end()) table.erase(entry);
}

// Broadcast calls this before its lookup. It does nothing, so an unknown name passes without an
// error.
void Messenger::OnBroadcasting(std::string_view) {}

Messenger::BroadcastException Messenger::CreateBroadcastSignatureException(std::string_view eventType) {
  return BroadcastException("Broadcasting message \"" + std::string(eventType) +
                            "\" but listeners have a different signature than the broadcaster.");
}

// The name needs no entry yet, and the mark outlasts the removal of its listeners. A repeated mark
// only lengthens the scan in Cleanup.
void Messenger::MarkAsPermanent(std::string_view eventType) { Tables().permanentMessages.emplace_back(eventType); }

void Messenger::Cleanup() {
  State& state = Tables();
  // Names are collected first because erasing inside the loop would invalidate its iterator. With
  // A, B and C in the table and B permanent, A and C are collected, then erased.
  std::vector<std::string> messagesToRemove;
  for (const auto& [name, listeners] : state.eventTable) {
    bool permanent = false;
    for (const std::string& kept : state.permanentMessages) {
      if (name == kept) {
        permanent = true;
        break;
      }
    }
    if (!permanent) messagesToRemove.push_back(name);
  }
  for (const std::string& name : messagesToRemove) state.eventTable.erase(name);
}

void Messenger::PrintEventTable() {
  Gs::Debug::Log("\t\t\t=== MESSENGER PrintEventTable ===");
  for (const auto& [name, listeners] : EventTable()) {
    Gs::Debug::Log("\t\t\t" + name + "\t\t" + (listeners ? listeners->FullTypeName() : std::string()));
  }
  Gs::Debug::Log("\n");
}

// The returned pointer keeps this listener list alive and unchanged, even if the entry is later
// replaced or erased.
std::shared_ptr<const Delegate> Messenger::Listeners(std::string_view eventType) {
  Table& table = EventTable();
  auto entry = table.find(eventType);
  return entry == table.end() ? nullptr : entry->second;
}

bool Messenger::HasEntry(std::string_view eventType) {
  Table& table = EventTable();
  return table.find(eventType) != table.end();
}

}  // namespace VoGameFramework::Core
