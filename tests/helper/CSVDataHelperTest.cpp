/*
 * Writes small tables into a temporary folder and checks how the CSV helper loads, decodes,
 * deciphers and saves them, and how it finds built-in resources. Failures come back as null plus a
 * captured log line. The error lists are compared whole, so an extra message fails a test too, and
 * the log is cleared between steps that expect different errors. The content decryption and the
 * resource root are static and outlive a test, so they are reset after each one.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/Engine.h"
#include "framework/core/BuiltInResources.h"
#include "helper/csv/CSVDataHelper.h"
#include "tests/framework/LogCapture.h"

namespace {

using VoGameFramework::Core::BuiltInResources;
using VoGameFramework::CSV::CSVTable;
using VoGameFrameworkHelper::CSVDataHelper;
namespace fs = std::filesystem;

// The stream is a temporary that closes at the end of the statement, so the whole file is on disk
// before a load reads it. Binary mode keeps the bytes as given.
void Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Applying it twice gives back the input, so the same function enciphers the test file and serves
// as its decryption.
void Xor(std::span<uint8_t> data) {
  for (uint8_t& b : data) b ^= 0x5A;
}

class CSVDataHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side out of each other's folder.
    // Removing the folder first clears what an earlier run with the same id may have left.
    dir = fs::path(GAPSTRIDE_TEST_TMP) / ("csvhelper_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    helper = CSVDataHelper::Instance();
  }
  void TearDown() override {
    CSVDataHelper::SetContentDecryption(nullptr);
    BuiltInResources::SetRootPath({});
    fs::remove_all(dir);
  }

  GapstrideTest::LogCapture log;
  Gs::Engine engine;
  CSVDataHelper* helper = nullptr;
  fs::path dir;
};

TEST_F(CSVDataHelperTest, LoadsFilesByNameOrFullPath) {
  Write(dir / "Lang.csv", "ID,LanguageValue\nhello,Bonjour\nbye,Salut\n");
  Write(dir / "Lang.txt", "ID,V\na,1\nb,2\n");
  auto byName = helper->Load("Lang", dir.string(), false);
  ASSERT_NE(byName, nullptr);
  EXPECT_EQ(byName->Name(), (dir / "Lang.csv").string());
  EXPECT_EQ((*byName)["hello"]->GetValue("LanguageValue"), "Bonjour");
  auto otherSuffix = helper->Load("Lang", dir.string(), false, ".txt");
  ASSERT_NE(otherSuffix, nullptr);
  EXPECT_EQ(otherSuffix->DataObjDic().Count(), 2u);
  auto byPath = helper->Load((dir / "Lang.csv").string(), false);
  ASSERT_NE(byPath, nullptr);
  // The text comes back without the final line break of the file.
  EXPECT_EQ(byPath->GetContent(), "ID,LanguageValue\nhello,Bonjour\nbye,Salut");
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(CSVDataHelperTest, MissingFilesAndMalformedTablesGiveNothing) {
  EXPECT_EQ(helper->Load("None", dir.string(), false), nullptr);
  EXPECT_EQ(helper->Load((dir / "none.csv").string(), false), nullptr);
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"Load err" + (dir / "None.csv").string(),
                                                    "Load err" + (dir / "none.csv").string()}));
  log.Clear();
  // The first row has three cells for two columns, which makes the whole table fail, not just that
  // row.
  Write(dir / "Bad.csv", "ID,V\n1,a,too long\n2,b\n");
  EXPECT_EQ(helper->Load("Bad", dir.string(), false), nullptr);
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"Index was outside the bounds of the array."}));
  log.Clear();
  EXPECT_EQ(helper->Load((dir / "Bad.csv").string(), false), nullptr);  // this form stays quiet
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(CSVDataHelperTest, DecodesUtf8WithoutByteOrderMark) {
  // If the mark stayed in, the first column would not be named "ID". In row 2, 0xFF can't start a
  // sequence and 0xC3 lacks its second byte, so each becomes one replacement mark.
  Write(dir / "Bom.csv", "\xEF\xBB\xBFID,Name\n1,caf\xC3\xA9\n2,bad\xFF\xC3\n");
  auto table = helper->Load("Bom", dir.string(), false);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->AtrributeKeys().front(), "ID");
  EXPECT_EQ((*table)["1"]->GetValue("Name"), "caf\xC3\xA9");
  EXPECT_EQ((*table)["2"]->GetValue("Name"), "bad\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(CSVDataHelper::DecodeUtf8("a\xE4\xB8x"), "a\xEF\xBF\xBDx");  // one mark for a cut-off sequence
  // 0xED may not be followed by 0xA0, so no sequence begins and each of the three bytes gets its
  // own mark.
  EXPECT_EQ(CSVDataHelper::DecodeUtf8("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // no surrogates
}

TEST_F(CSVDataHelperTest, EncipheredFilesNeedTheContentDecryption) {
  std::string plain = "ID,V\n1,secret\n2,b\n";
  std::vector<uint8_t> bytes(plain.begin(), plain.end());
  Xor(bytes);
  Write(dir / "Enc.csv", std::string(bytes.begin(), bytes.end()));
  // With the enciphered flag set and no decryption given, the load stops with an error and doesn't
  // parse the raw bytes.
  EXPECT_EQ(helper->Load("Enc", dir.string(), true), nullptr);
  EXPECT_EQ(log.Errors(),
            (std::vector<std::string>{"Load err: no content decryption for " + (dir / "Enc.csv").string()}));
  CSVDataHelper::SetContentDecryption(Xor);
  auto table = helper->Load("Enc", dir.string(), true);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ((*table)["1"]->GetValue("V"), "secret");
}

TEST_F(CSVDataHelperTest, SaveReplacesTheFileWithTheTableText) {
  helper->Save(nullptr, "X", dir.string());
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"The table is null."}));
  // Longer than the new text, so any remainder of the old content would show in the comparison
  // below.
  Write(dir / "Out.csv", "old content that is longer than the new one\n\n\n");
  auto table = CSVTable::CreateTable("T", "ID,Name\n1,\xE4\xB8\xAD\n2,b");
  helper->Save(table, "Out", dir.string());
  EXPECT_EQ(Read(dir / "Out.csv"), "ID,Name\n1,\xE4\xB8\xAD\n2,b");
  EXPECT_FALSE(fs::exists(dir / "Out.csv.temp"));
  auto back = helper->Load("Out", dir.string(), false);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetContent(), table->GetContent());
  // Save doesn't create a missing folder. This failure is thrown to the caller, whereas a null
  // table is only logged.
  EXPECT_THROW(helper->Save(table, "Out", (dir / "missing").string()), fs::filesystem_error);
}

TEST_F(CSVDataHelperTest, BuiltInResourcesComeFromTheirFolder) {
  // Checked before the root is set, so this is the default: a folder beside the executable.
  EXPECT_EQ(BuiltInResources::RootPath(), fs::read_symlink("/proc/self/exe").parent_path() / "resources");
  BuiltInResources::SetRootPath(dir / "res");
  Write(dir / "res" / "csv" / "Lang.csv", "ID,V\n1,csv\n2,b\n");
  Write(dir / "res" / "csv" / "Both.csv", "ID,V\n1,csv\n2,b\n");
  Write(dir / "res" / "csv" / "Both.txt", "ID,V\n1,txt\n2,b\n");
  Write(dir / "outside.csv", "ID,V\n1,out\n2,b\n");
  auto table = helper->LoadFromResources("csv", "Lang");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->Name(), "csv/Lang");
  // With both suffixes present, the ".txt" file wins over the ".csv" file.
  EXPECT_EQ((*helper->LoadFromResources("csv", "Both"))["1"]->GetValue("V"), "txt");
  EXPECT_EQ(helper->LoadFromResources("csv", "None"), nullptr);
  // The file does exist one level above the root, so the null result comes from the refused path
  // and not from a missing file.
  EXPECT_EQ(helper->LoadFromResources("..", "outside"), nullptr);  // never outside the folder
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"Load errcsv/None", "Load err../outside"}));
}

}  // namespace
