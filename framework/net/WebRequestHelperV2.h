// WebRequestHelperV2: sends HTTP requests described by WebRequestInfo records
// with a fixed set of default headers, retries a failed attempt one second
// later (through Loom) up to the record's RetryCount, ends a request that
// outlives its overall limit with status 408, and calls the requester back.
//
// Success is status 200 with a non-empty body; anything else is retried, and
// after the last retry the callback gets the last status. The overall limit
// counts frame time (scaled), so a test steps frames instead of waiting; the
// limit of one attempt is real time, enforced by the transfer itself. An
// attempt still under way when its record has finished is ignored, and so is
// a retry that falls due after it.
//
// The default headers carry the client token ("x-vo-token"), a setting of
// the build. It is sent, never written to a log: log lines name the URL only.
// A redirect is followed only to the same host (never from https down to
// http), so the token reaches no other server; another redirect ends the
// attempt with its 3xx status.
//
// Threading: main thread only; attempts are routines on the helper's object.
// Ownership: a pending record is held by the helper until it finishes.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/routine/Routine.h"
#include "framework/core/MonoSingleton.h"
#include "framework/net/WebRequestInfo.h"

namespace VoGameFramework::NetHelper {

class WebRequestHelperV2 : public Core::MonoSingleton<WebRequestHelperV2> {
 public:
  // Adds a header to every later request. A name already present throws
  // Core::ArgumentException (the table refuses duplicates).
  void SetHeader(const std::string& k, const std::string& v);
  // Starts a request. A record already pending throws Core::ArgumentException.
  void Request(std::shared_ptr<WebRequestInfo> reqInfo);

  size_t PendingCount() const { return pendingRequests.size(); }
  // The names of the headers sent with every request, in the order they were added.
  std::vector<std::string> HeaderNames() const;

 protected:
  // Puts the default headers.
  void Init() override;
  // The overall limit, every frame.
  void Update() override;

 private:
  struct Pending {
    std::shared_ptr<WebRequestInfo> info;
    int sequence = 0;
  };

  Gs::Routine SendRoutine(std::shared_ptr<WebRequestInfo> info);
  void FinishRequest(const std::shared_ptr<WebRequestInfo>& info);
  void CheckTimeouts();
  bool IsPending(const WebRequestInfo* info) const;

  std::vector<std::pair<std::string, std::string>> headers;
  std::vector<Pending> pendingRequests;
  int requestCounter = 0;
};

}  // namespace VoGameFramework::NetHelper
