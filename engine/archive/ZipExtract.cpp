/*
 * Unpacks a zip through libzip in two passes over one open archive. The first pass turns the
 * central directory into a list of Entry records, tests each name and each link target, and throws
 * at the first bad one. The second walks that list in archive order and creates folders, links and
 * files under the target. CheckZipArchive runs the first pass alone. Failures leave as
 * ZipExtractError, and the unique_ptr wrappers close libzip handles on the way out.
 */
#include "engine/archive/ZipExtract.h"

#include <sys/stat.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace Gs {

namespace {

namespace fs = std::filesystem;

constexpr size_t kBlockBytes = 256 * 1024;

// zip_discard frees the handle without writing anything back, which is enough for an archive
// opened read-only.
struct ArchiveCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;
using EntryFile = std::unique_ptr<zip_file_t, EntryCloser>;

// What the first pass learns about one entry. The index, not the name, is used to open the data
// later, so two entries with the same name still yield their own contents.
struct Entry {
  zip_uint64_t index = 0;
  std::string name;
  bool isDirectory = false;
  bool isLink = false;
  std::string linkTarget;
};

// Zip keeps the Unix mode in the upper 16 bits of the external attributes: 0xA1FF0000 shifted
// right by 16 gives 0xA1FF, octal 120777, a symbolic link. Entries made on another system carry no
// such mode and count as ordinary files.
bool IsLink(zip_t* archive, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return false;
  if (system != ZIP_OPSYS_UNIX) return false;
  return S_ISLNK(attributes >> 16);
}

// Reads a whole entry into memory. It serves link targets, which zip stores as the entry's
// content; the limit is tested after each block, so an oversized entry is dropped early instead of
// being unpacked in full.
std::string ReadEntry(zip_t* archive, const Entry& entry, size_t limit) {
  EntryFile file(zip_fopen_index(archive, entry.index, 0));
  if (!file) throw ZipExtractError("Cannot read entry " + entry.name + ": " + zip_strerror(archive));
  std::string content;
  char block[4096];
  while (true) {
    zip_int64_t n = zip_fread(file.get(), block, sizeof block);
    if (n < 0) throw ZipExtractError("Cannot read entry " + entry.name + ": " + zip_file_strerror(file.get()));
    if (n == 0) break;
    content.append(block, static_cast<size_t>(n));
    if (content.size() > limit) throw ZipExtractError("Link entry too long: " + entry.name);
  }
  return content;
}

void WriteEntry(zip_t* archive, const Entry& entry, const fs::path& path) {
  // The entry is opened before the path is touched, so one that cannot be opened leaves a file
  // already there as it was.
  EntryFile file(zip_fopen_index(archive, entry.index, 0));
  if (!file) throw ZipExtractError("Cannot read entry " + entry.name + ": " + zip_strerror(archive));
  std::error_code ec;
  // A link left by an earlier entry is replaced, never written through.
  if (fs::is_symlink(fs::symlink_status(path, ec))) fs::remove(path, ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw ZipExtractError("Cannot create file " + path.string());
  std::vector<char> block(kBlockBytes);
  while (true) {
    zip_int64_t n = zip_fread(file.get(), block.data(), block.size());
    if (n < 0) throw ZipExtractError("Cannot read entry " + entry.name + ": " + zip_file_strerror(file.get()));
    if (n == 0) break;
    out.write(block.data(), static_cast<std::streamsize>(n));  // at most one block
    if (!out) throw ZipExtractError("Cannot write file " + path.string());
  }
  // The stream may still hold buffered bytes, so a full disk can show up only at close; hence the
  // second test.
  out.close();
  if (!out) throw ZipExtractError("Cannot write file " + path.string());
}

}  // namespace

bool IsContainedEntryPath(std::string_view name) {
  if (name.empty()) return false;
  if (name.front() == '/' || name.front() == '\\') return false;
  if (name.size() >= 2 && name[1] == ':') return false;  // a drive letter
  // Segments are compared whole, so "a..b" passes while "a/.." is refused: the first segment ends
  // at 1, the next starts at 2 and is "..". The loop also runs with start equal to the size, which
  // is the empty segment after a trailing separator.
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

namespace {

Archive OpenArchive(const std::string& archivePath) {
  int error = 0;
  Archive archive(zip_open(archivePath.c_str(), ZIP_RDONLY, &error));
  if (!archive) {
    // A failed open gives no archive to ask for a message, only a code. The text is copied into a
    // string before zip_error_fini releases the error.
    zip_error_t zipError;
    zip_error_init_with_code(&zipError, error);
    std::string text = "Cannot open archive " + archivePath + ": " + zip_error_strerror(&zipError);
    zip_error_fini(&zipError);
    throw ZipExtractError(text);
  }
  return archive;
}

// Every entry, checked; throws at the first refused one.
std::vector<Entry> CheckedEntries(zip_t* archive, const std::string& archivePath) {
  std::vector<Entry> entries;
  zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    Entry entry;
    entry.index = static_cast<zip_uint64_t>(i);
    const char* name = zip_get_name(archive, entry.index, ZIP_FL_ENC_GUESS);
    if (!name) throw ZipExtractError("Cannot read archive " + archivePath + ": " + zip_strerror(archive));
    entry.name = name;
    if (!IsContainedEntryPath(entry.name)) throw ZipExtractError("Entry outside the target folder: " + entry.name);
    // back() needs a non-empty name, which the containment test above has already ensured.
    entry.isDirectory = entry.name.back() == '/' || entry.name.back() == '\\';
    entry.isLink = !entry.isDirectory && IsLink(archive, entry.index);
    if (entry.isLink) {
      // The target is held in the record, so the second pass creates the link from the very text
      // tested here. An empty target is refused too, and one over 4096 bytes throws in ReadEntry.
      entry.linkTarget = ReadEntry(archive, entry, 4096);
      if (!IsContainedEntryPath(entry.linkTarget)) {
        throw ZipExtractError("Link leading outside the target folder: " + entry.name + " -> " + entry.linkTarget);
      }
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace

void CheckZipArchive(const std::string& archivePath) {
  Archive archive = OpenArchive(archivePath);
  // The list is dropped; only the throw matters. File contents are not read here, so damaged data
  // in an ordinary entry surfaces only on extraction.
  CheckedEntries(archive.get(), archivePath);
}

void ExtractZipToDirectory(const std::string& archivePath, const std::string& targetDir) {
  Archive archive = OpenArchive(archivePath);
  // Every entry is checked before the first byte is written.
  const std::vector<Entry> entries = CheckedEntries(archive.get(), archivePath);
  const fs::path root(targetDir);
  std::error_code ec;
  fs::create_directories(root, ec);
  // The result of create_directories is not consulted, since what counts is whether a folder is
  // there afterwards, new or old.
  if (!fs::is_directory(root)) throw ZipExtractError("Cannot create folder " + targetDir);
  for (const Entry& entry : entries) {
    // Joining an absolute path with operator/ would discard root, so any root part is stripped
    // before the join.
    fs::path path = root / fs::path(entry.name).relative_path();
    if (entry.isDirectory) {
      fs::create_directories(path, ec);
      if (!fs::is_directory(path)) throw ZipExtractError("Cannot create folder " + path.string());
      continue;
    }
    // An archive need not list its folders, or may list them after their files, so parents are
    // made on demand.
    if (path.has_parent_path()) {
      fs::create_directories(path.parent_path(), ec);
      if (!fs::is_directory(path.parent_path())) throw ZipExtractError("Cannot create folder " + path.parent_path().string());
    }
    if (entry.isLink) {
      // create_symlink fails when the path exists, so the old item goes first. A failed removal is
      // not tested by itself: it shows up as a failed link creation, which sets ec anew.
      fs::remove(path, ec);
      fs::create_symlink(entry.linkTarget, path, ec);
      if (ec) throw ZipExtractError("Cannot create link " + path.string() + ": " + ec.message());
      continue;
    }
    // A throw from here on leaves the entries already written in place; only refusals in the first
    // pass come before any output.
    WriteEntry(archive.get(), entry, path);
  }
}

}  // namespace Gs
