// XmlDocumentParser: the framework's localization document parser (pugixml).
//
// Document shape (UTF-8, or UTF-16 with a byte order mark):
//
//   <?xml version="1.0" encoding="utf-8"?>
//   <resources>
//     <string name="gameover">Game Over</string>
//     <string name="score">Score</string>
//     <string name="score" culture="fr">Score</string>
//     <string name="colour" culture="en-US">Color</string>
//     <string name="tips"><![CDATA[Tap & hold]]></string>
//   </resources>
//
// - The root element is <resources>. Each <string> entry has a non-empty
//   `name` (the key); its value is its text exactly as written (entities
//   decoded, CDATA kept, white space kept; an empty element is the empty
//   text). Values come out as std::string.
// - An entry's optional `culture` attribute limits it to one culture: it
//   applies when it equals the culture's full name or its two-letter code
//   (case ignored); an entry without it applies to every culture. For each
//   key the most specific entry that applies wins (full name over code over
//   none), the later one among equals. So one file can hold a language's
//   texts with a few per-region variants, and the per-culture files that
//   providers read ("default", "fr", "fr-FR") need no attribute at all.
// - Malformed XML, or a root other than <resources>, raises
//   DocumentParseException: "Malformed localization document: <reason> at
//   line L, column C." An entry without a name, an unknown element or markup
//   inside a value is skipped with a warning in the log naming its line;
//   comments and processing instructions are ignored.
// Any thread; an instance holds no state.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "mvvm/localization/IDocumentParser.h"

namespace Mvvm {

class XmlDocumentParser final : public IDocumentParser {
 public:
  LocalizedData Parse(std::string_view document, const CultureInfo& culture) override;

  // As Parse, but a malformed document logs a warning naming `sourceName`
  // ("Malformed localization document \"ui.xml\": ...") and gives nullopt.
  std::optional<LocalizedData> TryParse(std::string_view document, const CultureInfo& culture,
                                        const std::string& sourceName);
};

}  // namespace Mvvm
