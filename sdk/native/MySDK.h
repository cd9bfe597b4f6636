// MySDK: the bridge to the app's native side (scores, rating, leaderboard,
// sharing). Each operation calls one static method of the native class with
// an array of text arguments. Where there is no native side (no NativeSide
// installed) the operations do nothing. Main thread only.
#pragma once
#include <memory>
#include <string>
#include <vector>

class INativeSide {
 public:
  virtual ~INativeSide() = default;
  // One static call: "uploadScore", "rateApp", "showGameCenter" or "shareApp".
  virtual void CallStatic(const std::string& method, const std::vector<std::string>& args) = 0;
};

class MySDK {
 public:
  MySDK() = delete;

  // The score as decimal text; isStick "1" for a classic run, "0" for cut mode.
  static void uploadScore(const std::string& score, const std::string& isStick);
  static void showRateAppNew(const std::string& sname, const std::string& sid);
  static void showLeaderboard();
  static void shareApp(const std::string& stext, const std::string& img, const std::string& sname,
                       const std::string& sid);

  // The native class handle; none on a platform without a native side.
  static INativeSide* getAndroidJavaClass();
  // Installs the native side (none removes it).
  static void SetNativeSide(std::shared_ptr<INativeSide> side);

 private:
  static inline std::shared_ptr<INativeSide> androidClass;
};
