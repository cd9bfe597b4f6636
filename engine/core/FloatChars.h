// Floating-point numbers to and from text, the same on every toolchain:
// FloatToChars writes what std::to_chars(first, last, value) writes (the
// shortest digits that read back exactly, in plain or exponent form,
// whichever is shorter), FloatToCharsScientific what it writes with
// chars_format::scientific, and FloatFromChars reads what std::from_chars
// reads (no leading space or '+', "inf", "infinity", "nan" and "nan(...)" in
// any case), exactly and whatever the C locale says. Standard libraries
// without the floating-point forms of those functions (libc++ 13, the
// browser build's) get the portable forms in Detail, which build on
// snprintf and strtod; stored files read and write alike on both.
// Thread-safe, no state.
#pragma once
#include <charconv>

namespace Gs {

std::to_chars_result FloatToChars(char* first, char* last, double value);
std::to_chars_result FloatToChars(char* first, char* last, float value);
std::to_chars_result FloatToCharsScientific(char* first, char* last, double value);
std::to_chars_result FloatToCharsScientific(char* first, char* last, float value);
// On a number out of range the value is left alone and ec is
// result_out_of_range, with ptr past the number, as std::from_chars does.
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value);
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value);

// The portable forms, reachable on every toolchain so tests can hold them
// against the standard ones.
namespace Detail {
std::to_chars_result PortableFloatToChars(char* first, char* last, double value, bool scientific);
std::to_chars_result PortableFloatToChars(char* first, char* last, float value, bool scientific);
std::from_chars_result PortableFloatFromChars(const char* first, const char* last, double& value);
std::from_chars_result PortableFloatFromChars(const char* first, const char* last, float& value);
}  // namespace Detail

}  // namespace Gs
