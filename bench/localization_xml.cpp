// Localization XML documents: our parser (pugixml plus entry rules and the
// per-culture choice) beside pugixml's bare parse of the same bytes, the
// floor it stands on. A language table of 400 entries, a quarter of them
// with regional variants.
#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <string>

#include "engine/log/Log.h"
#include "mvvm/localization/XmlDocumentParser.h"

namespace {

std::string MakeDocument(int entries) {
  std::string doc = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources>\n";
  for (int i = 0; i < entries; ++i) {
    std::string key = "key" + std::to_string(i);
    doc += "  <string name=\"" + key + "\">The text of " + key + ", with &amp; an entity</string>\n";
    if (i % 4 == 0) doc += "  <string name=\"" + key + "\" culture=\"fr-FR\">Le texte de " + key + "</string>\n";
  }
  doc += "</resources>\n";
  return doc;
}

void BM_XmlDocumentParser(benchmark::State& state) {
  Gs::Debug::SetConsoleEcho(false);
  std::string doc = MakeDocument(static_cast<int>(state.range(0)));
  Mvvm::XmlDocumentParser parser;
  Mvvm::CultureInfo culture("fr-FR");
  for (auto _ : state) {
    Mvvm::LocalizedData data = parser.Parse(doc, culture);
    benchmark::DoNotOptimize(data);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(doc.size()));
}

void BM_PugixmlBareParse(benchmark::State& state) {
  std::string doc = MakeDocument(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    pugi::xml_document xml;
    pugi::xml_parse_result r = xml.load_buffer(doc.data(), doc.size(), pugi::parse_default | pugi::parse_ws_pcdata);
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(doc.size()));
}

}  // namespace

BENCHMARK(BM_XmlDocumentParser)->Arg(400);
BENCHMARK(BM_PugixmlBareParse)->Arg(400);
BENCHMARK_MAIN();
