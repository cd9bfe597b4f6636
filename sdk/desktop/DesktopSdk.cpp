/*
 * Hands the two SDK entry points their desktop implementations, both built from the same settings;
 * uninstalling replaces them with null rather than with other implementations.
 */
#include "sdk/desktop/DesktopSdk.h"

#include <memory>

#include "sdk/desktop/DesktopNativeSide.h"
#include "sdk/desktop/DesktopQuarrowBackend.h"
#include "sdk/native/MySDK.h"
#include "sdk/publisher/QuarrowSDK.h"

void InstallDesktopSdk(const DesktopSdkSettings& settings) {
  QuarrowSDK::SetBackend(std::make_shared<DesktopQuarrowBackend>(settings));
  MySDK::SetNativeSide(std::make_shared<DesktopNativeSide>(settings));
}

void UninstallDesktopSdk() {
  QuarrowSDK::SetBackend(nullptr);
  MySDK::SetNativeSide(nullptr);
}
