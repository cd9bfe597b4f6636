// PrivacyJson: the privacy records (PrivacyDtos.h) as JSON text, both ways.
//
// Writing: one key per member, named as the member; text as strings, flags as
// booleans, numbers and enumerations as integers (a flag set as its combined
// value), maps as objects of strings, lists as arrays, nested records as
// objects, and every empty member as null. A derived record writes its base's
// keys first. Bytes of text that are not UTF-8 are written as U+FFFD.
//
// Reading never relies on key order and never crashes on what it is given:
//   - a missing key leaves the member empty (null, 0 or false);
//   - keys the record does not have are ignored;
//   - the text "null" reads as no record, without an error;
//   - anything else that does not fit (not JSON, not an object, a wrong type,
//     a number outside the member's range, a fraction where an integer
//     belongs, nesting deeper than kMaxDepth) gives no record and an error
//     naming the member's path ("MainPage.Menus[1].Target.Type: ...").
// Enumerations read any 32-bit value, as the wire allows.
//
// Threading: plain functions; any thread.
#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "sdk/privacy/PrivacyDtos.h"

namespace Quarrow::PrivacyAPI::Dto::Json {

// Objects and arrays nested deeper than this are refused on reading, and
// records nested deeper (a page that leads to itself) on writing.
constexpr int kMaxDepth = 64;

// Writing a record nested deeper than kMaxDepth.
class PrivacyJsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

template <class T>
struct ReadResult {
  std::shared_ptr<T> record;  // none for "null" or on an error
  std::string error;          // empty when the text was read
  bool ok() const { return error.empty(); }
};

// The record's JSON text. Throws PrivacyJsonError for nesting past kMaxDepth.
template <class T>
std::string Write(const T& record);

template <class T>
ReadResult<T> Read(std::string_view text);

}  // namespace Quarrow::PrivacyAPI::Dto::Json
