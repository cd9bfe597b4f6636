/*
 * Exercises the CSV line splitter, the tables built from text with it and the rows those tables
 * hand out, checking the log lines as closely as the results. Most tests build a small table from
 * literal text, look a row up by its first column and read values by column name; others assemble
 * tables and rows by hand. The fixture switches debug logging on and captures the engine log, so
 * tests with several steps clear it between them or compare everything gathered so far.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/Exceptions.h"
#include "framework/core/VoGFHelper.h"
#include "framework/csv/CSVTable.h"
#include "tests/framework/LogCapture.h"

namespace {

using VoGameFramework::Core::VoGFHelper;
using VoGameFramework::CSV::CSVDataObject;
using VoGameFramework::CSV::CSVTable;
using Strings = std::vector<std::string>;

class CSVTableTest : public ::testing::Test {
 protected:
  void SetUp() override { VoGFHelper::ShowLog = true; }
  void TearDown() override { VoGFHelper::ShowLog = false; }

  // The debug lines' text after their time stamp.
  Strings DebugTexts() const {
    Strings out;
    // The first 20 characters are taken to be the stamp; substr throws on a shorter message, so
    // every plain log line captured here must be at least that long.
    for (const std::string& m : log.Messages(Gs::LogType::Log)) out.push_back(m.substr(20));
    return out;
  }
  static Strings Ids(const CSVTable& table) {
    Strings ids;
    for (const auto& row : table) ids.emplace_back(row->ID());
    return ids;
  }

  GapstrideTest::LogCapture log;
};

// A trailing comma adds no field: "a," is one field and "," is one empty field. Text before an
// opening quote is dropped, and the character after a closing quote is skipped whatever it is. In
// "a"x,b the x is skipped that way, so the comma after it ends an empty field and the result is a,
// empty, b.
TEST_F(CSVTableTest, SplitLineFollowsTheFieldRules) {
  struct Case {
    const char* line;
    Strings fields;
    Strings errors;
  };
  // Inside quotes a pair stands for one quote, so the length of a run decides: the three that end
  // "q,""" are one literal quote and the closing one. "ab"" ends on an even run and never closes,
  // which gives an empty field and two errors. An even run at the start, as in ""x",y, is logged
  // but the field is still read.
  const Case cases[] = {
      {"a,b,c", {"a", "b", "c"}, {}},
      {"a,,b", {"a", "", "b"}, {}},
      {"a,", {"a"}, {}},
      {",a", {"", "a"}, {}},
      {",", {""}, {}},
      {"  a , b ", {"  a ", " b "}, {}},
      {"\"x,y\",z", {"x,y", "z"}, {}},
      {"a,\"say \"\"hi\"\", ok\",b", {"a", "say \"hi\", ok", "b"}, {}},
      {"a,\"q,\"\"\"", {"a", "q,\""}, {}},
      {"\"\"\"a\"", {"\"a"}, {}},
      {"ab\"c\",d", {"c", "d"}, {}},
      {"\"a\"x,b", {"a", "", "b"}, {}},
      {"\"abc", {""}, {"csv 字符串没有引号结束", "FindOddQuotation Error"}},
      {"a,\"b", {"a", ""}, {"csv 字符串没有引号结束", "FindOddQuotation Error"}},
      {"\"\"", {""}, {"csv 字符串没有引号结束", "FindOddQuotation Error"}},
      {"\"ab\"\"", {""}, {"csv字符串结束引号不为奇数", "FindOddQuotation Error"}},
      {"\"a\"\"b", {""}, {"csv 字符串没有引号结束", "FindOddQuotation Error"}},
      {"\"\"x\",y", {"\"x", "y"}, {"csv字符串开始引号不为奇数"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    log.Clear();
    EXPECT_EQ(CSVTable::SplitLine(c.line), c.fields);
    EXPECT_EQ(log.Errors(), c.errors);
  }
}

// The character after a closing quote is skipped whole, however many bytes
// it takes in UTF-8: the line splits as it would with one ASCII character there.
TEST_F(CSVTableTest, AWideCharacterAfterAClosingQuoteIsSkippedWhole) {
  const char* wide[] = {"\xC3\xA9", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80"};  // 2, 3 and 4 bytes
  // Puts c in place of each '@'. The search restarts from the front, so c must not contain '@' or
  // the loop would not end.
  auto with = [](std::string text, const std::string& c) {
    for (size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, c);
    return text;
  };
  const char* lines[] = {"\"a\"@", "\"a\"@,b", "k,\"a\"@", "\"a,b\"@,\"c\"@,d"};
  for (const char* c : wide) {
    for (const char* line : lines) {
      SCOPED_TRACE(with(line, c));
      EXPECT_EQ(CSVTable::SplitLine(with(line, c)), CSVTable::SplitLine(line));
    }
    // In the header and in rows: the table is read, with whole values.
    SCOPED_TRACE(c);
    // If just the first byte were skipped, the rest of the character would count as a third header
    // field and the keys would not match.
    auto table = CSVTable::CreateTable("T", with("ID,\"Text\"@\n1,\"hi\"@\n2,\"\xE4\xBD\xA0\"@\n", c));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->AtrributeKeys(), (Strings{"ID", "Text"}));
    EXPECT_EQ((*table)["1"]->GetValue("Text"), "hi");
    EXPECT_EQ((*table)["2"]->GetValue("Text"), "\xE4\xBD\xA0");
    // A row no longer outgrows its header.
    auto rows = CSVTable::CreateTable("T", with("ID,Text\n1,\"hi\"@\n2,b\n", c));
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ((*rows)["1"]->GetValue("Text"), "hi");
  }
  // A character cut short ends where its continuation bytes end.
  EXPECT_EQ(CSVTable::SplitLine("\"a\"\xE4\xB8,b"), (Strings{"a", "", "b"}));
  EXPECT_EQ(CSVTable::SplitLine("\"a\"\xF0"), (Strings{"a"}));
  EXPECT_TRUE(log.Errors().empty());
}

// The three lines are the header and two rows, so text with a single row gives null and a log
// line. Empty lines do not count towards them. Carriage returns are dropped first, so a row
// written with them around its 1 and its a still reads as 1,a. The line of a space, a tab and a
// comma does count as data, and its key trims down to the empty string.
TEST_F(CSVTableTest, CreateTableNeedsThreeNonEmptyLines) {
  struct Case {
    const char* text;
    bool made;
    Strings ids;
  };
  const Case cases[] = {
      {"ID,Name\n1,a", false, {}},
      {"ID,Name\n\n\n1,a\n\n", false, {}},
      {"ID,Name\n1,a\n2,b", true, {"1", "2"}},
      {"\r\nID,Name\r\n1,a\r\n\r\n2,b\r\n", true, {"1", "2"}},
      {"ID,Name\r\r\n\r1\r,\ra\r\n2,b", true, {"1", "2"}},  // carriage returns go anywhere
      {"ID,Name\n\r\n1,a\n\r", false, {}},                  // a line of them only is empty
      {"ID,Name\n1,a\n ,  , \n,,\n2,b", true, {"1", "2"}},  // lines of commas and spaces are skipped
      {"ID,Name\n1,a\n \t,\n", true, {"1", ""}},            // a tab is not a space
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    log.Clear();
    auto table = CSVTable::CreateTable("T", c.text);
    EXPECT_EQ(table != nullptr, c.made);
    EXPECT_EQ(log.Has("CreateTable err"), !c.made);
    if (table) {
      EXPECT_EQ(Ids(*table), c.ids);
      EXPECT_EQ(table->Name(), "T");
    }
  }
}

// Lookups use trimmed names, and values are trimmed even when quoted. Trimming covers tabs, the
// ideographic space (E3 80 80) and the no-break space (C2 A0). AtrributeKeys and GetFormat show
// the untrimmed header, so " ID " and "ID" give different formats.
TEST_F(CSVTableTest, KeysAndValuesAreTrimmedButTheHeaderIsKeptAsWritten) {
  auto table = CSVTable::CreateTable("T", " ID ,\xE3\x80\x80Name\xC2\xA0,Age\n 7 , abc ,\t3\n8,\"  q \"\n");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->AtrributeKeys(), (Strings{" ID ", "\xE3\x80\x80Name\xC2\xA0", "Age"}));
  EXPECT_EQ(table->GetFormat(), " ID -\xE3\x80\x80Name\xC2\xA0-Age-");
  auto row = (*table)["7"];
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->ID(), "7");
  EXPECT_EQ(row->GetValue("ID"), "7");
  EXPECT_EQ(row->GetValue("Name"), "abc");
  EXPECT_EQ((*row)["Age"], "3");
  EXPECT_EQ(row->AllKeys(), table->AtrributeKeys());
  // A shorter row lacks the missing keys.
  auto shortRow = (*table)["8"];
  EXPECT_EQ(shortRow->GetValue("Name"), "q");
  EXPECT_FALSE(shortRow->ContainsKey("Age"));
  EXPECT_EQ(shortRow->GetValue("Age"), "");
  EXPECT_EQ(DebugTexts(), (Strings{"CSVDataObject : 8 The data not include value of this key Age"}));
}

TEST_F(CSVTableTest, QuotedFieldsReadBackWhole) {
  auto table = CSVTable::CreateTable("T", "ID,Text,End\n1,\"a, \"\"b\"\" c\",x\n2,y,\"tail, \"\"quoted\"\"\"\n");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ((*table)["1"]->GetValue("Text"), "a, \"b\" c");
  EXPECT_EQ((*table)["1"]->GetValue("End"), "x");
  EXPECT_EQ((*table)["2"]->GetValue("End"), "tail, \"quoted\"");
  EXPECT_TRUE(log.Errors().empty());

  // An unclosed quote gives an empty field and drops the rest of its line.
  auto broken = CSVTable::CreateTable("T", "ID,Text,End\n1,\"open \"\" never,x\n2,y,z\n");
  ASSERT_NE(broken, nullptr);
  // The doubled quote is a literal one, so the field opened before it never closes and takes the
  // comma and x with it. The row holds just ID and an empty Text; End is absent.
  EXPECT_EQ((*broken)["1"]->Count(), 2u);
  EXPECT_EQ((*broken)["1"]->GetValue("Text"), "");
  EXPECT_EQ((*broken)["2"]->GetValue("End"), "z");
  EXPECT_EQ(log.Errors(), (Strings{"csv 字符串没有引号结束", "FindOddQuotation Error"}));
}

TEST_F(CSVTableTest, DuplicatePrimaryKeyKeepsTheFirstRow) {
  auto table = CSVTable::CreateTable("T", "ID,V\nk,first\nk,second\nm,third\n");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(Ids(*table), (Strings{"k", "m"}));
  EXPECT_EQ((*table)["k"]->GetValue("V"), "first");
  EXPECT_EQ(log.Errors(), (Strings{"表中已经存在主键为 'k' 的对象！设置失败！"}));
}

// Two kinds of row stop the build with an exception instead of a log line: one with more fields
// than the header, and one that fills a second column of the same trimmed name. For "ID,V, V" the
// row 1,a,b stores a under V, then b meets V again and throws.
TEST_F(CSVTableTest, MalformedTablesThrowWhileBuildingARow) {
  EXPECT_THROW(CSVTable::CreateTable("T", "ID,V\n1,a,extra\n2,b\n"), VoGameFramework::Core::IndexOutOfRangeException);
  try {
    CSVTable::CreateTable("T", "ID,V, V\n1,a,b\n2,b\n");
    ADD_FAILURE() << "no error";
  } catch (const VoGameFramework::Core::ArgumentException& e) {
    EXPECT_STREQ(e.what(), "An item with the same key has already been added. Key: V");
  }
  // Rows that stop before the repeated key are fine.
  auto table = CSVTable::CreateTable("T", "ID,V,V\n1,a\n2,b\n");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->DataObjDic().Count(), 2u);
}

TEST_F(CSVTableTest, TypedGettersReadAnyStyleOrFallBack) {
  // The quotes keep 1,234.5 in one field, and its comma is then read as a group separator.
  auto table = CSVTable::CreateTable("T", "ID,N,F,Bad\nr, 12 ,\"1,234.5\",abc\nq,(3),1e2,\n");
  ASSERT_NE(table, nullptr);
  auto r = (*table)["r"];
  EXPECT_EQ(r->GetIntForKey("N", -1), 12);
  EXPECT_EQ(r->GetLongForKey("N", -1), 12);
  EXPECT_FLOAT_EQ(r->GetFloatForKey("F", -1), 1234.5f);
  EXPECT_DOUBLE_EQ(r->GetDoubleForKey("F", -1), 1234.5);
  EXPECT_EQ((*table)["q"]->GetIntForKey("N", 0), -3);
  EXPECT_EQ((*table)["q"]->GetIntForKey("F", 0), 100);
  EXPECT_TRUE(DebugTexts().empty());

  EXPECT_EQ(r->GetIntForKey("Bad", 7), 7);
  EXPECT_EQ(r->GetFloatForKey("Bad", 1.5f), 1.5f);
  EXPECT_EQ(r->GetLongForKey("Bad", 8), 8);
  EXPECT_EQ(r->GetDoubleForKey("Bad", 2.5), 2.5);
  EXPECT_EQ(r->GetIntForKey("Missing", 9), 9);
  // The missing key leaves two lines: one for the absent value, then one for the empty text that
  // does not convert, which is why the last message ends in a space.
  EXPECT_EQ(DebugTexts(), (Strings{"CSVDataObject : GetIntForKey Bad abc", "CSVDataObject : GetFloatForKey Bad abc",
                                   "CSVDataObject : GetLongForKey Bad abc", "CSVDataObject : DoubleTryParse Bad abc",
                                   "CSVDataObject : r The data not include value of this key Missing",
                                   "CSVDataObject : GetIntForKey Missing "}));
}

TEST_F(CSVTableTest, GetContentWritesRowsBack) {
  const std::string text = "ID,Name,Age\n1,abc,3\n2,def,4";
  auto table = CSVTable::CreateTable("T", text);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->GetContent(), text);
  EXPECT_EQ(table->ToString(), "ID:1Name:abcAge:3\nID:2Name:defAge:4\n");

  // A short row keeps a comma after its last value; values are written unquoted.
  auto shortRows = CSVTable::CreateTable("T", "ID,A,B\n1,\"x,y\"\n2,p,q\n");
  EXPECT_EQ(shortRows->GetContent(), "ID,A,B\n1,x,y,\n2,p,q");

  CSVTable empty("E", {"ID", "Name"});
  EXPECT_EQ(empty.GetContent(), "ID,Name");
  EXPECT_EQ(log.Messages(Gs::LogType::Warning),
            (Strings{"The table is empty, fuction named 'GetContent()' will just retrun key's list."}));
}

TEST_F(CSVTableTest, AddSetAndDeleteCheckKeyAndSignature) {
  CSVTable table("T", {"ID", "Name"});
  // The pairs stay ID and Name whatever keys says, so a row with the keys ID and Nom is refused
  // for its key list, not for its values.
  auto row = [](const char* id, const char* name, Strings keys = {"ID", "Name"}) {
    return std::make_shared<CSVDataObject>(
        id, std::vector<std::pair<std::string, std::string>>{{"ID", id}, {"Name", name}}, keys);
  };
  // Only the first two are stored. The third has ID 3 under key x, the fourth has another
  // signature and the fifth repeats key 1; each of these logs one error.
  table.AddDataObject("1", row("1", "a"));
  table.AddDataObject("2", row("2", "b"));
  table.AddDataObject("x", row("3", "c"));
  table.AddDataObject("3", row("3", "c", {"ID", "Nom"}));
  table.AddDataObject("1", row("1", "again"));
  EXPECT_EQ(log.Errors(),
            (Strings{"所设对象的主键值与给定主键值不同！设置失败！", "所设对象的的签名与表的签名不同！设置失败！",
                     "表中已经存在主键为 '1' 的对象！设置失败！"}));
  log.Clear();
  table.SetDataObject("1", row("1", "replaced"));  // keeps its place
  table.SetDataObject("3", row("3", "c"));
  table.SetDataObject("4", row("4", "d", {"ID", "Nom"}));
  EXPECT_EQ(Ids(table), (Strings{"1", "2", "3"}));
  EXPECT_EQ(table["1"]->GetValue("Name"), "replaced");
  EXPECT_EQ(log.Errors(), (Strings{"所设对象的的签名与表的签名不同！设置失败！"}));

  log.Clear();
  // The copy has its own set of keys but the same row objects, so deleting from it leaves the
  // original whole.
  CSVTable copy(table);
  copy.DeleteDataObject("2");
  copy.DeleteDataObject("2");
  EXPECT_EQ(table["9"], nullptr);
  EXPECT_EQ(log.Errors(), (Strings{"The table not include the key.", "The table not include data of this key."}));
  EXPECT_EQ(Ids(copy), (Strings{"1", "3"}));
  EXPECT_EQ(Ids(table), (Strings{"1", "2", "3"}));
  EXPECT_EQ(copy["3"], table["3"]);  // rows are shared
  copy.AddDataObject("2", row("2", "back"));
  // A key deleted and added again goes to the end, unlike one replaced through SetDataObject.
  EXPECT_EQ(Ids(copy), (Strings{"1", "3", "2"}));
  copy.DeleteAllDataObject();
  EXPECT_EQ(copy.DataObjDic().Count(), 0u);
  EXPECT_EQ(table.DataObjDic().Count(), 3u);
}

TEST_F(CSVTableTest, RowValuesChangeOnlyForExistingKeys) {
  auto table = CSVTable::CreateTable("T", "ID,Name\n7,abc\n8,d\n");
  auto row = (*table)["7"];
  row->SetValue("Name", "xyz");
  row->SetValue("Other", "no");
  EXPECT_EQ(row->ToString(), "ID:7Name:xyz");
  EXPECT_EQ(row->Count(), 2u);
  EXPECT_EQ(DebugTexts(), (Strings{"CSVDataObject : 7 The data not include the key Other"}));
  Strings pairs;
  for (auto [key, value] : *row) pairs.push_back(key + "=" + std::string(value));
  EXPECT_EQ(pairs, (Strings{"ID=7", "Name=xyz"}));
}

TEST_F(CSVTableTest, RowsOutliveTheirTableAndChangeOnlyThemselves) {
  std::shared_ptr<CSVDataObject> kept;
  std::shared_ptr<CSVDataObject> sibling;
  {
    // The first ID is too long for the in-place buffer of common std::string implementations, and
    // the quoted text has pairs to unescape. Rows that merely pointed into the table or the moved
    // text would read freed memory once this block ends.
    std::string text = "ID,Name\nan-identifier-longer-than-small,\"x \"\"y\"\"\"\nb,c\n";
    auto table = CSVTable::CreateTableFrom("T", std::move(text));
    ASSERT_NE(table, nullptr);
    kept = (*table)["an-identifier-longer-than-small"];
    sibling = (*table)["b"];
  }
  // The table is gone; its rows still read.
  EXPECT_EQ(kept->ID(), "an-identifier-longer-than-small");
  EXPECT_EQ(kept->GetValue("Name"), "x \"y\"");
  CSVDataObject copy(*kept);
  kept->SetValue("Name", "changed");
  EXPECT_EQ(kept->GetValue("Name"), "changed");
  EXPECT_EQ(kept->ID(), "an-identifier-longer-than-small");
  EXPECT_EQ(copy.GetValue("Name"), "x \"y\"");
  EXPECT_EQ(sibling->GetValue("Name"), "c");
  EXPECT_EQ(kept->GetFormat(), "ID-Name-");
}

}  // namespace
