// ServiceBundle: a set of services that is started and stopped as one on a
// container (the binding services, for example). Start registers them, Stop
// removes them; each runs once per start. The bundle holds its container
// weakly: once the container is gone, Start and Stop do nothing.
// Main thread only.
#pragma once
#include <memory>
#include <utility>

namespace Mvvm {

class ServiceContainer;

class ServiceBundle {
 public:
  explicit ServiceBundle(std::shared_ptr<ServiceContainer> c) : ownerContainer(std::move(c)) {}
  virtual ~ServiceBundle() = default;
  ServiceBundle(const ServiceBundle&) = delete;
  ServiceBundle& operator=(const ServiceBundle&) = delete;

  void Start() {
    auto c = ownerContainer.lock();
    if (isStarted || !c) return;
    isStarted = true;
    OnStart(*c);
  }
  void Stop() {
    auto c = ownerContainer.lock();
    if (!isStarted) return;
    isStarted = false;
    if (c) OnStop(*c);
  }
  bool IsStarted() const { return isStarted; }

 protected:
  virtual void OnStart(ServiceContainer& c) = 0;
  virtual void OnStop(ServiceContainer& c) = 0;

 private:
  std::weak_ptr<ServiceContainer> ownerContainer;
  bool isStarted = false;
};

}  // namespace Mvvm
