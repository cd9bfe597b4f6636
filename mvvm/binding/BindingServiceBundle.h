// BindingServiceBundle: the data-binding services on a service container.
// Start registers the ConverterRegistry (with the text converters) that
// views' binding sets use; Stop removes it. Bindings that need a converter
// and find none log an error and stay inert. Main thread only.
//   BindingServiceBundle bundle(Context::GetApplicationContext()->GetContainer());
//   bundle.Start();
#pragma once
#include "mvvm/services/ServiceBundle.h"

namespace Mvvm {

class BindingServiceBundle final : public ServiceBundle {
 public:
  using ServiceBundle::ServiceBundle;

 protected:
  void OnStart(ServiceContainer& services) override;
  void OnStop(ServiceContainer& services) override;
};

}  // namespace Mvvm
