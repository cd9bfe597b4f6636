// ExceptionReport: the text of one error report and how it is stored, shared
// by the recorder that writes reports and the listing that reads them back.
//
// A report is: the local date and time ("MM/dd/yyyy HH:mm:ss"), "\n", the
// distinct id, "\n\n", then the message and its stack trace joined by "\n".
// The engine's log carries no stack trace, so the recorder puts one line of
// its own there saying what was logged and on which thread
// ("Error logged on the main thread"); the listing reads the type back from it.
//
// Reports are files named "<distinct id>#<number>" in the report folder; the
// number grows across runs through the counter file.
//
// Chunking: a report travels as pieces of 1000 characters (UTF-8 code
// points, so no piece splits a character), at most 10 of them.
//
// Plain functions over values; any thread.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log/Log.h"

namespace VoGameFrameworkHelper::ExceptionReport {

constexpr size_t kChunkChars = 1000;
constexpr size_t kMaxChunks = 10;

// The whole report text for `when` (already formatted), the distinct id, the message and its trace.
std::string Compose(std::string_view when, std::string_view distinctId, std::string_view condition,
                    std::string_view stackTrace);

// The trace line the recorder writes for a message the log gave no trace for.
std::string TraceLine(Gs::LogType type, bool mainThread);

// The report cut into pieces: chunks = characters / 1000 + 1 below 10000
// characters, else 10; the pieces stop at the first empty one.
std::vector<std::string> Chunks(std::string_view report);

// The file name of report `number`.
std::string FileName(std::string_view distinctId, long long number);
// The number in a report file's name, when it is one.
std::optional<long long> NumberOf(std::string_view fileName, std::string_view distinctId);

// What a person wants to see of a stored report.
struct Summary {
  long long number = 0;
  std::string time;       // the report's first line
  std::string type;       // "Error", "Exception", or "?" when the report does not say
  std::string firstLine;  // the message's first line
};
Summary Summarize(long long number, std::string_view text);

}  // namespace VoGameFrameworkHelper::ExceptionReport
