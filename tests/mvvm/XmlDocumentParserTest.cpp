/*
 * Checks the parser that turns a <resources> document into a map of localized values for one
 * culture. Text has to come through unchanged, and among entries of the same name the one closest
 * to the culture is taken. Problems fall into two groups: a single bad entry is skipped with a
 * warning, while a broken document raises an exception from Parse. TryParse turns that exception
 * into one warning and an empty result.
 */
#include <gtest/gtest.h>

#include <string>

#include "mvvm/core/Exceptions.h"
#include "mvvm/localization/XmlDocumentParser.h"
#include "tests/engine/EngineTestUtil.h"

using namespace Mvvm;

namespace {
// Gives a marker for an absent key and another for a value of a different type, so an entry stored
// as an empty string can be told from a missing one.
std::string Text(const LocalizedData& d, const std::string& key) {
  auto it = d.find(key);
  if (it == d.end()) return "<missing>";
  // The pointer form of any_cast returns null on a wrong type where the reference form would
  // throw.
  const auto* s = std::any_cast<std::string>(&it->second);
  return s ? *s : "<not text>";
}
}  // namespace

TEST(XmlDocumentParser, ReadsEntriesExactlyAsWritten) {
  GsTest::LogCapture log;
  // Starts with a UTF-8 byte order mark, a declaration and a comment, none of which may disturb
  // the entries. The non-ASCII value is given as raw bytes and must come out byte for byte.
  const char* doc = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                    "<!-- fail screen -->\n"
                    "<resources>\n"
                    "  <string name=\"gameover\">Game Over</string>\n"
                    "  <string name=\"tips\"><![CDATA[Tap & <hold>]]></string>\n"
                    "  <string name=\"amp\">Fish &amp; chips</string>\n"
                    "  <string name=\"space\"> </string>\n"
                    "  <string name=\"lines\">one\ntwo</string>\n"
                    "  <string name=\"empty\"/>\n"
                    "  <string name=\"gameover\">Game Over!</string>\n"
                    "  <string name=\"zh\">\xE6\xB8\xB8\xE6\x88\x8F\xE7\xBB\x93\xE6\x9D\x9F</string>\n"
                    "</resources>\n";
  LocalizedData d = XmlDocumentParser().Parse(doc, CultureInfo("en"));
  // Eight elements, but "gameover" occurs twice, so seven keys remain.
  EXPECT_EQ(d.size(), 7u);
  EXPECT_EQ(Text(d, "gameover"), "Game Over!");  // the later of equals wins
  EXPECT_EQ(Text(d, "tips"), "Tap & <hold>");
  EXPECT_EQ(Text(d, "amp"), "Fish & chips");
  EXPECT_EQ(Text(d, "space"), " ");
  EXPECT_EQ(Text(d, "lines"), "one\ntwo");
  EXPECT_EQ(Text(d, "empty"), "");
  EXPECT_EQ(Text(d, "zh"), "\xE6\xB8\xB8\xE6\x88\x8F\xE7\xBB\x93\xE6\x9D\x9F");
  // Neither the repeated key nor the white space between the entries is worth a warning.
  EXPECT_TRUE(log.lines.empty());
}

TEST(XmlDocumentParser, TheMostSpecificCultureEntryWins) {
  // The exact culture stands before the general entry for "colour" and after it for "score", so
  // the order in the document cannot be what decides.
  const char* doc = R"(<resources>
    <string name="colour" culture="en-US">Color</string>
    <string name="colour">Colour</string>
    <string name="score">Score</string>
    <string name="score" culture="FR">Score (fr)</string>
    <string name="score" culture="fr-CA">Pointage</string>
    <string name="only-de" culture="de">Farbe</string>
  </resources>)";
  struct Case {
    const char* culture;
    const char* colour;
    const char* score;
    const char* onlyDe;
  };
  // A culture falls back from language and region to the language and then to the unmarked entry:
  // "fr-FR" finds no entry of its own and takes "FR". Case does not matter, and "fr_CA" is read
  // like "fr-CA". An entry for another region does not apply, so "en-GB" gets "Colour" and not
  // "Color".
  for (Case c : {Case{"en-US", "Color", "Score", "<missing>"}, Case{"en-GB", "Colour", "Score", "<missing>"},
                 Case{"fr-FR", "Colour", "Score (fr)", "<missing>"}, Case{"fr_CA", "Colour", "Pointage", "<missing>"},
                 Case{"de", "Colour", "Score", "Farbe"}, Case{"", "Colour", "Score", "<missing>"}}) {
    LocalizedData d = XmlDocumentParser().Parse(doc, CultureInfo(c.culture));
    EXPECT_EQ(Text(d, "colour"), c.colour) << c.culture;
    EXPECT_EQ(Text(d, "score"), c.score) << c.culture;
    EXPECT_EQ(Text(d, "only-de"), c.onlyDe) << c.culture;
  }
}

TEST(XmlDocumentParser, MalformedDocumentsRaiseWithWhereAndWhy) {
  struct Case {
    const char* document;
    const char* expected;  // a part of the message
  };
  for (Case c : {
           Case{"<resources><string name=\"a\">x</resources>", "at line 1, column"},
           Case{"<resources>\n  <string name=\"a\">x\n", "at line 2"},
           Case{"", "No document element found"},
           Case{"   \n\t", "No document element found at line 2"},
           Case{"<strings><string name=\"a\">x</string></strings>", "the root element is <strings>, not <resources>"},
           Case{"<resources><string name=\"a\">x</string></resources>\n<extra/>", "a second root element <extra> at line 2, column 1"},
           Case{"<resources><string name=\"a>x</string></resources>", "Malformed localization document: "},
           Case{"\x00\x01\x02", "Malformed localization document: "},
       }) {
    try {
      XmlDocumentParser().Parse(c.document, CultureInfo("en"));
      // Records the failure without leaving the test, so the remaining documents are still tried.
      ADD_FAILURE() << "accepted: " << c.document;
    } catch (const DocumentParseException& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
}

TEST(XmlDocumentParser, BadEntriesAreSkippedWithAWarning) {
  GsTest::LogCapture log;
  const char* doc = "<resources>\n"
                    "  <string>no name</string>\n"
                    "  <string name=\"\">empty name</string>\n"
                    "  <int name=\"n\">3</int>\n"
                    "  <string name=\"bold\">a <b>b</b></string>\n"
                    "  stray text\n"
                    "  <string name=\"ok\">fine</string>\n"
                    "</resources>";
  LocalizedData d = XmlDocumentParser().Parse(doc, CultureInfo("en"));
  // An entry with markup inside is dropped as a whole. No shortened value such as "a " is stored
  // for "bold".
  EXPECT_EQ(d.size(), 1u);
  EXPECT_EQ(Text(d, "ok"), "fine");
  // The position is that of the element's opening bracket: two spaces of indentation put it in
  // column 3.
  EXPECT_TRUE(log.Contains("Localization document: a <string> without a name at line 2, column 3; skipped."));
  EXPECT_TRUE(log.Contains("a <string> without a name at line 3"));
  EXPECT_TRUE(log.Contains("unknown element <int> at line 4"));
  EXPECT_TRUE(log.Contains("markup inside the value of \"bold\" at line 5"));
  EXPECT_TRUE(log.Contains("text outside an entry"));
}

TEST(XmlDocumentParser, TryParseLogsOneClearLine) {
  GsTest::LogCapture log;
  XmlDocumentParser parser;
  EXPECT_FALSE(parser.TryParse("<resources><string name='a'>", CultureInfo("fr"), "fr/ui.xml").has_value());
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].second, Gs::LogType::Warning);
  // rfind with position 0 looks only at the start of the text, so this checks that the message
  // begins with the prefix and the file name.
  EXPECT_EQ(log.lines[0].first.rfind("Malformed localization document \"fr/ui.xml\": ", 0), 0u) << log.lines[0].first;
  // The same parser object is used again, so a failed document must not affect the next one.
  auto good = parser.TryParse("<resources><string name='a'>A</string></resources>", CultureInfo("fr"), "fr/ui.xml");
  ASSERT_TRUE(good.has_value());
  EXPECT_EQ(Text(*good, "a"), "A");
}
