// libFuzzer target: CSVTable::CreateTable on arbitrary text, then every
// reading and writing operation on what it built, and the number readers on
// the same bytes. Malformed tables may throw their named errors; anything
// else escaping, or any memory fault, is a finding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

#include "engine/log/Log.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Extensions.h"
#include "framework/csv/CSVTable.h"
#include "framework/csv/CSVText.h"

using VoGameFramework::Core::Extensions;
using VoGameFramework::CSV::CSVTable;
using VoGameFramework::CSV::CSVText;

namespace {

// The table must hold what the plain reading of the format gives: every
// carriage return out, lines cut at line feeds, each line split by
// SplitLine, the first row of each key kept with its trimmed fields.
void CheckAgainstPlainReading(const CSVTable& table, std::string_view text) {
  std::string clean;
  for (char c : text) {
    if (c != '\r') clean.push_back(c);
  }
  std::vector<std::string> lines;
  for (size_t start = 0; start <= clean.size();) {
    size_t stop = clean.find('\n', start);
    if (stop == std::string::npos) stop = clean.size();
    if (stop > start) lines.push_back(clean.substr(start, stop - start));
    start = stop + 1;
  }
  std::unordered_set<std::string> seen;
  for (size_t l = 1; l < lines.size(); ++l) {
    std::vector<std::string> fields = CSVTable::SplitLine(lines[l]);
    bool blank = true;
    for (const std::string& f : fields) blank = blank && f.find_first_not_of(' ') == std::string::npos;
    if (blank) continue;
    std::string id(CSVText::Trim(fields.front()));
    if (!seen.insert(id).second) continue;
    auto row = table.DataObjDic().TryGetValue(id);
    if (!row || row->Count() != fields.size()) __builtin_trap();
    for (size_t k = 0; k < fields.size(); ++k) {
      if (row->ValueAt(k) != CSVText::Trim(fields[k])) __builtin_trap();
    }
  }
  if (seen.size() != table.DataObjDic().Count()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    Gs::Debug::SetConsoleEcho(false);
    return true;
  }();
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    if (auto table = CSVTable::CreateTable("fuzz", text)) {
      CheckAgainstPlainReading(*table, text);
      std::string content = table->GetContent();
      std::string dump = table->ToString();
      CSVTable copy(*table);
      for (const auto& row : *table) {
        for (const auto& [key, value] : *row) {
          (void)row->GetIntForKey(key, 0);
          (void)row->GetDoubleForKey(key, 0);
          (void)value;
        }
        (void)(*table)[row->ID()];
        copy.DeleteDataObject(row->ID());
      }
      // A row's values copied out and changed in place.
      if (table->DataObjDic().Count() > 0) {
        const auto& first = *table->begin();
        VoGameFramework::CSV::CSVDataObject own(*first);
        for (const auto& [key, value] : own) first->SetValue(key, std::string(value) + "!");
        (void)first->ToString();
        (void)own.ToString();
      }
      // What GetContent wrote must read again without faults.
      (void)CSVTable::CreateTable("again", content);
    }
  } catch (const VoGameFramework::Core::ArgumentException&) {
  } catch (const VoGameFramework::Core::IndexOutOfRangeException&) {
  }
  (void)CSVTable::SplitLine(text);
  int32_t i = 0;
  int64_t l = 0;
  float f = 0;
  double d = 0;
  (void)Extensions::IntTryParse(text, i);
  (void)Extensions::LongTryParse(text, l);
  (void)Extensions::FloatTryParse(text, f);
  (void)Extensions::DoubleTryParse(text, d);
  return 0;
}
