// MsgCallback<Args...>: a multicast callback returning nothing, the messenger's
// listener type. MsgCallback<> takes no argument, MsgCallback<T> one, and so on.
//
// One value holds an ordered list of targets; calling it calls each target in
// the order they were combined. Targets compare equal when they call the same
// method on the same object (or the same free function), so a view can remove
// a listener by building a new callback for itself and the same method:
//   Messenger::AddListener("RestartGame", MsgCallback(this, &PlayView::OnRestart));
//   Messenger::RemoveListener("RestartGame", MsgCallback(this, &PlayView::OnRestart));
// A capturing lambda can be a target too, but only a copy of the very callback
// that holds it compares equal to it, so such a listener cannot be removed by
// building it again. A target object that is an engine object (a view, a
// component) counts as none once destroyed: calling the callback skips it.
// Values are immutable and cheap to copy (the target list is shared). Not
// thread-safe beyond that: the messenger is main-thread only.
#pragma once
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "framework/core/TypeName.h"
#include "framework/messenger/Delegate.h"

namespace VoGameFramework::Core {

template <class... Args>
class MsgCallback final : public Delegate {
  struct Target;

 public:
  // The empty callback (no target).
  MsgCallback() = default;
  MsgCallback(std::nullptr_t) {}

  // A free function (or a lambda without captures, which converts to one).
  MsgCallback(void (*function)(Args...)) {
    if (!function) return;
    Target t;
    t.invoke = &InvokeFunction;
    t.methodType = &typeid(function);
    StoreMethod(t, function);
    targets = std::make_shared<const std::vector<Target>>(1, std::move(t));
  }

  // A member function called on `object` (which may be of a class derived from the method's class).
  template <class Obj, class C, class Fn>
  requires std::is_function_v<Fn> && std::is_base_of_v<C, std::remove_cv_t<Obj>> &&
      std::is_invocable_v<Fn C::*, Obj*, Args...>
      MsgCallback(Obj* object, Fn C::*method) {
    if (!object || !method) return;
    using Method = Fn C::*;
    Target t;
    t.invoke = &InvokeMember<std::remove_cv_t<C>, Method>;
    t.object = const_cast<void*>(static_cast<const void*>(static_cast<const C*>(object)));
    t.methodType = &typeid(Method);
    StoreMethod(t, method);
    if constexpr (std::is_base_of_v<Gs::Object, std::remove_cv_t<Obj>>) t.life = object->lifeToken();
    targets = std::make_shared<const std::vector<Target>>(1, std::move(t));
  }

  // Any other callable (a capturing lambda, a bound function): equal only to copies of this callback.
  template <class F>
  requires(!std::is_same_v<std::decay_t<F>, MsgCallback>) &&
      (!std::is_pointer_v<std::decay_t<F>>)&&(!std::is_convertible_v<F, void (*)(Args...)>)&&std::is_invocable_v<
          std::decay_t<F>&, Args...> MsgCallback(F&& callable) {
    using Closure = std::decay_t<F>;
    Target t;
    t.invoke = &InvokeClosure<Closure>;
    t.closure = std::make_shared<Closure>(std::forward<F>(callable));
    targets = std::make_shared<const std::vector<Target>>(1, std::move(t));
  }

  // Calls every target in order. The target list is the one this value held
  // when the call began, whatever the targets do meanwhile.
  void Invoke(Args... args) const {
    if (!targets) return;
    std::shared_ptr<const std::vector<Target>> keep = targets;
    for (const Target& t : *keep) {
      if (!t.life || t.life->alive) t.invoke(t, args...);
    }
  }
  void operator()(Args... args) const { Invoke(args...); }

  // The targets of `a` followed by those of `b`.
  friend MsgCallback operator+(const MsgCallback& a, const MsgCallback& b) {
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    auto joined = std::make_shared<std::vector<Target>>(*a.targets);
    joined->insert(joined->end(), b.targets->begin(), b.targets->end());
    return MsgCallback(std::move(joined));
  }
  // This callback without the last occurrence of `value`'s target list; unchanged if it does not occur.
  MsgCallback WithoutLast(const MsgCallback& value) const {
    if (IsEmpty() || value.IsEmpty()) return *this;
    const auto& mine = *targets;
    const auto& cut = *value.targets;
    if (cut.size() > mine.size()) return *this;
    for (size_t start = mine.size() - cut.size() + 1; start-- > 0;) {
      if (std::equal(cut.begin(), cut.end(), mine.begin() + static_cast<std::ptrdiff_t>(start))) {
        auto rest =
            std::make_shared<std::vector<Target>>(mine.begin(), mine.begin() + static_cast<std::ptrdiff_t>(start));
        rest->insert(rest->end(), mine.begin() + static_cast<std::ptrdiff_t>(start + cut.size()), mine.end());
        return MsgCallback(std::move(rest));
      }
    }
    return *this;
  }
  // This callback without any occurrence of `value`'s target list.
  MsgCallback WithoutAll(const MsgCallback& value) const {
    MsgCallback current = *this;
    while (true) {
      MsgCallback next = current.WithoutLast(value);
      if (next.Count() == current.Count()) return current;
      current = std::move(next);
    }
  }

  // The number of targets.
  size_t Count() const { return targets ? targets->size() : 0; }
  explicit operator bool() const { return !IsEmpty(); }
  // Equal when both hold equal targets in the same order.
  bool operator==(const MsgCallback& o) const {
    if (IsEmpty() || o.IsEmpty()) return IsEmpty() == o.IsEmpty();
    return *targets == *o.targets;
  }

  // ---- Delegate ----
  std::type_index Type() const override { return typeid(MsgCallback); }
  std::string TypeName() const override { return SimpleTypeName<MsgCallback>(); }
  std::string FullTypeName() const override { return Core::FullTypeName<MsgCallback>(); }
  bool IsEmpty() const override { return !targets || targets->empty(); }
  std::shared_ptr<const Delegate> WithoutAll(const Delegate& other) const override {
    const auto* same = dynamic_cast<const MsgCallback*>(&other);
    MsgCallback rest = same ? WithoutAll(*same) : *this;
    if (rest.IsEmpty()) return nullptr;
    return std::make_shared<const MsgCallback>(std::move(rest));
  }

 private:
  // Member-function pointers are at most two words on the platforms we build for.
  static constexpr size_t kMethodBytes = 2 * sizeof(void*);

  struct Target {
    void (*invoke)(const Target&, Args...) = nullptr;
    void* object = nullptr;                      // the target object, for member functions
    const std::type_info* methodType = nullptr;  // the pointer's type, for functions and member functions
    std::array<unsigned char, kMethodBytes> method{};
    std::shared_ptr<void> closure;  // for other callables; identity is this allocation
    std::shared_ptr<const Gs::Detail::LifeToken> life;  // for engine objects: whether the target still lives

    bool operator==(const Target& o) const {
      if (closure || o.closure) return closure == o.closure;
      return object == o.object && methodType && o.methodType && *methodType == *o.methodType && method == o.method;
    }
  };

  explicit MsgCallback(std::shared_ptr<const std::vector<Target>> list) : targets(std::move(list)) {
    if (targets && targets->empty()) targets.reset();
  }

  template <class P>
  static void StoreMethod(Target& t, P pointer) {
    static_assert(sizeof(P) <= kMethodBytes, "method pointer too large");
    std::memcpy(t.method.data(), &pointer, sizeof(P));
  }
  template <class P>
  static P LoadMethod(const Target& t) {
    P pointer;
    std::memcpy(&pointer, t.method.data(), sizeof(P));
    return pointer;
  }

  static void InvokeFunction(const Target& t, Args... args) { LoadMethod<void (*)(Args...)>(t)(args...); }
  template <class C, class Method>
  static void InvokeMember(const Target& t, Args... args) {
    (static_cast<C*>(t.object)->*LoadMethod<Method>(t))(args...);
  }
  template <class Closure>
  static void InvokeClosure(const Target& t, Args... args) {
    (*static_cast<Closure*>(t.closure.get()))(args...);
  }

  std::shared_ptr<const std::vector<Target>> targets;
};

// MsgCallback(this, &View::OnCherry) deduces the callback type from the method.
template <class Obj, class C, class R, class... P>
MsgCallback(Obj*, R (C::*)(P...)) -> MsgCallback<std::decay_t<P>...>;
template <class Obj, class C, class R, class... P>
MsgCallback(Obj*, R (C::*)(P...) const) -> MsgCallback<std::decay_t<P>...>;
template <class Obj, class C, class R, class... P>
MsgCallback(Obj*, R (C::*)(P...) noexcept) -> MsgCallback<std::decay_t<P>...>;
template <class Obj, class C, class R, class... P>
MsgCallback(Obj*, R (C::*)(P...) const noexcept) -> MsgCallback<std::decay_t<P>...>;
template <class... P>
MsgCallback(void (*)(P...)) -> MsgCallback<P...>;

}  // namespace VoGameFramework::Core
