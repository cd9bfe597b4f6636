// IDocumentParser: reads a localization document into key/value data for a
// culture. A document that cannot be read raises DocumentParseException with
// a message that says where and why.
#pragma once
#include <string_view>

#include "mvvm/localization/CultureInfo.h"
#include "mvvm/localization/LocalizedData.h"

namespace Mvvm {

class IDocumentParser {
 public:
  virtual ~IDocumentParser() = default;
  virtual LocalizedData Parse(std::string_view document, const CultureInfo& culture) = 0;
};

}  // namespace Mvvm
