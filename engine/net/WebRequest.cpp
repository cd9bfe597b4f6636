/*
 * Runs HTTP requests without blocking, on one curl multi handle per thread. SendWebRequest
 * configures an easy handle and adds it to the calling thread's Driver; from then on the transfer
 * advances when isDone, downloadedBytes or PumpAll pumps that Driver. OnHeader and OnBody fill the
 * Impl meanwhile, and at the end Pump either restarts it at an allowed redirect target or calls
 * Finish, which settles the result. Nothing here locks, so a request has to be sent, polled and
 * destroyed on the same thread.
 */
#include "engine/net/WebRequest.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/net/CurlCommon.h"

namespace Gs {

namespace {

constexpr long kReceiveBufferBytes = 256 * 1024;

bool SameName(std::string_view a, std::string_view b) {
  // The length test must come first: std::equal reads as many characters from b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

class Driver;
Driver& ThreadDriver();

}  // namespace

// curl keeps this object's address for its callbacks and as the handle's private pointer, so it
// must stay in place as long as the handle.
struct WebRequest::Impl {
  std::string url;
  std::string method;
  std::vector<std::pair<std::string, std::string>> requestHeaders;
  // curl reads the body in place, so it must not change while the request is in flight.
  std::string body;
  int timeoutSeconds = 0;
  bool fileMode = false;
  std::string filePath;
  bool fileAppend = false;
  bool sameHostRedirectsOnly = false;
  // Counts only the redirects FollowRedirect takes; those curl follows have their own limit.
  int redirectsLeft = 8;
  // The URL of the latest hop, the base for a relative Location.
  std::string currentUrl;

  CURL* easy = nullptr;
  NetDetail::HeaderList headerList;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  Driver* driver = nullptr;  // set while the transfer is in flight

  NetDetail::ResponseHeaders response;
  std::string memory;
  std::FILE* file = nullptr;
  // Filled before a callback returns 0, since curl itself then reports no more than a write error.
  std::string writeError;
  uint64_t received = 0;
  long finalCode = 0;
  bool sent = false;
  bool done = false;
  WebRequestResult result = WebRequestResult::InProgress;
  std::string error;

  ~Impl();
  bool AskedForRange() const {
    return std::any_of(requestHeaders.begin(), requestHeaders.end(),
                       [](const auto& h) { return SameName(h.first, "Range"); });
  }
  bool IsSuccessStatus() const { return response.statusCode >= 200 && response.statusCode < 300; }
  bool OpenFile();
  void CloseFile();
  void Finish(CURLcode code, bool aborted);
  // With same-host redirects only: starts the request again at the answer's
  // Location when that is allowed; true when it did.
  bool FollowRedirect(CURLcode code);

  static size_t OnHeader(char* data, size_t size, size_t count, void* user);
  static size_t OnBody(char* data, size_t size, size_t count, void* user);
};

namespace {

// The requests in flight on one thread, on one curl multi handle.
class Driver {
 public:
  Driver() {
    NetDetail::EnsureCurlGlobal();
    multi = curl_multi_init();
  }
  ~Driver() {
    // Clearing `driver` keeps requests that outlive the thread's Driver from calling into it when
    // they are destroyed.
    for (WebRequest::Impl* impl : active) {
      curl_multi_remove_handle(multi, impl->easy);
      impl->driver = nullptr;
    }
    curl_multi_cleanup(multi);
  }
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  void Add(WebRequest::Impl* impl) {
    impl->driver = this;
    active.push_back(impl);
    curl_multi_add_handle(multi, impl->easy);
  }
  void Remove(WebRequest::Impl* impl) {
    curl_multi_remove_handle(multi, impl->easy);
    std::erase(active, impl);
    impl->driver = nullptr;
  }

  void Pump() {
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      WebRequest::Impl* impl = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &impl);
      // Copied first, because removing the handle invalidates the message.
      CURLcode code = msg->data.result;
      if (impl) {
        // A finished handle must leave the multi handle before it can be added for another
        // transfer.
        Remove(impl);
        if (impl->FollowRedirect(code)) {
          Add(impl);
        } else {
          impl->Finish(code, false);
        }
      }
    }
  }

  // Within one engine frame only the first call pumps.
  void PumpOncePerFrame() {
    if (Engine* engine = Engine::Current()) {
      int64_t frame = engine->time().frameCount;
      // Ten requests polled in one frame cause one Pump. The engine is compared too, as a new one
      // may have reached the same frame number. Without a current engine, every call pumps.
      if (engine == lastEngine && frame == lastFrame) return;
      lastEngine = engine;
      lastFrame = frame;
    }
    Pump();
  }

 private:
  CURLM* multi = nullptr;
  std::vector<WebRequest::Impl*> active;
  const Engine* lastEngine = nullptr;
  int64_t lastFrame = -1;
};

Driver& ThreadDriver() {
  // Created on a thread's first use and destroyed when that thread ends.
  thread_local Driver driver;
  return driver;
}

// Waiting is also what moves the transfer, since isDone pumps. The shared pointer keeps the
// request alive even if the caller drops its own.
class RequestWait final : public YieldInstruction {
 public:
  explicit RequestWait(std::shared_ptr<WebRequest> r) : request(std::move(r)) {}
  bool keepWaiting() override { return !request->isDone(); }

 private:
  std::shared_ptr<WebRequest> request;
};

}  // namespace

WebRequest::Impl::~Impl() {
  // The handle has to be off the Driver before it is cleaned up, or the Driver would keep a
  // dangling pointer.
  if (driver) driver->Remove(this);
  if (easy) curl_easy_cleanup(easy);
  if (file) std::fclose(file);
}

bool WebRequest::Impl::OpenFile() {
  // Called at the end of the headers, for body data and from Finish; whichever comes first opens
  // the file.
  if (file) return true;
  std::error_code ec;
  std::filesystem::path path(filePath);
  // The error code is not examined: if the directory is missing, the fopen below fails and reports
  // it.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  // An answer 200 to a ranged request is the whole file, not its rest.
  bool append = fileAppend && !(response.statusCode == 200 && AskedForRange());
  // For a resume from byte 1000, an answer 206 appends the rest, while a 200 truncates the file
  // and starts over.
  file = std::fopen(filePath.c_str(), append ? "ab" : "wb");
  if (!file) {
    writeError = "Cannot open file " + filePath + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

void WebRequest::Impl::CloseFile() {
  if (!file) return;
  bool ok = std::fflush(file) == 0;
  // Buffered data may fail to reach the disk only now, so both results count, and fclose runs even
  // after a failed flush.
  ok = std::fclose(file) == 0 && ok;
  file = nullptr;
  // An earlier message is kept, as it names the first cause.
  if (!ok && writeError.empty()) writeError = "Cannot write file " + filePath + ": " + std::strerror(errno);
}

size_t WebRequest::Impl::OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* impl = static_cast<Impl*>(user);
  size_t length = size * count;
  // When FollowRedirect handles redirects, curl stops at each one, so its header block is
  // complete.
  impl->response.OnLine(std::string_view(data, length), !impl->sameHostRedirectsOnly);
  // Opening the file here stops the transfer before any body arrives when the path cannot be
  // written. Returning 0 makes curl abort.
  if (impl->response.complete && impl->fileMode && impl->IsSuccessStatus() && !impl->OpenFile()) return 0;
  return length;
}

size_t WebRequest::Impl::OnBody(char* data, size_t size, size_t count, void* user) {
  auto* impl = static_cast<Impl*>(user);
  size_t length = size * count;
  // In memory mode error pages are kept as well, so text() can show them.
  if (!impl->fileMode) {
    impl->memory.append(data, length);
    impl->received += length;
    return length;
  }
  // An error page is not the file.
  if (!impl->IsSuccessStatus()) return length;
  if (!impl->OpenFile()) return 0;
  if (std::fwrite(data, 1, length, impl->file) != length) {
    impl->writeError = "Cannot write file " + impl->filePath + ": " + std::strerror(errno);
    return 0;
  }
  impl->received += length;
  return length;
}

namespace {

// The part of a URL, or empty when it does not parse.
std::string UrlPart(CURLU* url, CURLUPart part) {
  // curl allocates the text, so it is copied and then released with curl_free.
  char* text = nullptr;
  if (curl_url_get(url, part, &text, 0) != CURLUE_OK) return {};
  std::string value = text;
  curl_free(text);
  return value;
}

}  // namespace

// Pump calls this with the handle off the multi handle. True means the handle is set up for the
// next hop and must be added again; false leaves the answer to Finish.
bool WebRequest::Impl::FollowRedirect(CURLcode code) {
  const long status = response.statusCode;
  if (!sameHostRedirectsOnly || code != CURLE_OK || status < 300 || status >= 400 || redirectsLeft <= 0) return false;
  const std::string location = response.Get("Location");
  if (location.empty()) return false;
  CURLU* from = curl_url();
  CURLU* to = curl_url();
  // `to` first gets the current URL so that a relative Location resolves against it: from
  // /files/a.bin, "b.bin" becomes /files/b.bin.
  bool allowed = curl_url_set(from, CURLUPART_URL, currentUrl.c_str(), 0) == CURLUE_OK &&
                 curl_url_set(to, CURLUPART_URL, currentUrl.c_str(), 0) == CURLUE_OK &&
                 curl_url_set(to, CURLUPART_URL, location.c_str(), 0) == CURLUE_OK;
  std::string next;
  if (allowed) {
    const std::string fromScheme = UrlPart(from, CURLUPART_SCHEME), toScheme = UrlPart(to, CURLUPART_SCHEME);
    // The same host, and never from https down to http.
    allowed = UrlPart(from, CURLUPART_HOST) == UrlPart(to, CURLUPART_HOST) &&
              (toScheme == fromScheme || toScheme == "https");
    next = UrlPart(to, CURLUPART_URL);
  }
  curl_url_cleanup(from);
  curl_url_cleanup(to);
  // A redirect not followed is no transfer error: Finish sees a status below 400 and reports
  // Success, with 302, say, as the response code.
  if (!allowed || next.empty()) return false;
  --redirectsLeft;
  currentUrl = next;
  curl_easy_setopt(easy, CURLOPT_URL, currentUrl.c_str());
  // 301, 302 and 303 go on as a GET without a body, as browsers do.
  if (status != 307 && status != 308 && method != "GET" && method != "HEAD") {
    // Dropping the custom method lets HTTPGET decide. That option comes last because setting
    // POSTFIELDS selects POST. With 307 and 308 the method and body stay as they were.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, nullptr);
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, nullptr);
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  }
  // Keeps the redirect's headers and body from mixing with those of the next answer.
  response = {};
  memory.clear();
  received = 0;
  return true;
}

void WebRequest::Impl::Finish(CURLcode code, bool aborted) {
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &finalCode);
  if (code == CURLE_OK && fileMode && IsSuccessStatus()) OpenFile();  // an empty body still makes the file
  // Closed before the result is chosen, because a failed flush sets writeError and turns a
  // completed transfer into DataProcessingError.
  CloseFile();
  done = true;
  // The order matters: a file error and an abort both arrive with a curl error code, so they are
  // tested before the general case. The HTTP status counts only once the transfer itself went
  // well.
  if (!writeError.empty()) {
    result = WebRequestResult::DataProcessingError;
    error = writeError;
  } else if (aborted) {
    result = WebRequestResult::ConnectionError;
    error = "Request aborted";
  } else if (code != CURLE_OK) {
    result = WebRequestResult::ConnectionError;
    error = NetDetail::TransferErrorText(code, errorBuffer);
  } else if (finalCode >= 400) {
    result = WebRequestResult::ProtocolError;
    error = NetDetail::HttpErrorText(response);
  } else {
    result = WebRequestResult::Success;
  }
}

const char* WebRequestResultName(WebRequestResult result) {
  switch (result) {
    case WebRequestResult::InProgress: return "InProgress";
    case WebRequestResult::Success: return "Success";
    case WebRequestResult::ConnectionError: return "ConnectionError";
    case WebRequestResult::ProtocolError: return "ProtocolError";
    case WebRequestResult::DataProcessingError: return "DataProcessingError";
  }
  return "Unknown";
}

WebRequest::WebRequest() : impl(std::make_unique<Impl>()) {}
WebRequest::~WebRequest() = default;

// The request must be owned by a shared_ptr because SendWebRequest calls shared_from_this.
std::shared_ptr<WebRequest> WebRequest::Create(std::string url, std::string method) {
  std::shared_ptr<WebRequest> request(new WebRequest());
  request->impl->url = std::move(url);
  request->impl->method = std::move(method);
  return request;
}

// Setting "range" after "Range" replaces the value and keeps the first spelling. SendWebRequest
// copies the headers, so later changes have no effect on the transfer.
void WebRequest::SetRequestHeader(std::string name, std::string value) {
  for (auto& [key, existing] : impl->requestHeaders) {
    if (SameName(key, name)) {
      existing = std::move(value);
      return;
    }
  }
  impl->requestHeaders.emplace_back(std::move(name), std::move(value));
}

void WebRequest::SetBody(std::string bytes) { impl->body = std::move(bytes); }
void WebRequest::SetTimeout(int seconds) { impl->timeoutSeconds = std::max(0, seconds); }

void WebRequest::SetSameHostRedirectsOnly(bool on) { impl->sameHostRedirectsOnly = on; }

// Touches nothing on disk; the file is opened once a 2xx answer arrives.
void WebRequest::SetFileDownload(std::string path, bool append) {
  impl->fileMode = true;
  impl->filePath = std::move(path);
  impl->fileAppend = append;
}

std::shared_ptr<YieldInstruction> WebRequest::SendWebRequest() {
  // The wait holds the request, never the other way round.
  auto wait = std::make_shared<RequestWait>(shared_from_this());
  // A repeated call gives another wait on the same transfer, and after an early Abort one that is
  // already over.
  if (impl->sent) return wait;
  impl->sent = true;

  NetDetail::EnsureCurlGlobal();
  CURL* easy = curl_easy_init();
  impl->easy = easy;
  NetDetail::ApplyCommonOptions(easy, impl->errorBuffer);
  impl->currentUrl = impl->url;
  curl_easy_setopt(easy, CURLOPT_URL, impl->url.c_str());
  // Redirects are then followed here, one by one, after checking the target.
  if (impl->sameHostRedirectsOnly) curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, impl.get());
  curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, impl.get());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, impl.get());
  // 0 means no limit. Each hop taken by FollowRedirect is a new transfer to curl, so the time
  // starts again.
  curl_easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(impl->timeoutSeconds));
  if (impl->method == "HEAD") {
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  } else if (impl->method != "GET" || !impl->body.empty()) {
    // A plain GET is curl's default. One with a body needs its name set, as the body would
    // otherwise make it a POST.
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, impl->method.c_str());
  }
  if (!impl->body.empty()) {
    // The explicit size lets a body contain zero bytes; without it curl would measure the data as
    // a C string.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(impl->body.size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, impl->body.data());
  }
  for (const auto& [name, value] : impl->requestHeaders) impl->headerList.Add(name, value);
  // No "Expect: 100-continue" round trip before a body.
  if (!impl->body.empty()) impl->headerList.Add("Expect", "");
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, impl->headerList.Get());
  // Comes after all options are set. Adding only queues the transfer; the first pump starts it.
  ThreadDriver().Add(impl.get());
  return wait;
}

void WebRequest::Abort() {
  if (impl->done) return;
  if (!impl->sent) {
    // Marks the request as sent so that a later SendWebRequest cannot start it. There is no curl
    // handle yet for Finish to query.
    impl->sent = true;
    impl->done = true;
    impl->result = WebRequestResult::ConnectionError;
    impl->error = "Request aborted";
    return;
  }
  // Taken off first, so no callback can run once Finish has closed the file. What was already
  // written stays on disk.
  if (impl->driver) impl->driver->Remove(impl.get());
  impl->Finish(CURLE_ABORTED_BY_CALLBACK, true);
}

bool WebRequest::isDone() {
  // Pumps the calling thread's Driver, so polling from another thread would not advance this
  // request.
  if (impl->sent && !impl->done) ThreadDriver().PumpOncePerFrame();
  return impl->done;
}

WebRequestResult WebRequest::result() const { return impl->result; }
// While in flight this is the status seen in the headers so far, 0 before the first status line.
long WebRequest::responseCode() const { return impl->done ? impl->finalCode : impl->response.statusCode; }
const std::string& WebRequest::error() const { return impl->error; }
const std::string& WebRequest::text() const { return impl->memory; }

uint64_t WebRequest::downloadedBytes() {
  // Pumps too, so a progress display that reads only this count still sees it grow.
  if (impl->sent && !impl->done) ThreadDriver().PumpOncePerFrame();
  return impl->received;
}

std::string WebRequest::GetResponseHeader(std::string_view name) const { return impl->response.Get(name); }

// Bypasses the once-per-frame limit, for loops that wait without advancing frames; it covers the
// calling thread's requests only.
void WebRequest::PumpAll() { ThreadDriver().Pump(); }

}  // namespace Gs
