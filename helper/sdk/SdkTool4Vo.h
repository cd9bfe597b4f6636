// SdkTool4Vo: the game's own small service object towards the publisher's
// tools: the storage root, the platform tag, the ids the reports carry, and
// event logging, which on this build writes a debug line and sends nothing.
// A scene-persistent singleton; main thread only, apart from TGAEvent and
// GetInternalPath (any thread; the exception recorder logs from wherever an
// error was raised).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/MonoSingleton.h"
#include "framework/json/JsonProperty.h"

namespace VoGameFrameworkHelper {

class SdkTool4Vo : public VoGameFramework::Core::MonoSingleton<SdkTool4Vo> {
 public:
  static constexpr std::string_view TAG = "SdkTool4Vo";

  // "windows" when created, "android" once Init has run.
  std::string _gamePlatform = "windows";

  // The storage root: the application's persistent data folder (empty, with
  // the engine's error line, when it cannot be made).
  std::string GetInternalPath() const;
  std::string GetTGADistinctID() const { return "test_win"; }
  std::string GetEmailBody() const { return "test_win"; }

  // With both arrays given, the JSON object text of keyProperty[i] =
  // valueProperty[i] for every i below both lengths; otherwise the empty
  // text. Written as the debug line of TAG; the event name is not part of it.
  static void TGAEvent(std::string_view eventStr, const std::vector<std::string>* keyProperty,
                       const std::vector<VoGameFramework::Json::JsonProperty>* valueProperty);
  // The line TGAEvent writes, without writing it.
  static std::string TGAEventText(const std::vector<std::string>* keyProperty,
                                  const std::vector<VoGameFramework::Json::JsonProperty>* valueProperty);

  // Nothing is uploaded from this build.
  void UploadFirebaseExceptionFile(const std::string& name, const std::string& path);

 protected:
  void Init() override;
};

}  // namespace VoGameFrameworkHelper
