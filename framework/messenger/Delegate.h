// Delegate: the type-erased face of every messenger callback type, so the
// messenger's table can hold callbacks of any signature and compare their
// runtime types. Values are immutable: combining or removing makes a new one.
#pragma once
#include <memory>
#include <string>
#include <typeindex>

namespace VoGameFramework::Core {

class Delegate {
 public:
  virtual ~Delegate() = default;

  // The callback's runtime type; two callbacks take the same arguments exactly when their types are equal.
  virtual std::type_index Type() const = 0;
  // "MsgCallback", "MsgCallback`1", ...: the type's name without namespace or arguments.
  virtual std::string TypeName() const = 0;
  // The full type name with namespace and argument types.
  virtual std::string FullTypeName() const = 0;
  // True when the callback holds no target.
  virtual bool IsEmpty() const = 0;
  // This callback with every occurrence of `other`'s target list taken out (empty result: nullptr).
  // `other` must have the same runtime type.
  virtual std::shared_ptr<const Delegate> WithoutAll(const Delegate& other) const = 0;

 protected:
  Delegate() = default;
  Delegate(const Delegate&) = default;
  Delegate& operator=(const Delegate&) = default;
};

}  // namespace VoGameFramework::Core
