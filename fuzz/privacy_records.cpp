// Fuzzes the privacy records' reader with whatever text the service or a
// man in the middle might send. The first byte picks the record type. Read
// must answer a record, none, or an error without crashing; a record it
// accepts must write and read back to the same text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sdk/privacy/PrivacyJson.h"

namespace {

namespace DR = Quarrow::PrivacyAPI::Dto::DataRequests;
namespace AG = Quarrow::PrivacyAPI::Dto::AgeGate;
namespace PJ = Quarrow::PrivacyAPI::Dto::Json;

template <class T>
void Check(std::string_view text) {
  const PJ::ReadResult<T> first = PJ::Read<T>(text);
  if (first.ok() != first.error.empty()) std::abort();
  if (!first.record) return;
  const std::string written = PJ::Write(*first.record);
  const PJ::ReadResult<T> again = PJ::Read<T>(written);
  if (!again.ok() || !again.record || PJ::Write(*again.record) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 8) {
    case 0: Check<DR::DataRequestDto>(text); break;
    case 1: Check<DR::DataRequestPageDto>(text); break;
    case 2: Check<DR::DataRequestResultDto>(text); break;
    case 3: Check<DR::DataRequestTextsDto>(text); break;
    case 4: Check<AG::AgeGateResultDto>(text); break;
    case 5: Check<AG::AgeGateStatusDto>(text); break;
    case 6: Check<AG::CMPManual::CmpManualResultDto>(text); break;
    default: Check<DR::DataRequestMenuDto>(text); break;
  }
  return 0;
}
