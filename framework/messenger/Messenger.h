// Messenger: the process-wide event bus. Message names (exact, case-sensitive
// strings) map to the combined listeners of one callback type; the first
// listener of a name fixes the type, and every later listener and every
// sender of that name must use the same one, or the messenger raises
// ListenerException / BroadcastException with a fixed text. A name whose
// listeners are all removed leaves the table, so it may take another type.
//
// Broadcast calls the listeners synchronously, in the order they were added,
// from the list as it stood when the broadcast began; a listener's error
// stops the broadcast and reaches the caller. Sending a name nobody listens to
// does nothing. The messenger logs nothing.
//
// Main thread only: no locking.
#pragma once
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "framework/messenger/Delegate.h"
#include "framework/messenger/MsgCallback.h"

namespace VoGameFramework::Core {

class MessengerHelper;

class Messenger {
 public:
  Messenger() = delete;

  // Listener registration errors.
  class ListenerException : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };
  // A broadcast whose signature differs from the listeners'.
  class BroadcastException : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  template <class... Args>
  static void AddListener(std::string_view eventType, const MsgCallback<Args...>& handler);
  // Takes out the last occurrence of `handler`; a handler not in the list changes nothing.
  template <class... Args>
  static void RemoveListener(std::string_view eventType, const MsgCallback<Args...>& handler);
  // Takes out every occurrence of `handler`, a callback of any type.
  static void RemoveListener(std::string_view eventType, const Delegate& handler);
  template <class... Args>
  static void Broadcast(std::string_view eventType, Args... args);

  // Names that Cleanup leaves in place (no duplicate check).
  static void MarkAsPermanent(std::string_view eventType);
  // Removes every name not marked permanent, with its listeners.
  static void Cleanup();
  // Writes the table to the engine's log, one line per name.
  static void PrintEventTable();

  // ---- the steps shared by the operations above ----
  static void OnListenerAdding(std::string_view eventType, const Delegate& listenerBeingAdded);
  static void OnListenerRemoving(std::string_view eventType, const Delegate& listenerBeingRemoved);
  static void OnListenerRemoved(std::string_view eventType);
  static void OnListenerRemovedAll(std::string_view eventType);
  static void OnBroadcasting(std::string_view eventType);
  static BroadcastException CreateBroadcastSignatureException(std::string_view eventType);

  // ---- inspection ----
  // The stored callback of a name (nullptr when absent or empty), and whether the name has an entry.
  static std::shared_ptr<const Delegate> Listeners(std::string_view eventType);
  static bool HasEntry(std::string_view eventType);
  // The anchor component; created on the first use of the messenger at which an engine is current.
  static MessengerHelper* Anchor();

 private:
  using Table = std::map<std::string, std::shared_ptr<const Delegate>, std::less<>>;
  struct State;
  static State& Tables();
  static Table& EventTable();
  static Table::iterator Entry(std::string_view eventType);
};

// ---- template definitions ----

template <class... Args>
void Messenger::AddListener(std::string_view eventType, const MsgCallback<Args...>& handler) {
  OnListenerAdding(eventType, handler);
  Table::iterator entry = Entry(eventType);
  const auto* stored = static_cast<const MsgCallback<Args...>*>(entry->second.get());
  MsgCallback<Args...> combined = stored ? *stored + handler : handler;
  entry->second = combined.IsEmpty() ? nullptr : std::make_shared<const MsgCallback<Args...>>(std::move(combined));
}

template <class... Args>
void Messenger::RemoveListener(std::string_view eventType, const MsgCallback<Args...>& handler) {
  OnListenerRemoving(eventType, handler);
  Table::iterator entry = Entry(eventType);
  const auto* stored = static_cast<const MsgCallback<Args...>*>(entry->second.get());
  MsgCallback<Args...> rest = stored->WithoutLast(handler);
  entry->second = rest.IsEmpty() ? nullptr : std::make_shared<const MsgCallback<Args...>>(std::move(rest));
  OnListenerRemoved(eventType);
}

template <class... Args>
void Messenger::Broadcast(std::string_view eventType, Args... args) {
  OnBroadcasting(eventType);
  Table& table = EventTable();
  auto entry = table.find(eventType);
  if (entry == table.end()) return;
  // Holding the value keeps the list as it stands now, whatever the listeners change.
  std::shared_ptr<const Delegate> listeners = entry->second;
  if (!listeners || listeners->Type() != typeid(MsgCallback<Args...>))
    throw CreateBroadcastSignatureException(eventType);
  static_cast<const MsgCallback<Args...>&>(*listeners).Invoke(args...);
}

}  // namespace VoGameFramework::Core
