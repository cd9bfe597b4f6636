// The desktop SDK: our own stand-ins for the publisher SDK (a rewarded
// video and a privacy menu drawn by the engine) and for the phone's native
// side (best scores kept on this machine, a leaderboard screen, sharing
// through the clipboard, rating through the browser). InstallDesktopSdk
// makes them what QuarrowSDK and MySDK call. Main thread only.
#pragma once
#include <string>

struct DesktopSdkSettings {
  // Whether the rewarded video can be shown. The environment variable
  // GAPSTRIDE_NO_VIDEO=1 turns it off as well.
  bool rewardedVideoAvailable = true;
  // The store page "rate" opens; nothing is opened while it is empty, and
  // only an http or https address is ever opened.
  std::string storeUrl;
};

// Installs the desktop backend of QuarrowSDK and the desktop native side of MySDK.
void InstallDesktopSdk(const DesktopSdkSettings& settings);
// Takes both out again (QuarrowSDK and MySDK then act as with no SDK at all).
void UninstallDesktopSdk();
