/*
 * Fills the converter registry before sharing it through the container; a binding set still
 * holding the shared pointer keeps its registry alive after stop unregisters it.
 */
#include "mvvm/binding/BindingServiceBundle.h"

#include <memory>

#include "mvvm/binding/ConverterRegistry.h"
#include "mvvm/services/ServiceContainer.h"

namespace Mvvm {

void BindingServiceBundle::OnStart(ServiceContainer& services) {
  auto converters = std::make_shared<ConverterRegistry>();
  converters->RegisterTextConverters();
  services.Register<ConverterRegistry>(converters);
}

void BindingServiceBundle::OnStop(ServiceContainer& services) { services.Unregister<ConverterRegistry>(); }

}  // namespace Mvvm
