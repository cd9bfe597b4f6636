/*
 * Reads an XML localization document into key/value texts for one culture. Parse first settles
 * whether the document as a whole is usable, and throws with line and column when it is not; after
 * that, a faulty entry costs only itself, with a warning and a skip. Each entry that applies gets
 * a specificity, and a side table remembers the one kept per key, so the order of entries matters
 * only between equals. TryParse wraps Parse and turns its document exception into a logged warning
 * and an empty optional.
 */
#include "mvvm/localization/XmlDocumentParser.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <unordered_map>

#include "mvvm/core/Log.h"
#include "mvvm/core/Exceptions.h"

namespace Mvvm {

namespace {

struct Position {
  size_t line = 1;
  size_t column = 1;
};

// Line and column (from 1) of a byte offset into the document.
Position PositionOf(std::string_view document, ptrdiff_t offset) {
  Position p;
  size_t end = offset < 0 ? 0 : std::min(static_cast<size_t>(offset), document.size());
  for (size_t i = 0; i < end; ++i) {
    if (document[i] == '\n') {
      ++p.line;
      p.column = 1;
    } else {
      ++p.column;
    }
  }
  return p;
}

std::string At(std::string_view document, ptrdiff_t offset) {
  Position p = PositionOf(document, offset);
  return "line " + std::to_string(p.line) + ", column " + std::to_string(p.column);
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// 0: for every culture; 1: for the culture's language; 2: for exactly this culture; -1: not for it.
int Specificity(const pugi::xml_node& entry, const CultureInfo& culture) {
  pugi::xml_attribute attr = entry.attribute("culture");
  if (!attr) return 0;
  std::string_view wanted = attr.value();
  // The name is tried before the code: for culture "fr" both are equal, and the entry counts as
  // exact. The empty checks keep an empty attribute from matching the invariant culture, which
  // thus takes only entries without the attribute.
  if (!culture.Name().empty() && EqualsIgnoreCase(wanted, culture.Name())) return 2;
  if (!culture.TwoLetterISOLanguageName().empty() && EqualsIgnoreCase(wanted, culture.TwoLetterISOLanguageName())) {
    return 1;
  }
  return -1;
}

// Where a node starts: an element's "<" (pugixml points at its name), a text's first character.
ptrdiff_t StartOf(const pugi::xml_node& node) {
  ptrdiff_t offset = node.offset_debug();
  return node.type() == pugi::node_element && offset > 0 ? offset - 1 : offset;
}

void Warn(std::string_view document, const pugi::xml_node& node, const std::string& what) {
  Log::Warn("Localization document: " + what + " at " + At(document, StartOf(node)) + "; skipped.");
}

}  // namespace

LocalizedData XmlDocumentParser::Parse(std::string_view document, const CultureInfo& culture) {
  pugi::xml_document xml;
  // Keep white-space-only values: a value of " " is a value.
  unsigned options = pugi::parse_default | pugi::parse_ws_pcdata;
  // The parser works on a copy of its own, so the caller's text stays unchanged.
  pugi::xml_parse_result parsed = xml.load_buffer(document.data(), document.size(), options, pugi::encoding_auto);
  if (!parsed) {
    throw DocumentParseException(std::string("Malformed localization document: ") + parsed.description() + " at " +
                                 At(document, parsed.offset) + ".");
  }
  pugi::xml_node root = xml.document_element();
  if (!root) {
    throw DocumentParseException("Malformed localization document: no root element at " +
                                 At(document, static_cast<ptrdiff_t>(document.size())) + ".");
  }
  // pugixml reads fragments; a document has exactly one root.
  for (pugi::xml_node extra = root.next_sibling(); extra; extra = extra.next_sibling()) {
    if (extra.type() == pugi::node_element) {
      throw DocumentParseException(std::string("Malformed localization document: a second root element <") +
                                   extra.name() + "> at " + At(document, StartOf(extra)) + ".");
    }
  }
  if (std::strcmp(root.name(), "resources") != 0) {
    throw DocumentParseException(std::string("Malformed localization document: the root element is <") + root.name() +
                                 ">, not <resources>, at " + At(document, StartOf(root)) + ".");
  }

  // An upper limit, since layout and comments count as children too; it only spares rehashing.
  size_t entries = static_cast<size_t>(std::distance(root.children().begin(), root.children().end()));
  LocalizedData data;
  data.reserve(entries);
  std::unordered_map<std::string, int> chosen;  // key -> specificity of the entry kept
  chosen.reserve(entries);
  for (pugi::xml_node entry : root.children()) {
    if (entry.type() != pugi::node_element) {
      // Keeping white-space text for the sake of values also turns the indentation between entries
      // into text nodes, which are passed over without a warning.
      bool blank = entry.type() == pugi::node_pcdata &&
                   std::all_of(entry.value(), entry.value() + std::strlen(entry.value()),
                               [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
      if (entry.type() == pugi::node_pcdata && !blank) Warn(document, entry, "text outside an entry");
      continue;  // comments, processing instructions, layout
    }
    if (std::strcmp(entry.name(), "string") != 0) {
      Warn(document, entry, std::string("unknown element <") + entry.name() + ">");
      continue;
    }
    // A missing attribute reads as empty text, so both cases end in the skip below.
    std::string key = entry.attribute("name").value();
    if (key.empty()) {
      Warn(document, entry, "a <string> without a name");
      continue;
    }
    int specificity = Specificity(entry, culture);
    if (specificity < 0) continue;  // another culture's variant
    std::string value;
    bool markup = false;
    for (pugi::xml_node part : entry.children()) {
      if (part.type() == pugi::node_pcdata || part.type() == pugi::node_cdata) {
        // Text broken up by CDATA or a comment is joined in document order: the pieces "a", "b"
        // and "c" give "abc".
        value += part.value();
      } else if (part.type() == pugi::node_element) {
        markup = true;
      }
    }
    // Checked before the key is claimed, so a skipped entry does not displace one already kept.
    if (markup) {
      Warn(document, entry, "markup inside the value of \"" + key + "\"");
      continue;
    }
    auto [it, added] = chosen.try_emplace(key, specificity);
    if (!added) {
      // For fr-FR, an "fr" entry (1) replaces a plain one (0), and a plain one coming later is
      // passed over. Equal numbers fall through to the overwrite.
      if (it->second > specificity) continue;
      it->second = specificity;
    }
    data.insert_or_assign(std::move(key), std::move(value));
  }
  return data;
}

std::optional<LocalizedData> XmlDocumentParser::TryParse(std::string_view document, const CultureInfo& culture,
                                                         const std::string& sourceName) {
  try {
    return Parse(document, culture);
  } catch (const DocumentParseException& e) {
    std::string message = e.what();
    const std::string prefix = "Malformed localization document: ";
    // The prefix is cut so that the phrase does not appear twice once the source name is added.
    if (message.rfind(prefix, 0) == 0) message = message.substr(prefix.size());
    Log::Warn("Malformed localization document \"" + sourceName + "\": " + message);
    return std::nullopt;
  }
}

}  // namespace Mvvm
