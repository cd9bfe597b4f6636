/*
 * Runs each web request as a coroutine and tracks its record in one table until it is finished.
 * Request adds the record to pendingRequests and starts SendRoutine, which writes the outcome into
 * the shared record and passes it to FinishRequest. That either queues another SendRoutine through
 * Loom or drops the record and calls back. Meanwhile Update ages the pending records and hands
 * overdue ones to FinishRequest too, so both paths check IfExecute.
 */
#include "framework/net/WebRequestHelperV2.h"

#include <algorithm>

#include "ClientTokenConfig.h"
#include "engine/log/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/time/Time.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Loom.h"
#include "framework/core/VoGFHelper.h"

namespace VoGameFramework::NetHelper {

namespace {

constexpr const char* kTag = "WebRequestHelperV2: ";
constexpr const char* kUserAgent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/100.0.4896.127 "
    "Safari/537.36";

// Gives null for a value outside the enumerators, such as the 0 a fresh record starts with;
// SendRoutine tests for that.
const char* Verb(HttpMethodType method) {
  switch (method) {
    case HttpMethodType::GET: return "GET";
    case HttpMethodType::PUT: return "PUT";
    case HttpMethodType::POST: return "POST";
    case HttpMethodType::DELETE: return "DELETE";
  }
  return nullptr;
}

}  // namespace

void WebRequestHelperV2::Init() {
  // SetHeader refuses duplicates, so a second Init would throw here, and these three names can't
  // be given another value later.
  SetHeader("Content-Type", "application/json");
  SetHeader("User-Agent", kUserAgent);
  SetHeader("x-vo-token", GAPSTRIDE_CLIENT_TOKEN);
}

void WebRequestHelperV2::SetHeader(const std::string& k, const std::string& v) {
  bool present = std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return h.first == k; });
  if (present) throw Core::ArgumentException("An item with the same key has already been added. Key: " + k, "key");
  headers.emplace_back(k, v);
}

std::vector<std::string> WebRequestHelperV2::HeaderNames() const {
  std::vector<std::string> names;
  for (const auto& h : headers) names.push_back(h.first);
  return names;
}

// Matches records by address, so two records with the same Url can be pending together.
bool WebRequestHelperV2::IsPending(const WebRequestInfo* info) const {
  return std::any_of(pendingRequests.begin(), pendingRequests.end(),
                     [&](const Pending& p) { return p.info.get() == info; });
}

void WebRequestHelperV2::Request(std::shared_ptr<WebRequestInfo> reqInfo) {
  if (!reqInfo) throw Core::ArgumentNullException("reqInfo");
  if (IsPending(reqInfo.get())) {
    throw Core::ArgumentException("An item with the same key has already been added. Key: " + reqInfo->Url, "key");
  }
  // A Timeout of 5 with 3 retries gives 5 * 3 + 3 = 18 seconds; with no retries it gives 5 + 3 =
  // 8, where the first formula would leave only 3.
  reqInfo->TimeoutAll = reqInfo->RetryCount > 0 ? reqInfo->Timeout * static_cast<float>(reqInfo->RetryCount) + 3
                                                : reqInfo->Timeout + 3;
  // This must copy the pointer, because the next line moves it away.
  pendingRequests.push_back({reqInfo, requestCounter++});
  StartCoroutine(SendRoutine(std::move(reqInfo)));
}

// Takes the pointer by value so that the coroutine keeps the record alive across the co_yield.
Gs::Routine WebRequestHelperV2::SendRoutine(std::shared_ptr<WebRequestInfo> info) {
  const char* verb = Verb(info->Method);
  if (!verb) {
    Gs::Debug::LogError("Method null");
    verb = "GET";
  }
  auto request = Gs::WebRequest::Create(info->Url, verb);
  if (!info->JsonContent.empty()) request->SetBody(info->JsonContent);
  request->SetTimeout(static_cast<int>(info->Timeout));
  // The client token goes to the requested host only.
  request->SetSameHostRedirectsOnly(true);
  for (const auto& [name, value] : headers) request->SetRequestHeader(name, value);
  co_yield request->SendWebRequest();

  // The record has its answer already (the overall limit ran out): this one
  // would only overwrite what the requester was told.
  if (info->IfExecute) co_return;
  info->StatusCode = static_cast<int>(request->responseCode());
  if (request->result() != Gs::WebRequestResult::Success) {
    Core::VoGFHelper::DebugLog(kTag, std::string(Gs::WebRequestResultName(request->result())) + " : " + info->Url);
  } else {
    info->Response = request->text();
  }
  FinishRequest(info);
}

void WebRequestHelperV2::FinishRequest(const std::shared_ptr<WebRequestInfo>& info) {
  if (info->IfExecute) return;
  // With RetryCount 3, calls that find CurRetryCount at 0, 1 or 2 queue another attempt; the next
  // one falls through to the callback. The record stays in the table while it waits, so its
  // overall time keeps running.
  if (!(info->StatusCode == 200 && !info->Response.empty()) && info->CurRetryCount < info->RetryCount) {
    ++info->CurRetryCount;
    Core::VoGFHelper::DebugLog(kTag, "RetryCount: " + std::to_string(info->CurRetryCount) + " " + info->Url);
    Gs::Ref<WebRequestHelperV2> self(this);
    Core::Loom::Instance()->QueueOnMainThread(
        [self, info] {
          WebRequestHelperV2* helper = self.Get();
          if (helper && !info->IfExecute) helper->StartCoroutine(helper->SendRoutine(info));
        },
        1);
    return;
  }
  // The info reference must not point into pendingRequests, since this erase would destroy its
  // target while the lines below still use it. Callers pass a routine's own pointer or a snapshot
  // entry.
  std::erase_if(pendingRequests, [&](const Pending& p) { return p.info == info; });
  info->IfExecute = true;
  Core::VoGFHelper::DebugLog(kTag, "ReceiveMsgAsync " + info->Url);
  if (info->RespCallBack) info->RespCallBack(*info);
}

void WebRequestHelperV2::Update() { CheckTimeouts(); }

void WebRequestHelperV2::CheckTimeouts() {
  // A snapshot: finishing a record (and its callback) may change the table.
  std::vector<Pending> snapshot = pendingRequests;
  const float delta = Gs::Time::deltaTime();
  for (const Pending& pending : snapshot) {
    const std::shared_ptr<WebRequestInfo>& info = pending.info;
    // An entry of the snapshot may have left the table earlier in this pass.
    if (!IsPending(info.get())) continue;
    info->CurTimeout += delta;
    if (info->CurTimeout > info->TimeoutAll) {
      info->StatusCode = 408;
      FinishRequest(info);
    }
  }
}

}  // namespace VoGameFramework::NetHelper
