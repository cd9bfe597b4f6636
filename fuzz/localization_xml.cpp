// libFuzzer target: the localization XML document parser must answer every
// input with data or a DocumentParseException, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/log/Log.h"
#include "mvvm/core/Exceptions.h"
#include "mvvm/localization/XmlDocumentParser.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Gs::Debug::SetConsoleEcho(false);  // skipped entries warn; keep the run readable
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Mvvm::CultureInfo cultures[] = {Mvvm::CultureInfo("en"), Mvvm::CultureInfo("fr-FR"),
                                               Mvvm::CultureInfo("zh-Hans"), Mvvm::CultureInfo()};
  const Mvvm::CultureInfo& culture = cultures[size > 0 ? data[0] % 4 : 0];
  std::string_view document(reinterpret_cast<const char*>(data), size);
  try {
    Mvvm::LocalizedData parsed = Mvvm::XmlDocumentParser().Parse(document, culture);
    (void)parsed;
  } catch (const Mvvm::DocumentParseException&) {
  }
  return 0;
}
