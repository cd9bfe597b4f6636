// OldSaveDataHelper: takes over, once, the progress an earlier release kept in
// the enciphered 64-byte file "vimblodata.dat" (best scores, cherries, owned
// heroes, chosen hero, music and cherry switches), writing it into
// UserFileData under the current keys and then setting "HaveReadOldData". The
// file itself is never changed by the takeover; the flag alone stops a second
// one. Erasing the saved game removes the file too (RemoveOldSave), so that
// an emptied store is not filled again from it at the next start.
//
// Errors: CheckOldSave and ReadOldData throw only LegacySaveError (a
// std::runtime_error) for a file that cannot be read or is not whole cipher
// blocks; the start-up catches it, logs it and goes on. Any other length, or
// garbage after deciphering, never raises.
//
// Threading: main thread, during start-up (it writes through UserFileData).
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace VoGameFrameworkHelper {

class LegacySaveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class OldSaveDataHelper {
 public:
  static constexpr const char* kFileName = "vimblodata.dat";
  static constexpr int kPayloadSize = 64;

  // The folder of the legacy file: "/data/user/0/<package>/files" on Android,
  // the folder "files" in the data folder elsewhere; empty without a data folder.
  static std::string LegacyFolder();

  // Removes the legacy file, if there is one; true when none is left. A file
  // that cannot be removed is reported in one error line.
  static bool RemoveOldSave();

  // When the legacy folder and file both exist, ReadOldData.
  void CheckOldSave();
  // Reads and deciphers the file and hands the payload to InitNewSaveData.
  void ReadOldData();
  // The takeover of one deciphered payload; does nothing unless it is exactly
  // 64 bytes and the takeover has not happened yet.
  void InitNewSaveData(const std::vector<uint8_t>& afterDecrypt);
  // Deciphers file contents and takes them over (ReadOldData without the file).
  void TakeOverFileBytes(const std::vector<uint8_t>& fileBytes);

  // A copy of `length` bytes of `oriByteArr` from `startIndex`; LegacySaveError
  // when that range is not inside it.
  static std::vector<uint8_t> CreateNewByteArrByIndex(const std::vector<uint8_t>& oriByteArr, int startIndex,
                                                      int length);
};

}  // namespace VoGameFrameworkHelper
