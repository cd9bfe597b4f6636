// The privacy service's records: what the publisher SDK's privacy services
// exchange as JSON with the publisher's privacy service (the player's data
// requests and the pages of text answering them; reports on the age gate and
// the consent screens). The game never builds or reads them; they are a wire
// format, so every member is named exactly as its JSON key.
//
// Plain data with no defaults beyond "empty": text, maps, lists and nested
// records are empty (std::nullopt / nullptr) until set, numbers 0, flags
// false. Nested records are shared pointers because pages and their targets
// nest in each other. A record derived from another carries the base's
// members (and JSON keys) too. PrivacyJson.h writes and reads them.
//
// Threading: plain values; any thread, one writer at a time.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Quarrow::PrivacyAPI::Dto {

using Text = std::optional<std::string>;
// A JSON object of string values; a value may be null.
using TextMap = std::optional<std::map<std::string, std::optional<std::string>>>;

}  // namespace Quarrow::PrivacyAPI::Dto

namespace Quarrow::PrivacyAPI::Dto::DataRequests {

// A flag set: members combine (3 is a copy and a deletion).
enum class DataRequestTypeDto : int32_t {
  None = 0,
  DataCopy = 1,
  DataDeletion = 2,
  OnLaunchDeletionRequested = 4,
  Menu = 8,
};
constexpr DataRequestTypeDto operator|(DataRequestTypeDto a, DataRequestTypeDto b) {
  return static_cast<DataRequestTypeDto>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr DataRequestTypeDto operator&(DataRequestTypeDto a, DataRequestTypeDto b) {
  return static_cast<DataRequestTypeDto>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
constexpr bool HasFlag(DataRequestTypeDto set, DataRequestTypeDto flag) { return (set & flag) == flag; }

enum class DataRequestTargetTypeDto : int32_t { None = 0, Url = 1, Page = 2, LegalPopup = 3 };

struct DataRequestPageDto;
struct DataRequestTargetActionDto;

// A request from the player.
struct DataRequestDto {
  Text BundleId;
  Text Platform;
  DataRequestTypeDto DataRequestType = DataRequestTypeDto::None;
  TextMap RequestData;
};

// One entry of a page's menu.
struct DataRequestMenuDto {
  Dto::Text Text;
  std::shared_ptr<DataRequestTargetActionDto> Target;
};

// One page of text shown to the player.
struct DataRequestPageDto {
  DataRequestTypeDto PageType = DataRequestTypeDto::None;
  std::optional<std::vector<std::shared_ptr<DataRequestMenuDto>>> Menus;
  Dto::Text Title;
  Dto::Text Content;
  Dto::Text BottomWarningText;
  Dto::Text ConfirmText;
  bool ShowConfirmAsWarning = false;
  Dto::Text BackText;
  std::shared_ptr<DataRequestTargetActionDto> TargetPage;
};

// Where an entry or a confirmation leads.
struct DataRequestTargetActionDto {
  DataRequestTargetTypeDto Type = DataRequestTargetTypeDto::None;
  Text Url;
  std::shared_ptr<DataRequestPageDto> Page;
};

}  // namespace Quarrow::PrivacyAPI::Dto::DataRequests

namespace Quarrow::PrivacyAPI::Dto::AgeGate {

// The common head of every reply.
struct ApiResultDto {
  bool Success = false;
  Text ErrorMessage;
};

enum class AgeGateStatusEnumDto : int32_t { Needed = 1, OutsideOfEU = 2, NoAgeGate = 3, OldUser = 4 };
enum class CmpResultEnumDto : int32_t { AcceptAll = 1, DenyAll = 2, Custom = 3 };

// The common head of every age-gate and consent report.
struct BaseAgeGateInfoDto {
  Text EventId;
  Text UserId;
  int64_t ClientTs = 0;
  Text ConsentFlowType;
  Text GameVersion;
  Text SdkVersion;
  uint16_t SendAttemptNumber = 0;
  TextMap AdditionnalData;
};

struct AgeGateInitDto : BaseAgeGateInfoDto {
  bool Status = false;
};

struct AgeGateResultDto : BaseAgeGateInfoDto {
  std::optional<uint16_t> Age;  // none: the player gave no age
  bool IsMajor = false;
};

struct AgeGateShownDto : BaseAgeGateInfoDto {};

struct AgeGateStatusDto : BaseAgeGateInfoDto {
  // An enumeration without a zero member: a new record holds the value 0 all the same.
  AgeGateStatusEnumDto Status = static_cast<AgeGateStatusEnumDto>(0);
};

}  // namespace Quarrow::PrivacyAPI::Dto::AgeGate

namespace Quarrow::PrivacyAPI::Dto::AgeGate::Base {

// The head of the reports that a consent screen was shown.
struct CmpShownBaseDto : BaseAgeGateInfoDto {};

// The head of the consent-result reports.
struct CmpResultBaseDto : BaseAgeGateInfoDto {
  CmpResultEnumDto CmpResult = static_cast<CmpResultEnumDto>(0);
};

}  // namespace Quarrow::PrivacyAPI::Dto::AgeGate::Base

// The three pairs of consent reports differ only in their type: the screen
// resurfaced by the SDK, the one opened by the player, the one after the age gate.
namespace Quarrow::PrivacyAPI::Dto::AgeGate::CMPResurface {
struct CmpResurfaceShownDto : Base::CmpShownBaseDto {};
struct CmpResurfaceResultDto : Base::CmpResultBaseDto {};
}  // namespace Quarrow::PrivacyAPI::Dto::AgeGate::CMPResurface

namespace Quarrow::PrivacyAPI::Dto::AgeGate::CMPManual {
struct CmpManualShownDto : Base::CmpShownBaseDto {};
struct CmpManualResultDto : Base::CmpResultBaseDto {};
}  // namespace Quarrow::PrivacyAPI::Dto::AgeGate::CMPManual

namespace Quarrow::PrivacyAPI::Dto::AgeGate::AgeGateCmpResult {
struct AgeGateCmpShownDto : Base::CmpShownBaseDto {};
struct AgeGateCmpResultDto : Base::CmpResultBaseDto {};
}  // namespace Quarrow::PrivacyAPI::Dto::AgeGate::AgeGateCmpResult

namespace Quarrow::PrivacyAPI::Dto::DataRequests {

// The reply to a data request.
struct DataRequestResultDto : AgeGate::ApiResultDto {
  Text Id;
  std::shared_ptr<DataRequestPageDto> DataRequestResponsePage;
  std::shared_ptr<DataRequestPageDto> OnLaunchDeletionRequestedPage;
};

// The reply with the data-request texts.
struct DataRequestTextsDto : AgeGate::ApiResultDto {
  std::shared_ptr<DataRequestPageDto> MainPage;
};

}  // namespace Quarrow::PrivacyAPI::Dto::DataRequests
