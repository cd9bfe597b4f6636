// ZipExtract: extracts a zip archive into a folder, and nothing outside it.
//
// Every entry is checked before anything is written. An archive is refused
// whole (ZipExtractError, nothing extracted) when one of its entries has an
// absolute path ("/etc/x", "C:/x", "\\x"), a ".." segment (with "/" or "\\"
// as separator), or is a symbolic link whose target is absolute or climbs
// with "..": a link may only lead further down from its own folder, so no
// chain of links leads out either. Folders are created as needed; files
// already present are replaced. Any thread; one call per target at a time.
#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

namespace Gs {

class ZipExtractError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Checks every entry of an archive as extraction does, writing nothing.
// Throws ZipExtractError for a bad, unreadable or refused archive.
void CheckZipArchive(const std::string& archivePath);

// Throws ZipExtractError for a bad, unreadable or refused archive or a failed write.
void ExtractZipToDirectory(const std::string& archivePath, const std::string& targetDir);

// Whether an entry's path stays below the target folder (no absolute path, no "..").
bool IsContainedEntryPath(std::string_view entryName);

}  // namespace Gs
