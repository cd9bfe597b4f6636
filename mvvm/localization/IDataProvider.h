// IDataProvider: feeds the Localization service one culture's key/value data.
// Load may settle at once or over frames; an error skips this provider for
// that culture (the service logs it). Main thread only.
#pragma once
#include <memory>

#include "mvvm/async/ProgressResult.h"
#include "mvvm/localization/CultureInfo.h"
#include "mvvm/localization/LocalizedData.h"

namespace Mvvm {

class IDataProvider {
 public:
  virtual ~IDataProvider() = default;
  virtual std::shared_ptr<IProgressResult<float, LocalizedData>> Load(const CultureInfo& culture) = 0;
};

}  // namespace Mvvm
