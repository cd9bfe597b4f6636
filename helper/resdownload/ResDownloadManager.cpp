/*
 * Fetches a chain of CSV tables and then the resource files they list. GroupConfig leads to one
 * TotalConfig, which lists the resource tables; once each listed table is held at its listed
 * version, CanDownloadAsset opens the asset queue. Init must run first, since it sets the root
 * folder. Update feeds both queues, one table and one asset at a time, and the download callbacks
 * clear the flags it waits on. Assets land in an update folder and are promoted to a use folder,
 * while UserFileData keeps a tag and version for each.
 */
#include "helper/resdownload/ResDownloadManager.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/Object.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "framework/download/DownloadManager.h"
#include "helper/asset/GameDef.h"
#include "helper/resdownload/ResTableCheck.h"
#include "helper/sdk/SdkTool4Vo.h"
#include "helper/store/UserFileData.h"

namespace VoGameFrameworkHelper {

namespace fs = std::filesystem;
using VoGameFramework::CSV::CSVTable;
using VoGameFramework::Download::DownloadManager;
using VoGameFramework::Download::DownloadUnit;
namespace Check = ResTableCheck;

namespace {

// Init reads this and the folder setting once to build GroupConfigUrl, so a value set later does
// not change that address.
std::string& HostSetting() {
  static std::string host = "https://content.gapstride.invalid";
  return host;
}
std::string& FrameworkFolderSetting() {
  static std::string folder = "VoGameFramework";
  return folder;
}

// The search resumes after the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, as it would match at every position.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// A file that cannot be opened gives the empty text. Binary mode keeps the bytes as stored.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool IsFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// Text that is not a number counts as 0, so an unreadable version ranks below any positive one.
int IntOf(std::string_view text) { return Check::ParseInt(text).value_or(0); }

// A missing row counts as version 0 too, so a table without one gives way to any table with a
// positive version.
int TableVersion(const CSVTable& table, std::string_view row, std::string_view column) {
  auto found = table.DataObjDic().TryGetValue(row);
  return found ? IntOf(found->GetValue(column)) : 0;
}

// The table in `text`, or nullptr (a malformed table throws while it is built).
std::shared_ptr<CSVTable> ParseTable(const std::string& name, const std::string& text) {
  // A bad download thus becomes a null the caller can refuse, not an exception escaping from a
  // download callback.
  try {
    return CSVTable::CreateTable(name, text);
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace

void ResDownloadManager::SetContentHost(const std::string& host) { HostSetting() = host; }
std::string ResDownloadManager::ContentHost() { return HostSetting(); }
void ResDownloadManager::SetFrameworkFolder(const std::string& folder) { FrameworkFolderSetting() = folder; }

void ResDownloadManager::Log(const std::string& text) { GameDef::DebugLog(TAG, text); }

// Only reports, in the log and to the error callback; removing the refused file is left to the
// caller.
void ResDownloadManager::LogRefused(const std::string& what, const std::string& why) {
  Gs::Debug::LogError(std::string(TAG) + ": refused " + what + ": " + why + "; the files in use stay");
  if (ConfigErrorCallback) ConfigErrorCallback(what, "refused: " + why);
}

void ResDownloadManager::Init() {
  std::string url = HostSetting() + "/config_dev/" + FrameworkFolderSetting() + "/Platform/ResDownloadManager/GroupConfig.csv";
  // The inner call puts in android, the outer one turns config_dev into config. Both run over the
  // whole address, so the host and folder settings are rewritten too if they contain either word.
  GroupConfigUrl = ReplaceAll(ReplaceAll(url, "Platform", "android"), "config_dev", "config");
  CanDownloadAsset = false;
  rootPath = SdkTool4Vo::Instance()->GetInternalPath();
  // An empty rootPath marks the manager as idle: StartDownloadGroupConfig, DownloadAsset and the
  // folder scans test for it and do nothing useful without it.
  if (rootPath.empty()) {
    Gs::Debug::LogError(std::string(TAG) + ": no data folder; nothing will be downloaded");
    return;
  }
  CreateAloneDir(DIR_GROUP_TOTAL_BACKUP);
  CreateAloneDir(DIR_LOCAL_RES_CONFIG);
  CreateAloneDir(RemoteTempDir);
  // Needs the temp folder made above, and runs before any download so that files and records agree
  // again first.
  FinishInterruptedPromotions();
}

std::string ResDownloadManager::Path(std::string_view a, std::string_view b, std::string_view c) const {
  std::string path = rootPath + "/" + std::string(a);
  if (!b.empty()) path += "/" + std::string(b);
  if (!c.empty()) path += "/" + std::string(c);
  return path;
}

void ResDownloadManager::CreateAloneDir(const std::string& dirName) {
  if (rootPath.empty()) return;
  std::error_code ec;
  fs::create_directories(Path(dirName), ec);
}

void ResDownloadManager::CreateTwinDir(const std::string& dirName) {
  CreateAloneDir(DIR_USE_PREFIX + dirName);
  CreateAloneDir(DIR_UPDATE_PREFIX + dirName);
}

// The returned pointer shares ownership, so a table a caller is walking stays alive even if the
// map entry is replaced meanwhile.
ResDownloadManager::TablePtr ResDownloadManager::Held(const std::string& name) const {
  auto found = ResCsvTable.find(name);
  return found == ResCsvTable.end() ? nullptr : found->second;
}

// ---- local tables ----

void ResDownloadManager::ReadLocalBackupsConfig(const std::string& dirName) {
  std::error_code ec;
  if (rootPath.empty() || !fs::is_directory(Path(dirName), ec)) return;
  for (const auto& entry : fs::directory_iterator(Path(dirName), ec)) {
    std::string file = entry.path().filename().string();
    // Names with .temp belong to unfinished downloads. The table's name ends at the first dot, so
    // Skins.csv is held as Skins.
    if (file.find(EXCSV) == std::string::npos || file.find(".temp") != std::string::npos) continue;
    std::string name = file.substr(0, file.find('.'));
    // A table that cannot be parsed leaves the entry already held in place.
    if (TablePtr table = LoadCSV(name, Path(dirName))) ResCsvTable[name] = table;
  }
}

void ResDownloadManager::ReadLocalResConfig(const std::string& dirName) { ReadLocalBackupsConfig(dirName); }

// A missing file is logged, while a malformed one gives nullptr without a log line; callers treat
// both as no table.
ResDownloadManager::TablePtr ResDownloadManager::LoadCSV(const std::string& name, const std::string& fromPath) {
  std::string path = fromPath + "/" + name + EXCSV;
  if (!IsFile(path)) {
    Gs::Debug::LogError("Load err: " + path);
    return nullptr;
  }
  return ParseTable(name, ReadText(path));
}

std::map<std::string, std::string> ResDownloadManager::GetLocalAssetUrl(const std::string& dirName, bool isPrefix) {
  std::map<std::string, std::string> found;
  if (rootPath.empty()) return found;
  std::string dir = Path(isPrefix ? DIR_USE_PREFIX + dirName : dirName);
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return found;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    std::string file = entry.path().filename().string();
    if (!entry.is_regular_file(ec) || file.find(".temp") != std::string::npos) continue;
    found[file] = entry.path().string();
    // The key is the bare file name, shared by all folders: when two folders hold the same name,
    // the one scanned last wins.
    AssetUrlDic[file] = entry.path().string();
  }
  return found;
}

// ---- state records ----

ResRecord ResDownloadManager::ReadRecord(const std::string& configName, const std::string& resName) {
  // A record is a tag and a version joined by an underscore and split at the first one: use_12
  // gives tag use and version 12. A tag alone has version 0, and no stored value leaves the record
  // at its defaults.
  std::string value = UserFileData::Instance()->GetStringForKey(configName + "_" + resName, "");
  ResRecord record;
  if (value.empty()) return record;
  size_t cut = value.find('_');
  record.tag = value.substr(0, cut);
  record.version = cut == std::string::npos ? 0 : IntOf(std::string_view(value).substr(cut + 1));
  return record;
}

void ResDownloadManager::StoreRecord(const std::string& configName, const std::string& resName, const char* tag,
                                     int version) {
  // No separator is added here, so the tag passed in has to end in the underscore ReadRecord
  // splits at.
  UserFileData::Instance()->SetStringForKey(configName + "_" + resName, tag + std::to_string(version));
}

// ---- the configuration chain ----

ResDownloadManager::UnitPtr ResDownloadManager::ConfigUnit(const std::string& name, const std::string& url,
                                                           const std::string& savePath) {
  auto unit = std::make_shared<DownloadUnit>();
  unit->name = name;
  unit->downUrl = url;
  unit->savePath = savePath;
  unit->clearTempFile = true;
  unit->autoDownloadAfterError = true;
  // The callbacks hold a Ref instead of a bare pointer. A download can outlast this object, and
  // Get then gives nothing and the callback returns.
  Gs::Ref<ResDownloadManager> self(this);
  unit->errorFunc = [self](const UnitPtr& u, const std::string& msg) {
    ResDownloadManager* live = self.Get();
    if (!live) return;
    // Released before the callback runs, so the callback may already ask for the same table again.
    live->ForgetUnit(u);
    if (live->ConfigErrorCallback) live->ConfigErrorCallback(u->name, msg);
  };
  return unit;
}

void ResDownloadManager::ForgetUnit(const UnitPtr& unit) {
  // Finished units stay in the download manager's duplicate table; the next
  // update of the same table must be accepted.
  if (DownloadManager::HasInstance()) DownloadManager::Instance()->RemoveErrorDownloadUnit(unit);
}

void ResDownloadManager::StartDownloadGroupConfig() {
  if (rootPath.empty()) return;
  UnitPtr unit = ConfigUnit(GroupConfigName, GroupConfigUrl, Path(RemoteTempDir, std::string(GroupConfigName) + EXCSV));
  // No other table lists an MD5 for this one, so the unit sets isS3md5 where the later units carry
  // an md5 value.
  unit->isS3md5 = true;
  Gs::Ref<ResDownloadManager> self(this);
  unit->completeFunc = [self](const UnitPtr& u) {
    if (ResDownloadManager* live = self.Get()) live->OnGroupConfigDownloaded(u);
  };
  DownloadManager::Instance()->DownloadRoutineHandlerFile(unit, true);
}

void ResDownloadManager::OnGroupConfigDownloaded(const UnitPtr& unit) {
  Log("GroupConfig 下载完成");
  KeepIfNewer(unit, GroupConfigName, "RemoteVersion", "Value", Check::CheckGroupConfig);
  // Goes on even when the new table was refused, because the next step works from the table held,
  // not from the one just fetched.
  StartDownloadTotalConfig();
}

// Decides whether a fetched table replaces the one held. An empty problem text means take it; any
// other text means delete the download. The check function returns its complaint, or the empty
// text when the table passes.
void ResDownloadManager::KeepIfNewer(const UnitPtr& unit, const std::string& name, std::string_view versionRow,
                                     std::string_view versionColumn, std::string (*check)(const CSVTable&)) {
  ForgetUnit(unit);
  TablePtr fresh = ParseTable(name, ReadText(unit->savePath));
  std::string problem = fresh ? check(*fresh) : "not a well-formed table";
  if (problem.empty()) {
    if (TablePtr held = Held(name)) {
      int newVersion = TableVersion(*fresh, versionRow, versionColumn);
      int oldVersion = TableVersion(*held, versionRow, versionColumn);
      Log(name + "版本 newVersion:" + std::to_string(newVersion) + " oldVersion:" + std::to_string(oldVersion));
      // With version 7 held, a fetched 6 is reported as refused, a 7 is dropped quietly as nothing
      // new, and an 8 is taken. With no table held, any version that passes the check is taken.
      if (oldVersion > newVersion) {
        LogRefused(name, "version " + std::to_string(newVersion) + " goes back from " + std::to_string(oldVersion));
      }
      if (oldVersion >= newVersion) problem = "kept";
    }
  } else {
    LogRefused(name, problem);
  }
  if (problem.empty()) {
    SaveBigVersionConfig(RemoteTempDir, DIR_GROUP_TOTAL_BACKUP, name);
  } else {
    std::error_code ec;
    fs::remove(unit->savePath, ec);
  }
}

void ResDownloadManager::SaveBigVersionConfig(const std::string& from, const std::string& to, const std::string& name) {
  Log("SaveBigVersionConfig " + name);
  std::error_code ec;
  // The move comes before the load, so the table put into the map is the one the next start will
  // read from disk. If the move fails, the old table stays in force.
  fs::rename(Path(from, name + EXCSV), Path(to, name + EXCSV), ec);
  if (ec) {
    Gs::Debug::LogError(std::string(TAG) + ": SaveBigVersionConfig " + name + " " + ec.message());
    return;
  }
  if (TablePtr table = LoadCSV(name, Path(to))) ResCsvTable[name] = table;
}

// Draws one group by weight from a text such as A^30#B^70 and stores its name. The weights become
// running totals, here 30 and 100, and the first total above the drawn number wins: 29 gives A, 30
// gives B.
void ResDownloadManager::SetPlayerResGroup(const std::string& groupValue) {
  std::vector<std::string> entries;
  for (size_t start = 0;;) {
    size_t cut = groupValue.find('#', start);
    // For the last entry cut is npos, and substr clips the oversized count to the end of the text.
    // Even an empty text yields one entry, so entries[chosen] exists.
    entries.push_back(groupValue.substr(start, cut - start));
    if (cut == std::string::npos) break;
    start = cut + 1;
  }
  std::vector<int> marks;
  int sum = 0;
  for (const std::string& entry : entries) {
    size_t caret = entry.find('^');
    int weight = caret == std::string::npos ? 0 : IntOf(std::string_view(entry).substr(caret + 1));
    sum += weight;
    // A weight of 0 gets mark 0, which cannot exceed r, so the entry is passed over: weights 1, 0,
    // 1 give marks 1, 0, 2.
    marks.push_back(weight != 0 ? sum : 0);
  }
  int r = sum > 0 ? Gs::Random::Range(0, sum) : 0;
  // Remains 0 when no mark exceeds r, as when all weights are zero; the first group is then taken.
  size_t chosen = 0;
  for (size_t i = 0; i < marks.size(); ++i) {
    if (marks[i] > r) {
      chosen = i;
      break;
    }
  }
  std::string name = entries[chosen].substr(0, entries[chosen].find('^'));
  UserFileData::Instance()->SetStringForKey(PLAYER_GROUP_KEY, name);
  Log("SetPlayerResGroup " + name);
}

void ResDownloadManager::StartDownloadTotalConfig() {
  TablePtr group = Held(GroupConfigName);
  if (!group) return;
  auto groupRow = group->DataObjDic().TryGetValue("GroupValue");
  std::string groupValue = groupRow ? std::string(groupRow->GetValue("Value")) : "";
  if (groupValue.empty()) return;
  std::string stored = UserFileData::Instance()->GetStringForKey(PLAYER_GROUP_KEY, "");
  // A stored group is kept as long as its name occurs in the group text, so a player is not moved
  // at each start. A new draw happens only when there is none or it has gone from the text.
  if (stored.empty() || groupValue.find(stored) == std::string::npos) SetPlayerResGroup(groupValue);
  // Read again because SetPlayerResGroup hands its choice over through the store. An entry without
  // a name leaves it empty and ends the chain here.
  stored = UserFileData::Instance()->GetStringForKey(PLAYER_GROUP_KEY, "");
  if (stored.empty()) return;
  auto row = group->DataObjDic().TryGetValue(stored);
  if (!row) {
    LogRefused("GroupConfig", "no row for the group " + stored);
    return;
  }
  UnitPtr unit = ConfigUnit(TotalConfigName, ReplaceAll(std::string(row->GetValue("Value")), "config_dev", "config"),
                            Path(RemoteTempDir, std::string(TotalConfigName) + EXCSV));
  // Address and MD5 come from the same group row, so the two have to be published together.
  unit->md5 = std::string(row->GetValue("Md5"));
  Gs::Ref<ResDownloadManager> self(this);
  unit->completeFunc = [self](const UnitPtr& u) {
    if (ResDownloadManager* live = self.Get()) live->OnTotalConfigDownloaded(u);
  };
  DownloadManager::Instance()->DownloadRoutineHandlerFileDirect(unit, true);
}

void ResDownloadManager::OnTotalConfigDownloaded(const UnitPtr& unit) {
  Log("TotalConfig  下载完成");
  KeepIfNewer(unit, TotalConfigName, "Version", "Version", Check::CheckTotalConfig);
  // As after GroupConfig, the step works from the table held, so tables still lacking from an
  // older list are fetched even if the new list was refused.
  StartDownloadOtherConfig();
}

std::vector<std::string> ResDownloadManager::ListedConfigs() const {
  std::vector<std::string> names;
  if (TablePtr total = Held(TotalConfigName)) {
    for (const auto& row : *total) {
      // Rows that are not entries, such as the table's own version row, name no table and are left
      // out.
      if (Check::IsEntryRow(row->ID())) names.emplace_back(row->GetValue("Name"));
    }
  }
  return names;
}

void ResDownloadManager::StartDownloadOtherConfig() {
  TablePtr total = Held(TotalConfigName);
  if (!total) return;
  for (const auto& row : *total) {
    if (!Check::IsEntryRow(row->ID())) continue;
    std::string name(row->GetValue("Name"));
    int version = IntOf(row->GetValue("Version"));
    TablePtr held = Held(name);
    // Tests for equality, not order: TotalConfig decides the version, so a listed version lower
    // than the held one is fetched too.
    if (held && TableVersion(*held, "Version", "Version") == version) continue;
    bool queued = false;
    // A second call before Update has drained the queue must not add the same table twice.
    for (const UnitPtr& waiting : configQueue) queued = queued || waiting->name == name;
    if (queued) continue;
    // Fetched beside the group tables and moved into place only once checked.
    UnitPtr unit = ConfigUnit(name, std::string(row->GetValue("DownUrl")), Path(RemoteTempDir, name + EXCSV));
    unit->version = version;
    unit->md5 = std::string(row->GetValue("Md5"));
    Gs::Ref<ResDownloadManager> self(this);
    unit->completeFunc = [self](const UnitPtr& u) {
      if (ResDownloadManager* live = self.Get()) live->OnOtherConfigDownloaded(u);
    };
    // Replaces the handler set by ConfigUnit. This one must also clear configIsDownloading, or
    // Update would not start another table after a failure.
    unit->errorFunc = [self](const UnitPtr& u, const std::string& msg) {
      ResDownloadManager* live = self.Get();
      if (!live) return;
      live->ForgetUnit(u);
      live->configIsDownloading = false;
      if (live->ConfigErrorCallback) live->ConfigErrorCallback(u->name, msg);
    };
    configQueue.push_back(unit);
  }
  // Needed when nothing was queued: with every table already current, no completion callback would
  // come to open the asset queue.
  CheckConfigsComplete();
}

void ResDownloadManager::OnOtherConfigDownloaded(const UnitPtr& unit) {
  ForgetUnit(unit);
  TablePtr fresh = ParseTable(unit->name, ReadText(unit->savePath));
  // The check also receives the version TotalConfig listed when the unit was made.
  std::string problem = fresh ? Check::CheckResConfig(*fresh, unit->version) : "not a well-formed table";
  std::error_code ec;
  if (problem.empty()) {
    // The old table's file stays until this point, so a download that fails the check leaves it as
    // it was. A failed move becomes a problem text and is then handled like a failed check.
    fs::rename(unit->savePath, Path(DIR_LOCAL_RES_CONFIG, unit->name + EXCSV), ec);
    if (ec) problem = ec.message();
  }
  if (problem.empty()) {
    if (TablePtr table = LoadCSV(unit->name, Path(DIR_LOCAL_RES_CONFIG))) ResCsvTable[unit->name] = table;
  } else {
    LogRefused(unit->name, problem);
    fs::remove(unit->savePath, ec);
  }
  // Cleared after a refusal too, so the next waiting table gets its turn.
  configIsDownloading = false;
  CheckConfigsComplete();
  Log("分表更新 " + unit->name);
}

void ResDownloadManager::CheckConfigsComplete() {
  TablePtr total = Held(TotalConfigName);
  // With no table or no entries, all would stay true on its own; any keeps an empty list from
  // counting as complete.
  bool any = false, all = true;
  if (total) {
    for (const auto& row : *total) {
      if (!Check::IsEntryRow(row->ID())) continue;
      any = true;
      TablePtr held = Held(std::string(row->GetValue("Name")));
      if (!held || TableVersion(*held, "Version", "Version") != IntOf(row->GetValue("Version"))) all = false;
    }
  }
  // Can also go back to false: a new TotalConfig listing a version not yet held stops further
  // assets from starting until that table arrives.
  CanDownloadAsset = any && all;
  if (!CanDownloadAsset) return;
  Log("所有下载配置分表 下载完成");
  // Called each time the check passes, so the receiver must cope with more than one call.
  if (ConfigDownloadOverCallback) ConfigDownloadOverCallback();
}

// ---- resource files ----

std::shared_ptr<VoGameFramework::CSV::CSVDataObject> ResDownloadManager::ResRow(const std::string& configName,
                                                                                const std::string& resName) const {
  // Looks through the entries by their Name column, since the table itself is keyed by row ID. No
  // table and no such name both give nullptr.
  TablePtr table = Held(configName);
  if (!table) return nullptr;
  for (const auto& row : *table) {
    if (Check::IsEntryRow(row->ID()) && row->GetValue("Name") == resName) return row;
  }
  return nullptr;
}

// The way back from a file on disk to its resource. Empty means that the table lists no such file,
// and ReplaceUseAsset then leaves the file where it is.
std::string ResDownloadManager::GetNameBySaveFileName(const std::string& configName, const std::string& fileName) const {
  TablePtr table = Held(configName);
  if (!table) return {};
  for (const auto& row : *table) {
    if (Check::IsEntryRow(row->ID()) && row->GetValue("SaveFileName") == fileName) return std::string(row->GetValue("Name"));
  }
  return {};
}

std::optional<std::map<std::string, AssetState>> ResDownloadManager::GetAssetState(const std::string& configName) {
  TablePtr table = Held(configName);
  // No result means the tables are not ready, which differs from an empty map for a table without
  // matching entries.
  if (!CanDownloadAsset || !table) return std::nullopt;
  try {
    std::map<std::string, AssetState> states;
    for (const auto& row : *table) {
      if (!Check::IsEntryRow(row->ID())) continue;
      std::string name(row->GetValue("Name"));
      std::string file(row->GetValue("SaveFileName"));
      ResRecord record = ReadRecord(configName, name);
      int listed = IntOf(row->GetValue("Version"));
      // The record is weighed against the disk, so a file that has vanished does not count as
      // usable whatever the record says.
      bool useExists = IsFile(Path(DIR_USE_PREFIX + configName, file));
      bool updateExists = IsFile(Path(DIR_UPDATE_PREFIX + configName, file));
      if (record.tag == "none") {
        states[name] = AssetState::None;
      } else if (record.tag == "use" && record.version == listed) {
        states[name] = useExists ? AssetState::CanUse : AssetState::None;
      } else if (record.tag == "update" && record.version == listed && updateExists) {
        states[name] = AssetState::CanUseInUpdate;
      } else if (record.tag == "use" || record.tag == "update" || record.tag == "downloading") {
        // Reached by an outdated version, an unfinished download or an update file that is gone.
        // With record use_3 and version 4 listed, the state is NeedUpdate while the use file
        // exists and None without it.
        states[name] = useExists ? AssetState::NeedUpdate : AssetState::None;
      }
    }
    return states;
  } catch (const std::exception& e) {
    Gs::Debug::LogError(std::string("this config is not res config or other error! ") + e.what());
    return std::nullopt;
  }
}

void ResDownloadManager::FinishAtOnce(const std::string& resName, const UnitPtr& unit) {
  auto found = assetCallbackDic.find(resName);
  if (found == assetCallbackDic.end()) return;
  DownloadAssetCallback callback = found->second;
  // Copied and erased before the call, so a callback that requests the same resource again does
  // not lose its new entry.
  assetCallbackDic.erase(found);
  if (callback.completeFunc) callback.completeFunc(unit);
}

void ResDownloadManager::DownloadAsset(const std::string& configName, const std::string& resName,
                                       VoGameFramework::Download::DownloadErrorCallBack errorF,
                                       VoGameFramework::Download::DownloadProgressCallBack progressF,
                                       VoGameFramework::Download::DownloadCompleteCallBack completeF, bool isForce) {
  TablePtr table = Held(configName);
  auto row = (configName.empty() || resName.empty() || rootPath.empty()) ? nullptr : ResRow(configName, resName);
  if (!table || !row) {
    if (errorF) {
      // The error callback expects a unit, and none exists for an unknown name, so a bare one
      // carries the message. No callback entry is left behind.
      auto bad = std::make_shared<DownloadUnit>();
      bad->name = "input correct name and config name";
      errorF(bad, "please input correct name and config name");
    }
    return;
  }
  // Keyed by resource name alone: a new request replaces the callbacks and force flag of an
  // earlier one for that name, and the running download then reports to the new ones.
  assetCallbackDic[resName] = {std::move(errorF), std::move(progressF), std::move(completeF), configName, isForce};
  CreateTwinDir(configName);

  auto base = table->DataObjDic().TryGetValue("Version");
  // The table's Version row holds the base address with FileRoot as a placeholder. It is filled
  // from this entry's column, and the entry's own DownUrl is appended further down.
  std::string url = ReplaceAll(base ? std::string(base->GetValue("DownUrl")) : "", "FileRoot", row->GetValue("FileRoot"));
  std::string file(row->GetValue("SaveFileName"));
  auto unit = std::make_shared<DownloadUnit>();
  unit->downloadID = IntOf(row->ID());
  unit->name = resName;
  unit->version = IntOf(row->GetValue("Version"));
  unit->downUrl = url + std::string(row->GetValue("DownUrl"));
  // Downloads go to the update folder, so a copy in use stays readable until it is promoted.
  unit->savePath = Path(DIR_UPDATE_PREFIX + configName, file);
  unit->md5 = std::string(row->GetValue("Md5"));
  unit->isUnzip = IntOf(row->GetValue("IsUnzip")) == 1;
  if (unit->isUnzip) unit->unzipPath = Path(DIR_UPDATE_PREFIX + configName, row->GetValue("UnzipPath"));
  unit->isDeleAfterUnzip = IntOf(row->GetValue("IsDeleAfterUnzip")) == 1;
  // A temporary file a killed run left is resumed; the MD5 check covers it.
  unit->clearTempFile = false;
  unit->autoDownloadAfterError = true;
  Gs::Ref<ResDownloadManager> self(this);
  unit->completeFunc = [self](const UnitPtr& u) {
    if (ResDownloadManager* live = self.Get()) live->DownloadAssetCompleteCallBack(u);
  };
  unit->progressFunc = [self](const UnitPtr& u, int64_t cur, int64_t all) {
    ResDownloadManager* live = self.Get();
    if (!live) return;
    auto found = live->assetCallbackDic.find(u->name);
    if (found != live->assetCallbackDic.end() && found->second.progressFunc) found->second.progressFunc(u, cur, all);
  };
  unit->errorFunc = [self](const UnitPtr& u, const std::string& msg) {
    ResDownloadManager* live = self.Get();
    if (!live) return;
    // Lets Update start the next asset. The callback entry is not erased here, unlike on
    // completion, so a later event for the same name still finds it.
    live->assetIsDownloading = false;
    live->ForgetUnit(u);
    live->assetUnitConfig.erase(u);
    auto found = live->assetCallbackDic.find(u->name);
    if (found != live->assetCallbackDic.end() && found->second.errorFunc) found->second.errorFunc(u, msg);
  };

  const std::string use = Path(DIR_USE_PREFIX + configName, file);
  const std::string& update = unit->savePath;
  const std::string temp = update + ".temp";
  ResRecord record = ReadRecord(configName, resName);
  const int listed = unit->version;
  // The test for a positive version keeps two unreadable versions, both read as 0, from counting
  // as a match.
  const bool current = listed > 0 && record.version == listed;
  std::error_code ec;
  auto queue = [&] {
    assetQueue.push_back(unit);
    // The unit carries only the resource name, so its config is remembered here for the record
    // written at start and for the promotion at the end.
    assetUnitConfig[unit] = configName;
  };
  if (record.tag == "none") {
    queue();
  } else if (record.tag == "downloading") {
    // Partial data of another version cannot be continued, so both files go. At the same version
    // they stay, and the download can resume from the .temp file.
    if (!current) {
      fs::remove(update, ec);
      fs::remove(temp, ec);
    }
    queue();
  } else if (record.tag == "update") {
    if (!current) {
      fs::remove(update, ec);
      fs::remove(temp, ec);
      queue();
    } else if (IsFile(update)) {
      bool useExists = IsFile(use);
      // A finished update is not fetched again. It moves into use when no use copy exists or force
      // is set; otherwise it waits for ReplaceUseAsset. The caller is told of completion either
      // way.
      if (!useExists || isForce) {
        PromoteFiles(configName, file, unit->isUnzip ? std::string(row->GetValue("UnzipPath")) : "");
        StoreRecord(configName, resName, VALUE_RES_VERSION_USE, listed);
        AssetUrlDic[file] = use;
      }
      FinishAtOnce(resName, unit);
    } else {
      // The record says finished but the file is gone, so the download starts afresh without the
      // leftover .temp file.
      fs::remove(temp, ec);
      queue();
    }
  } else if (record.tag == "use") {
    // Both the version and the file must be there; a use file deleted from disk is fetched again.
    if (current && IsFile(use)) {
      FinishAtOnce(resName, unit);
    } else {
      queue();
    }
  }
}

void ResDownloadManager::DownloadAssetCompleteCallBack(const UnitPtr& unit) {
  assetIsDownloading = false;
  ForgetUnit(unit);
  // Must be read before the erase below, as nothing else links the unit to its config.
  std::string configName = assetUnitConfig[unit];
  assetUnitConfig.erase(unit);
  auto row = ResRow(configName, unit->name);
  std::string file = fs::path(unit->savePath).filename().string();
  // The row can be gone if the table was replaced while the asset was loading; then only the file
  // itself is promoted.
  std::string unzip = row && unit->isUnzip ? std::string(row->GetValue("UnzipPath")) : "";
  const std::string use = Path(DIR_USE_PREFIX + configName, file);
  auto found = assetCallbackDic.find(unit->name);
  bool force = found != assetCallbackDic.end() && found->second.force;
  // A use copy is not replaced without force. The new file is recorded as an update instead, which
  // GetAssetState reports as CanUseInUpdate.
  if (!force && IsFile(use)) {
    StoreRecord(configName, unit->name, VALUE_RES_VERSION_UPDATE, unit->version);
  } else {
    PromoteFiles(configName, file, unzip);
    StoreRecord(configName, unit->name, VALUE_RES_VERSION_USE, unit->version);
    AssetUrlDic[file] = use;
  }
  // Comes last so that the callback finds files and record in their final state.
  FinishAtOnce(unit->name, unit);
}

void ResDownloadManager::PromoteFiles(const std::string& configName, const std::string& saveFileName,
                                      const std::string& unzipPath) {
  std::error_code ec;
  const std::string update = Path(DIR_UPDATE_PREFIX + configName, saveFileName);
  // rename replaces the use file in one step: a reader sees the old or the new file.
  if (IsFile(update)) fs::rename(update, Path(DIR_USE_PREFIX + configName, saveFileName), ec);
  if (ec) Gs::Debug::LogError(std::string(TAG) + ": cannot promote " + update + ": " + ec.message());
  if (unzipPath.empty()) return;
  const std::string from = Path(DIR_UPDATE_PREFIX + configName, unzipPath);
  const std::string to = Path(DIR_USE_PREFIX + configName, unzipPath);
  // Leaves the use folder alone when there is nothing to move. This matters when a journal is
  // replayed: after a move already done, going on would delete the good folder.
  if (!fs::is_directory(from, ec)) return;
  // A rename cannot replace a folder that has contents, so the old one goes first.
  fs::remove_all(to, ec);
  fs::create_directories(fs::path(to).parent_path(), ec);
  fs::rename(from, to, ec);
  if (ec) Gs::Debug::LogError(std::string(TAG) + ": cannot promote " + from + ": " + ec.message());
}

// Moves all waiting updates of one config into use. It plans the steps, writes them to a journal,
// carries them out and then deletes the journal, an order FinishInterruptedPromotions relies on.
void ResDownloadManager::ReplaceUseAsset(const std::string& dirName) {
  std::error_code ec;
  const std::string updateDir = Path(DIR_UPDATE_PREFIX + dirName);
  if (rootPath.empty() || !Held(dirName) || !fs::is_directory(updateDir, ec) ||
      !fs::is_directory(Path(DIR_USE_PREFIX + dirName), ec)) {
    return;
  }
  struct Step {
    std::string name, file, unzip;
    int version;
  };
  // Collected before anything moves, because promoting alters the folder being walked.
  std::vector<Step> steps;
  for (const auto& entry : fs::directory_iterator(updateDir, ec)) {
    std::string file = entry.path().filename().string();
    if (!entry.is_regular_file(ec) || file.find(".temp") != std::string::npos) continue;
    std::string name = GetNameBySaveFileName(dirName, file);
    if (name.empty()) continue;
    auto row = ResRow(dirName, name);
    std::string unzip = IntOf(row->GetValue("IsUnzip")) == 1 ? std::string(row->GetValue("UnzipPath")) : "";
    // The version comes from the record, not the table: the table may already list a newer version
    // than the file waiting here.
    steps.push_back({name, file, unzip, ReadRecord(dirName, name).version});
  }
  if (steps.empty()) return;
  // The journal names every step, so a run killed midway is finished by the next start.
  const std::string journal = Path(RemoteTempDir, "Promote_" + dirName + ".journal");
  {
    // Written under another name and renamed when complete, so a file with the final name holds
    // all steps.
    std::ofstream out(journal + ".temp", std::ios::trunc);
    for (const Step& s : steps) out << s.name << '\t' << s.version << '\t' << s.file << '\t' << s.unzip << '\n';
    out.flush();
    // Nothing has moved yet, so giving up here leaves both folders as they were.
    if (!out) {
      Gs::Debug::LogError(std::string(TAG) + ": cannot write " + journal);
      return;
    }
  }
  fs::rename(journal + ".temp", journal, ec);
  if (ec) return;
  for (const Step& s : steps) {
    PromoteFiles(dirName, s.file, s.unzip);
    StoreRecord(dirName, s.name, VALUE_RES_VERSION_USE, s.version);
    AssetUrlDic[s.file] = Path(DIR_USE_PREFIX + dirName, s.file);
  }
  // Deleted only after the last step, as it is the one trace of a promotion under way.
  fs::remove(journal, ec);
}

void ResDownloadManager::FinishInterruptedPromotions() {
  std::error_code ec;
  const std::string dir = Path(RemoteTempDir);
  std::vector<fs::path> journals;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    std::string file = entry.path().filename().string();
    // A journal still named .temp was never put in force, so none of its steps had begun and it
    // can go.
    if (file.starts_with("Promote_") && file.ends_with(".journal.temp")) fs::remove(entry.path(), ec);
    if (file.starts_with("Promote_") && file.ends_with(".journal")) journals.push_back(entry.path());
  }
  for (const fs::path& journal : journals) {
    std::string file = journal.filename().string();
    // "Promote_" and ".journal" are 8 characters each: the 21 of Promote_Skins.journal leave the 5
    // of Skins.
    std::string dirName = file.substr(8, file.size() - 8 - 8);
    std::ifstream in(journal);
    for (std::string line; std::getline(in, line);) {
      std::vector<std::string> parts;
      std::stringstream fields(line);
      for (std::string part; std::getline(fields, part, '\t');) parts.push_back(part);
      // A step without an unzip folder ends in a tab, and getline yields no empty last part, so it
      // has 3 parts instead of 4. The names are checked again because they are about to become
      // paths.
      if (parts.size() < 3 || !Check::IsPlainName(parts[2])) continue;
      std::string unzip = parts.size() > 3 && Check::IsRelativePath(parts[3]) ? parts[3] : "";
      // Repeating a finished step does no damage: its file is no longer in the update folder, and
      // the record is written again with the same version.
      PromoteFiles(dirName, parts[2], unzip);
      StoreRecord(dirName, parts[0], VALUE_RES_VERSION_USE, IntOf(parts[1]));
    }
    Log("finished the interrupted promotion of " + dirName);
    fs::remove(journal, ec);
  }
}

// ---- the frame ----

void ResDownloadManager::Update() {
  if (!configIsDownloading && !configQueue.empty()) {
    // Set before the call, so that a callback running inside it can clear the flag without being
    // overwritten.
    configIsDownloading = true;
    Gs::Debug::Log("configQueue 队列下载，count：" + std::to_string(configQueue.size()));
    UnitPtr unit = configQueue.front();
    configQueue.pop_front();
    DownloadManager::Instance()->DownloadRoutineHandlerFileDirect(unit, true);
    // A unit that was not accepted has no callback to clear the flag, and the queue would stand
    // still.
    if (!DownloadManager::Instance()->IsAccepted(unit)) configIsDownloading = false;
  }
  // Assets may be queued earlier but wait here until the tables are complete.
  if (CanDownloadAsset && !assetIsDownloading && !assetQueue.empty()) {
    assetIsDownloading = true;
    UnitPtr unit = assetQueue.front();
    assetQueue.pop_front();
    // Recorded before the download starts, so a killed run leaves a mark. The next DownloadAsset
    // then resumes or discards the partial file depending on the version.
    StoreRecord(assetUnitConfig[unit], unit->name, VALUE_RES_VERSION_DOWNLOADING, unit->version);
    DownloadManager::Instance()->DownloadRoutineHandlerFile(unit, true);
    if (!DownloadManager::Instance()->IsAccepted(unit)) assetIsDownloading = false;
  }
}

}  // namespace VoGameFrameworkHelper
