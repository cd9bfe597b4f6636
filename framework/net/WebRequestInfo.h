// WebRequestInfo: one request for WebRequestHelperV2, with what comes back.
// The requester creates and keeps it (shared, so that the helper can hold it
// while it is pending) and reads StatusCode and Response in its callback.
// Main thread only.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace VoGameFramework::NetHelper {

// The verb of a request; any other value is sent as GET.
enum class HttpMethodType : uint8_t { GET = 1, PUT = 2, POST = 3, DELETE = 4 };

struct WebRequestInfo;
// Called once when the request is finished.
using HttpCallBack = std::function<void(WebRequestInfo& info)>;

struct WebRequestInfo {
  std::string Url;
  HttpMethodType Method = static_cast<HttpMethodType>(0);
  std::string JsonContent;  // the body, sent as UTF-8 when not empty
  std::string Response;     // the answer's body, set on success
  int StatusCode = 0;       // the answer's status; 408 when the overall limit ran out
  HttpCallBack RespCallBack;
  float Timeout = 5;        // seconds per attempt (whole seconds are used)
  float TimeoutAll = 18;    // overall seconds; recomputed when the request starts
  int RetryCount = 3;       // retries allowed after the first attempt
  int CurRetryCount = 0;    // retries made
  float CurTimeout = 0;     // frame time since the request started
  bool IfExecute = false;   // finished; later results are ignored
};

}  // namespace VoGameFramework::NetHelper
