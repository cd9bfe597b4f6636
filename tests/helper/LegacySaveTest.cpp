// The one-time takeover of the legacy 64-byte save file, and its cipher.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/platform/AppPaths.h"
#include "engine/prefs/PlayerPrefs.h"
#include "helper/migration/AesClass.h"
#include "helper/migration/OldSaveDataHelper.h"
#include "helper/store/UserFileData.h"

namespace fs = std::filesystem;
using VoGameFrameworkHelper::AesClass;
using VoGameFrameworkHelper::AesError;
using VoGameFrameworkHelper::LegacySaveError;
using VoGameFrameworkHelper::OldSaveDataHelper;
using VoGameFrameworkHelper::UserFileData;
using Bytes = std::vector<uint8_t>;

namespace {

// Feeds hand-built save files to the takeover and checks what reaches the user data store. A test
// fills a Legacy, BuildPayload lays it out as 64 bytes, the fixture enciphers and writes it, and
// CheckOldSave reads it back into the store under the new keys. The flag HaveReadOldData lives in
// that same store and stops a second takeover, so tests that loop over cases clear the store
// first. The cipher's key is static state shared by all the tests. The last tests exercise the
// cipher's text and Base64 routines without any file.
static_assert(std::is_base_of_v<std::exception, LegacySaveError>, "the start-up guard catches std::exception");

// Takes two digits per byte, so "bfe0" gives 0xBF, 0xE0. A single digit left over at the end is
// dropped.
Bytes FromHex(const std::string& hex) {
  Bytes out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// The payload's fields by offset, as the earlier release laid them out.
struct Legacy {
  int32_t bestScore = 0;     // 4
  int32_t musicOff = 0;      // 16
  int32_t cherries = 0;      // 20
  int32_t heroBits = 0;      // 24
  int32_t cherriesOff = 0;   // 28
  int32_t chosenHero = 0;    // 32
  int32_t bestCutScore = 0;  // 40
};

// Writes each field as four bytes, lowest first, at its fixed offset: heroBits = 5 becomes 05 00
// 00 00 at bytes 24 to 27.
Bytes BuildPayload(const Legacy& v) {
  Bytes p(64, 0);
  // Fill the unread bytes too, so that a reader looking in the wrong place sees nonsense.
  for (int i : {0, 1, 2, 3, 8, 9, 10, 11, 12, 13, 14, 15, 36, 37, 38, 39}) p[i] = 0xA5;
  // These 20 bytes and the 16 filled above, together with seven fields of 4 bytes, make up all 64,
  // so no byte is left at zero by accident.
  for (int i = 44; i < 64; ++i) p[i] = 0x5A;
  auto put = [&p](int offset, int32_t value) {
    // The shifts work on the unsigned value, which keeps the bit pattern of negative numbers: -5
    // is written as FB FF FF FF.
    auto u = static_cast<uint32_t>(value);
    for (int b = 0; b < 4; ++b) p[offset + b] = static_cast<uint8_t>(u >> (8 * b));
  };
  put(4, v.bestScore);
  put(16, v.musicOff);
  put(20, v.cherries);
  put(24, v.heroBits);
  put(28, v.cherriesOff);
  put(32, v.chosenHero);
  put(40, v.bestCutScore);
  return p;
}

class LegacySaveTest : public ::testing::Test {
 protected:
  // The data folder override comes first, because the legacy path below is derived from it. Each
  // test has a folder of its own, named after the test and emptied here, so neither a store nor a
  // save file is left from an earlier run.
  void SetUp() override {
    dir = fs::path(GAPSTRIDE_TEST_TMP) / "legacy" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    Gs::Application::SetDataDirOverride(dir.string());
    engine = std::make_unique<Gs::Engine>();
    data = UserFileData::GetInstance();
    legacyFile = fs::path(OldSaveDataHelper::LegacyFolder()) / OldSaveDataHelper::kFileName;
  }
  void TearDown() override {
    // A test may have changed the static key. Putting it back matters beyond this fixture, since
    // the text tests at the end never set a key and compare with fixed ciphertext.
    AesClass::SetKey("pquvtrzaskelwiyf");
    engine.reset();
    Gs::PlayerPrefs::Close();
    Gs::Application::SetDataDirOverride("");
  }
  // Writes the bytes as they are, which lets tests supply damaged files. The folder is created on
  // demand, and truncation replaces the file of an earlier round in tests that loop.
  void WriteLegacyFile(const Bytes& bytes) {
    fs::create_directories(legacyFile.parent_path());
    std::ofstream out(legacyFile, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Enciphers with the key in force at this moment, so a test that wants a different key for
  // reading must change it after this call.
  void WriteLegacyPayload(const Legacy& v) { WriteLegacyFile(AesClass::aesEncryptSP(BuildPayload(v))); }
  // Looks beyond the last hero, 26, up to 40, so that a bit wrongly taken for hero 27 or later
  // shows up in the result.
  std::vector<int> OwnedHeroes() {
    std::vector<int> owned;
    for (int i = 1; i <= 40; ++i) {
      if (data->GetBoolForKey("HeroPrefix_" + std::to_string(i))) owned.push_back(i);
    }
    return owned;
  }

  fs::path dir;
  fs::path legacyFile;
  std::unique_ptr<Gs::Engine> engine;
  UserFileData* data = nullptr;
};

TEST_F(LegacySaveTest, LegacyFolderIsTheFilesFolderInTheDataFolder) {
  EXPECT_EQ(OldSaveDataHelper::LegacyFolder(), (dir / "files").string());
}

TEST_F(LegacySaveTest, CipherMatchesAes128EcbWithTheConfiguredKey) {
  // Computed independently (openssl enc -aes-128-ecb -nopad) from the example payload.
  const Bytes expected = FromHex(
      "bfe01700f561c78535b880ad02c5a00a90c74faefc911e3caa27e6f7b1e9595a"
      "24b8f4d77ff030eb3e614aba50123ff51d3006d3050ea33201c6ac11e54767ee");
  Bytes payload(64, 0);
  // BuildPayload cannot serve here: it fills the unread bytes with a pattern, while the expected
  // ciphertext belongs to a payload that is zero outside these four fields.
  auto put = [&payload](int offset, int32_t value) {
    for (int b = 0; b < 4; ++b) payload[offset + b] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * b));
  };
  put(4, 57);
  put(16, 1);
  put(24, 5);
  put(32, 2);
  EXPECT_EQ(AesClass::aesEncryptSP(payload), expected);
  EXPECT_EQ(AesClass::aesDecryptSP(expected), payload);
  // Zero padding: a short input fills its block with zeros and deciphers to the padded length.
  Bytes shortInput = {1, 2, 3};
  // Three bytes become one block of 16, and deciphering does not strip the 13 zeros, as the
  // original length is not stored anywhere.
  Bytes padded = AesClass::aesDecryptSP(AesClass::aesEncryptSP(shortInput));
  ASSERT_EQ(padded.size(), 16u);
  EXPECT_EQ(Bytes(padded.begin(), padded.begin() + 3), shortInput);
  EXPECT_EQ(Bytes(padded.begin() + 3, padded.end()), Bytes(13, 0));
}

TEST_F(LegacySaveTest, TakesOverTheExampleSave) {
  data->SetIntForKey("CherryCount", 9);
  // Bits 5 are binary 101, which marks heroes 1 and 3. The chosen hero counts from 0 in the file
  // and from 1 in the store, so 2 becomes 3.
  WriteLegacyPayload({.bestScore = 57, .musicOff = 1, .cherries = 0, .heroBits = 5, .cherriesOff = 0, .chosenHero = 2});
  OldSaveDataHelper().CheckOldSave();
  EXPECT_EQ(data->GetIntForKey("BestScoreCount"), 57);
  // The fallback passed here is the opposite of the expected value, so the check also fails if the
  // key was never written.
  EXPECT_FALSE(data->GetBoolForKey("MusicState", true));
  EXPECT_EQ(data->GetIntForKey("CherryCount"), 9) << "a count of 0 leaves the current one alone";
  EXPECT_EQ(OwnedHeroes(), (std::vector<int>{1, 3}));
  EXPECT_TRUE(data->GetBoolForKey("CanCreateCherry", false));
  EXPECT_EQ(data->GetIntForKey("NowUseHeroIndex", 1), 3);
  // Asks for the key itself, because reading the value could not tell a stored 0 from an absent
  // one.
  EXPECT_FALSE(Gs::PlayerPrefs::HasKey("BestCutWatermelonScoreCount"));
  EXPECT_TRUE(data->GetBoolForKey("HaveReadOldData"));
}

TEST_F(LegacySaveTest, PositiveValuesAndSwitchesAreTakenOver) {
  // The value 7 shows that a switch counts as set for numbers other than 1 as well. The chosen
  // hero is left at 0, which must not write a key at all.
  WriteLegacyPayload({.bestScore = 3, .musicOff = 0, .cherries = 250, .cherriesOff = 7, .bestCutScore = 44});
  OldSaveDataHelper().CheckOldSave();
  EXPECT_EQ(data->GetIntForKey("BestScoreCount"), 3);
  EXPECT_EQ(data->GetIntForKey("BestCutWatermelonScoreCount"), 44);
  EXPECT_TRUE(data->GetBoolForKey("MusicState", false));
  EXPECT_EQ(data->GetIntForKey("CherryCount"), 250);
  EXPECT_FALSE(data->GetBoolForKey("CanCreateCherry", true));
  EXPECT_TRUE(OwnedHeroes().empty());
  EXPECT_FALSE(Gs::PlayerPrefs::HasKey("NowUseHeroIndex"));
}

TEST_F(LegacySaveTest, ScoresAndCherriesOnlyWhenAboveZero) {
  data->SetIntForKey("BestScoreCount", 10);
  data->SetIntForKey("BestCutWatermelonScoreCount", 20);
  data->SetIntForKey("CherryCount", 30);
  // Covers both sides of the limit: two negative values, one of them the smallest an int32_t can
  // hold, and a plain 0. The takeover still counts as done afterwards.
  WriteLegacyPayload({.bestScore = -5, .cherries = INT32_MIN, .bestCutScore = 0});
  OldSaveDataHelper().CheckOldSave();
  EXPECT_EQ(data->GetIntForKey("BestScoreCount"), 10);
  EXPECT_EQ(data->GetIntForKey("BestCutWatermelonScoreCount"), 20);
  EXPECT_EQ(data->GetIntForKey("CherryCount"), 30);
  EXPECT_TRUE(data->GetBoolForKey("HaveReadOldData"));
}

TEST_F(LegacySaveTest, HeroBitsMarkHeroesOneToTwentySix) {
  struct Case {
    int32_t bits;
    std::vector<int> owned;
  };
  std::vector<int> all26;
  for (int i = 1; i <= 26; ++i) all26.push_back(i);
  // Bit n stands for hero n + 1, so 1 << 25 is hero 26. The sign is looked at before the bits:
  // INT32_MIN | 1 has bit 0 set and still marks nobody, while 0x7FFFFFFF has bits 0 to 30 set and
  // yields just the 26 heroes.
  const Case cases[] = {
      {5, {1, 3}},
      {1, {1}},
      {1 << 25, {26}},
      {1 << 26, {}},  // bit 26 is past the last hero
      {(1 << 26) | (1 << 24), {25}},
      {0x7FFFFFFF, all26},
      {-1, {}},  // a negative value marks none
      {INT32_MIN | 1, {}},
      {0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("bits " + std::to_string(c.bits));
    // Removes the done flag as well as the heroes of the previous case; with the flag still there,
    // this round's file would not be taken over.
    data->ClearAll();
    WriteLegacyPayload({.heroBits = c.bits});
    OldSaveDataHelper().CheckOldSave();
    EXPECT_EQ(OwnedHeroes(), c.owned);
    EXPECT_TRUE(data->GetBoolForKey("HaveReadOldData"));
  }
}

// The takeover only adds heroes. A zero bit does not write false over what the player has gained
// in the meantime.
TEST_F(LegacySaveTest, HeroesAlreadyOwnedStayOwnedWhereTheirBitIsZero) {
  data->SetBoolForKey("HeroPrefix_2", true);
  WriteLegacyPayload({.heroBits = 1});
  OldSaveDataHelper().CheckOldSave();
  EXPECT_EQ(OwnedHeroes(), (std::vector<int>{1, 2}));
}

TEST_F(LegacySaveTest, ChosenHeroOnlyFromOneToTwentyFive) {
  struct Case {
    int32_t chosen;
    int expected;  // NowUseHeroIndex afterwards, 99 standing for "left alone"
  };
  // The stored index is the file's value plus one, so 25 gives 26, the last hero, and 26 is
  // refused because it would give 27.
  const Case cases[] = {{0, 99}, {1, 2}, {2, 3}, {25, 26}, {26, 99}, {-1, 99}, {INT32_MAX, 99}};
  for (const Case& c : cases) {
    SCOPED_TRACE("chosen " + std::to_string(c.chosen));
    data->ClearAll();
    // Has to follow ClearAll, which would wipe the marker 99 and leave nothing to tell an
    // untouched key by.
    data->SetIntForKey("NowUseHeroIndex", 99);
    WriteLegacyPayload({.chosenHero = c.chosen});
    OldSaveDataHelper().CheckOldSave();
    EXPECT_EQ(data->GetIntForKey("NowUseHeroIndex"), c.expected);
  }
}

TEST_F(LegacySaveTest, ASecondStartChangesNothingAndTheFileStaysAsItWas) {
  WriteLegacyPayload({.bestScore = 57, .cherries = 12, .heroBits = 2, .chosenHero = 1});
  // The cipher gives the same output for the same input and key, so enciphering the payload again
  // yields the exact bytes of the file.
  const Bytes fileBefore =
      AesClass::aesEncryptSP(BuildPayload({.bestScore = 57, .cherries = 12, .heroBits = 2, .chosenHero = 1}));
  OldSaveDataHelper().CheckOldSave();
  ASSERT_EQ(data->GetIntForKey("CherryCount"), 12);
  // The player plays on.
  data->SetIntForKey("CherryCount", 3);
  // Every value set here differs from what the file would bring (80 against 57, not owned against
  // owned, 5 against 2), so a repeated takeover could not go unnoticed.
  data->SetIntForKey("BestScoreCount", 80);
  data->SetBoolForKey("HeroPrefix_2", false);
  data->SetIntForKey("NowUseHeroIndex", 5);

  // Next start: fresh engine, fresh store connection, same file.
  engine.reset();
  // Closing the store makes the next reads come from what was saved and not from an open
  // connection.
  Gs::PlayerPrefs::Close();
  engine = std::make_unique<Gs::Engine>();
  data = UserFileData::GetInstance();
  OldSaveDataHelper().CheckOldSave();
  EXPECT_EQ(data->GetIntForKey("CherryCount"), 3);
  EXPECT_EQ(data->GetIntForKey("BestScoreCount"), 80);
  EXPECT_FALSE(data->GetBoolForKey("HeroPrefix_2"));
  EXPECT_EQ(data->GetIntForKey("NowUseHeroIndex"), 5);

  std::ifstream in(legacyFile, std::ios::binary);
  Bytes fileAfter((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(fileAfter, fileBefore);
}

TEST_F(LegacySaveTest, ClearingTheStoreBringsTheTakeoverBack) {
  WriteLegacyPayload({.cherries = 12});
  OldSaveDataHelper().CheckOldSave();
  data->SetIntForKey("CherryCount", 1);
  // The done flag is erased along with everything else, so the save counts as unread and its 12
  // cherries replace the 1.
  data->ClearAll();
  OldSaveDataHelper().CheckOldSave();
  EXPECT_EQ(data->GetIntForKey("CherryCount"), 12);
  EXPECT_TRUE(data->GetBoolForKey("HaveReadOldData"));
}

TEST_F(LegacySaveTest, NoDataFolderMeansNoLegacyFolder) {
  std::ofstream(dir / "plainfile") << "x";
  Gs::Debug::SetConsoleEcho(false);
  // Puts the data folder beneath an ordinary file, where no folder can be created, even by root.
  // The legacy folder then comes back as an empty string and the takeover has to cope with it.
  Gs::Application::SetDataDirOverride((dir / "plainfile" / "data").string());
  EXPECT_EQ(OldSaveDataHelper::LegacyFolder(), "");
  EXPECT_NO_THROW(OldSaveDataHelper().CheckOldSave());
  Gs::Debug::SetConsoleEcho(true);
}

TEST_F(LegacySaveTest, NoFolderOrNoFileDoesNothing) {
  OldSaveDataHelper().CheckOldSave();  // no folder
  fs::create_directories(legacyFile.parent_path());
  OldSaveDataHelper().CheckOldSave();  // folder, no file
  // The name now exists but is not a file, so a bare check for existence would not be enough.
  fs::create_directories(legacyFile);  // a folder under the file's name
  OldSaveDataHelper().CheckOldSave();
  EXPECT_FALSE(Gs::PlayerPrefs::HasKey("HaveReadOldData"));
  EXPECT_FALSE(Gs::PlayerPrefs::HasKey("MusicState"));
}

// Bad files: never a crash; either the start-up guard's named error or nothing at all.
TEST_F(LegacySaveTest, FilesOfOtherLengthsRaiseOrAreIgnoredAndWriteNothing) {
  struct Case {
    size_t length;
    bool raises;  // not whole 16-byte blocks
  };
  // Only the remainder by 16 decides whether an error is raised. Lengths such as 48 or 80 decipher
  // without trouble but are not a 64-byte payload, so they are passed over in silence. The length
  // 64 is absent because any such content is accepted.
  const Case cases[] = {{0, false},   {1, true},     {15, true},         {16, false},      {32, false},
                        {48, false},  {50, true},    {63, true},         {65, true},       {80, false},
                        {128, false}, {4096, false}, {65 * 1024, false}, {1 << 20, false}, {(1 << 20) + 1, true}};
  std::mt19937 rng(7);
  for (const Case& c : cases) {
    SCOPED_TRACE("length " + std::to_string(c.length));
    Bytes bytes(c.length);
    for (auto& b : bytes) b = static_cast<uint8_t>(rng());
    WriteLegacyFile(bytes);
    if (c.raises) {
      // Caught by hand and not with EXPECT_THROW, so that the message can be examined too.
      try {
        OldSaveDataHelper().CheckOldSave();
        ADD_FAILURE() << "expected a LegacySaveError";
      } catch (const LegacySaveError& e) {
        EXPECT_NE(std::string(e.what()).find("not a complete block"), std::string::npos) << e.what();
      }
    } else {
      EXPECT_NO_THROW(OldSaveDataHelper().CheckOldSave());
    }
    EXPECT_FALSE(Gs::PlayerPrefs::HasKey("HaveReadOldData"));
    EXPECT_FALSE(Gs::PlayerPrefs::HasKey("MusicState"));
  }
}

TEST_F(LegacySaveTest, UnreadableFileRaisesTheNamedError) {
  WriteLegacyPayload({.cherries = 12});
  if (geteuid() != 0) {
    fs::permissions(legacyFile, fs::perms::none);
  } else {
    // Root reads any ordinary file; a write-only kernel file refuses even root.
    const char* refused = "/sys/bus/pci/rescan";
    std::FILE* probe = std::fopen(refused, "rb");
    if (probe) std::fclose(probe);
    // If root can open even this file, or it does not exist on this machine, the failure cannot be
    // produced and the test is skipped.
    if (probe || !fs::exists(refused)) GTEST_SKIP() << "no file here that root cannot read";
    fs::remove(legacyFile);
    // The link makes the save appear to exist while opening it fails, which is the case wanted
    // here. The real file had to go first to free the name.
    fs::create_symlink(refused, legacyFile);
  }
  EXPECT_THROW(OldSaveDataHelper().CheckOldSave(), LegacySaveError);
  EXPECT_FALSE(data->GetBoolForKey("HaveReadOldData"));
  EXPECT_EQ(data->GetIntForKey("CherryCount"), 0);
  if (geteuid() != 0) fs::permissions(legacyFile, fs::perms::owner_all);
}

TEST_F(LegacySaveTest, GarbageAfterDecipheringIsTakenAsRead) {
  // A wrong key (or a damaged file) gives nonsense values, never an error.
  std::mt19937 rng(11);
  for (int round = 0; round < 20; ++round) {
    data->ClearAll();
    Bytes bytes(64);
    for (auto& b : bytes) b = static_cast<uint8_t>(rng());
    WriteLegacyFile(bytes);
    EXPECT_NO_THROW(OldSaveDataHelper().CheckOldSave());
    EXPECT_TRUE(data->GetBoolForKey("HaveReadOldData"));
    // Random counts are often negative, but those are not taken over, so the store holds either a
    // positive number or nothing, which reads as 0.
    EXPECT_GE(data->GetIntForKey("CherryCount"), 0);
    // Falls back to 1 when the random choice was out of range; an accepted one lies between 2 and
    // 26.
    int hero = data->GetIntForKey("NowUseHeroIndex", 1);
    EXPECT_TRUE(hero >= 1 && hero <= 26) << hero;
  }
  AesClass::SetKey("another16bytekey");
  data->ClearAll();
  WriteLegacyPayload({.cherries = 12});  // enciphered with the other key, read with it: fine
  AesClass::SetKey("pquvtrzaskelwiyf");
  EXPECT_NO_THROW(OldSaveDataHelper().CheckOldSave());
  EXPECT_TRUE(data->GetBoolForKey("HaveReadOldData"));
}

TEST_F(LegacySaveTest, AKeyOfTheWrongSizeIsANamedErrorThatDoesNotShowTheKey) {
  WriteLegacyPayload({.cherries = 12});
  // The key has 14 characters and not 16. It is set after the file was written, since writing
  // needs a working key as well.
  AesClass::SetKey("secretbutshort");
  try {
    OldSaveDataHelper().CheckOldSave();
    ADD_FAILURE() << "expected a LegacySaveError";
  } catch (const LegacySaveError& e) {
    EXPECT_EQ(std::string(e.what()).find("secretbutshort"), std::string::npos);
  }
  EXPECT_FALSE(data->GetBoolForKey("HaveReadOldData"));
}

TEST_F(LegacySaveTest, PayloadOfAnotherLengthIsIgnored) {
  // Hands the bytes over directly, past the cipher, because lengths such as 63 and 65 can never
  // come out of whole blocks.
  for (size_t length : {0, 16, 48, 63, 65, 80}) {
    EXPECT_NO_THROW(OldSaveDataHelper().InitNewSaveData(Bytes(length, 0)));
  }
  EXPECT_FALSE(Gs::PlayerPrefs::HasKey("HaveReadOldData"));
  // The arguments are a start index and a length: 1 and 3 pick the elements at 1, 2 and 3. A start
  // of 2 with length 2 would end at 4, past the three elements, and raises an error.
  EXPECT_EQ(OldSaveDataHelper::CreateNewByteArrByIndex({1, 2, 3, 4, 5}, 1, 3), (Bytes{2, 3, 4}));
  EXPECT_THROW(OldSaveDataHelper::CreateNewByteArrByIndex({1, 2, 3}, 2, 2), LegacySaveError);
  EXPECT_THROW(OldSaveDataHelper::CreateNewByteArrByIndex({1, 2, 3}, -1, 1), LegacySaveError);
}

TEST(LegacyAesTextTest, TextRoutinesRoundTripAndMatchTheDoubleBase64Form) {
  // Computed independently: openssl enc -aes-128-ecb (PKCS#7) | base64 | base64.
  EXPECT_EQ(AesClass::aesEncrypt("hello, 樱桃"), "M1lKUFZ1aWF4WC96WTRXblg1alVlUT09");
  EXPECT_EQ(AesClass::aesDecrypt("M1lKUFZ1aWF4WC96WTRXblg1alVlUT09"), "hello, 樱桃");
  EXPECT_FALSE(AesClass::aesEncrypt("").has_value());
  EXPECT_FALSE(AesClass::aesDecrypt("").has_value());
  // The lengths sit around the block size: 1 byte, exactly 16, where PKCS#7 padding adds a whole
  // extra block, and 1000, which spans many blocks.
  for (const std::string& text : {std::string("a"), std::string("exactly16bytes!!"), std::string(1000, 'q')}) {
    EXPECT_EQ(AesClass::aesDecrypt(*AesClass::aesEncrypt(text)), text);
  }
  // "QUJD" is valid Base64 but decodes to "ABC", which is not valid for the second, inner
  // decoding. The last two are the good text with its final character missing and with a padding
  // sign in front.
  const char* bad[] = {"not base64!", "QUJD", "M1lKUFZ1aWF4WC96WTRXblg1alVlUT0", "=M1lKUFZ1aWF4WC96WTRXblg1alVlUT09"};
  for (const char* text : bad) EXPECT_THROW(AesClass::aesDecrypt(text), AesError) << text;
}

TEST(LegacyAesTextTest, Base64IsStrict) {
  EXPECT_EQ(AesClass::Base64Decode("QUJD"), (Bytes{'A', 'B', 'C'}));
  EXPECT_EQ(AesClass::Base64Decode("QUI="), (Bytes{'A', 'B'}));
  EXPECT_EQ(AesClass::Base64Decode("QQ=="), (Bytes{'A'}));
  EXPECT_EQ(AesClass::Base64Decode(" QU\r\nJD "), (Bytes{'A', 'B', 'C'}));
  // Four characters carry three bytes, and padding may only replace the last one or two. "Q==="
  // leaves just 6 bits, too few for a byte, and "QQ=A" has data after the padding.
  for (const char* text : {"QUJ", "Q===", "QU=D", "QUJD=", "QUJ*", "====", "QQ=A"}) {
    EXPECT_THROW(AesClass::Base64Decode(text), AesError) << text;
  }
  EXPECT_EQ(AesClass::Base64Encode({'A', 'B'}), "QUI=");
}

}  // namespace
