/*
 * Forwards each game request as a static call by name to the single shared native handle, with
 * arguments in fixed positions. The handle is fetched afresh on every call, so one installed later
 * through SetNativeSide serves the next request.
 */
#include "sdk/native/MySDK.h"

#include <utility>

void MySDK::uploadScore(const std::string& score, const std::string& isStick) {
  if (INativeSide* side = getAndroidJavaClass()) side->CallStatic("uploadScore", {score, isStick});
}

// Only sid reaches the native side; sname is accepted and dropped.
void MySDK::showRateAppNew(const std::string& /*sname*/, const std::string& sid) {
  if (INativeSide* side = getAndroidJavaClass()) side->CallStatic("rateApp", {sid});
}

void MySDK::showLeaderboard() {
  if (INativeSide* side = getAndroidJavaClass()) side->CallStatic("showGameCenter", {});
}

void MySDK::shareApp(const std::string& stext, const std::string& img, const std::string& sname,
                     const std::string& sid) {
  if (INativeSide* side = getAndroidJavaClass()) side->CallStatic("shareApp", {stext, img, sname, sid});
}

INativeSide* MySDK::getAndroidJavaClass() { return androidClass.get(); }

void MySDK::SetNativeSide(std::shared_ptr<INativeSide> side) { androidClass = std::move(side); }
