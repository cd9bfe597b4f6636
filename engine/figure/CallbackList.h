// CallbackList: a list of handlers called in the order they were added
// (`list += fn` or Add, which returns an id for Remove). A handler may add or
// remove handlers, or trigger the list again; a call works on the handlers
// present when it began. Main thread only.
#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace Gs {

template <class... Args>
class CallbackList {
 public:
  using Handler = std::function<void(Args...)>;

  int Add(Handler handler) {
    entries.emplace_back(nextId, std::move(handler));
    return nextId++;
  }
  int operator+=(Handler handler) { return Add(std::move(handler)); }
  void Remove(int id) {
    std::erase_if(entries, [id](const auto& e) { return e.first == id; });
  }
  void Clear() { entries.clear(); }
  bool empty() const { return entries.empty(); }
  size_t size() const { return entries.size(); }

  void Invoke(Args... args) const {
    if (entries.empty()) return;
    auto snapshot = entries;
    for (auto& entry : snapshot) entry.second(args...);
  }

 private:
  std::vector<std::pair<int, Handler>> entries;
  int nextId = 1;
};

}  // namespace Gs
