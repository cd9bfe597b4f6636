/*
 * Makes a blocking reader out of curl's non-blocking multi interface, with one easy handle per
 * stream. Open configures the handle and runs Step until the headers are complete; Read then hands
 * out buffered bytes and runs Step when none are left. The callbacks run inside these curl calls
 * on the caller's thread, so the shared Impl fields need no lock. A full buffer pauses the
 * transfer, and Read resumes it after draining.
 */
#include "engine/net/HttpStream.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "engine/crypto/Md5.h"
#include "engine/log/Log.h"
#include "engine/net/CurlCommon.h"

namespace Gs {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr long kReceiveBufferBytes = 256 * 1024;
// The transfer pauses once this much of the body waits for the reader.
constexpr size_t kPauseAtBytes = 256 * 1024;
// Longest single wait on the sockets, so that deadlines are checked often.
constexpr int kPollSliceMs = 100;

// The steady clock keeps timeouts unaffected by changes to the system time.
int64_t MillisecondsSince(SteadyClock::time_point since) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - since).count();
}

}  // namespace

// curl holds this object's address as its callback argument, so it must not move while a handle
// exists.
struct HttpStream::Impl {
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  NetDetail::HeaderList headerList;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  NetDetail::ResponseHeaders response;
  std::string buffer;
  // Bytes before this position have already gone to the reader.
  size_t bufferPos = 0;
  bool paused = false;
  // Set when curl reports the end of the transfer; unread bytes may still wait in the buffer.
  bool finished = false;
  CURLcode code = CURLE_OK;
  int64_t readTimeoutMs = 0;

  ~Impl() { Release(); }

  // The easy handle leaves the multi handle before either is cleaned up, and the header list is
  // freed after the handle that refers to it. Pointers are nulled and fields reset, so a second
  // call does no harm and Open can start afresh.
  void Release() {
    if (easy) {
      if (multi) curl_multi_remove_handle(multi, easy);
      curl_easy_cleanup(easy);
      easy = nullptr;
    }
    if (multi) {
      curl_multi_cleanup(multi);
      multi = nullptr;
      // An https transfer left libcrypto state on this worker thread.
      if (!Debug::IsMainThread()) ReleaseCryptoThreadState();
    }
    headerList.Clear();
    response = {};
    buffer.clear();
    bufferPos = 0;
    paused = false;
    finished = false;
    code = CURLE_OK;
  }

  size_t Available() const { return buffer.size() - bufferPos; }

  // One round of the transfer: move what the sockets have, then, when the
  // transfer is still under way, wait up to `waitMs` for more.
  void Step(int waitMs) {
    int running = 0;
    curl_multi_perform(multi, &running);
    Collect();
    // Skips the wait when there is already something to hand over or an outcome to report.
    if (finished || Available() > 0) return;
    curl_multi_poll(multi, nullptr, 0, waitMs, nullptr);
    curl_multi_perform(multi, &running);
    Collect();
  }

  // Only one easy handle is ever added, so a DONE message is this stream's own.
  void Collect() {
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg == CURLMSG_DONE) {
        finished = true;
        code = msg->data.result;
      }
    }
  }

  void Resume() {
    if (!paused) return;
    // Cleared before the call, because curl may run OnBody inside curl_easy_pause and pause again;
    // clearing it afterwards would lose that.
    paused = false;
    curl_easy_pause(easy, CURLPAUSE_CONT);
  }

  static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* impl = static_cast<Impl*>(user);
    // `true` matches the FOLLOWLOCATION setting: curl goes on to the target itself, so a
    // redirect's header block is not the final answer.
    impl->response.OnLine(std::string_view(data, size * count), true);
    return size * count;
  }

  static size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* impl = static_cast<Impl*>(user);
    // The check precedes the append, so the buffer can pass the limit by one delivery. A refused
    // chunk is not lost: curl delivers it again after the resume.
    if (impl->Available() >= kPauseAtBytes) {
      impl->paused = true;
      return CURL_WRITEFUNC_PAUSE;
    }
    if (impl->bufferPos > 0 && impl->bufferPos == impl->buffer.size()) {
      impl->buffer.clear();
      impl->bufferPos = 0;
    }
    impl->buffer.append(data, size * count);
    return size * count;
  }
};

HttpStream::HttpStream() : impl(std::make_unique<Impl>()) {}
HttpStream::~HttpStream() = default;

void HttpStream::Open(const std::string& url, const Headers& headers, int64_t responseTimeoutMs,
                      int64_t readTimeoutMs) {
  Close();
  NetDetail::EnsureCurlGlobal();
  impl->readTimeoutMs = readTimeoutMs;
  impl->multi = curl_multi_init();
  impl->easy = curl_easy_init();
  CURL* easy = impl->easy;
  NetDetail::ApplyCommonOptions(easy, impl->errorBuffer);
  // curl copies string options, but not the header list, which therefore lives in Impl.
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, impl.get());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, impl.get());
  // Limits the connection phase alone; the loop below limits connection and headers together. Zero
  // or less means no deadline in that loop.
  if (responseTimeoutMs > 0) curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(responseTimeoutMs));
  for (const auto& [name, value] : headers) impl->headerList.Add(name, value);
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, impl->headerList.Get());
  curl_multi_add_handle(impl->multi, easy);

  const SteadyClock::time_point start = SteadyClock::now();
  while (!impl->response.complete && !impl->finished) {
    int64_t waited = MillisecondsSince(start);
    if (responseTimeoutMs > 0 && waited >= responseTimeoutMs) {
      Close();
      throw WebException("The operation has timed out");
    }
    // With a limit of 1000 ms and 950 ms gone, the wait is 50 ms instead of a full slice, which
    // keeps the deadline close.
    int64_t slice = responseTimeoutMs > 0 ? std::min<int64_t>(kPollSliceMs, responseTimeoutMs - waited) : kPollSliceMs;
    impl->Step(static_cast<int>(std::max<int64_t>(1, slice)));
  }
  if (impl->finished && impl->code != CURLE_OK) {
    std::string text = NetDetail::TransferErrorText(impl->code, impl->errorBuffer);
    Close();
    throw WebException(text);
  }
  if (impl->response.statusCode >= 400) {
    // Built before Close, which wipes the response it quotes.
    std::string text = "The server answered " + NetDetail::HttpErrorText(impl->response);
    Close();
    throw WebException(text);
  }
}

int HttpStream::StatusCode() const { return impl->response.statusCode; }

int64_t HttpStream::ContentLength() const {
  if (!impl->easy) return -1;
  curl_off_t length = -1;
  curl_easy_getinfo(impl->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  return length;
}

std::string HttpStream::GetResponseHeader(std::string_view name) const { return impl->response.Get(name); }

size_t HttpStream::Read(char* out, size_t capacity) {
  if (!impl->easy) throw WebException("The stream is not open");
  if (capacity == 0) return 0;
  // Restarts with each call, so the limit applies to one wait and not to the whole body.
  SteadyClock::time_point lastProgress = SteadyClock::now();
  while (true) {
    // Buffered bytes go out before the outcome is looked at, so a failure shows only after the
    // reader has everything that arrived ahead of it.
    if (size_t available = impl->Available()) {
      size_t n = std::min(available, capacity);
      std::memcpy(out, impl->buffer.data() + impl->bufferPos, n);
      impl->bufferPos += n;
      if (impl->Available() == 0) {
        // Cleared before Resume, which may already append new bytes.
        impl->buffer.clear();
        impl->bufferPos = 0;
        impl->Resume();
      }
      return n;
    }
    if (impl->finished) {
      if (impl->code != CURLE_OK) throw WebException(NetDetail::TransferErrorText(impl->code, impl->errorBuffer));
      return 0;
    }
    if (impl->paused) {
      impl->Resume();
      continue;
    }
    int64_t waited = MillisecondsSince(lastProgress);
    // Unlike a timeout in Open, this leaves the stream open until Close or the destructor.
    if (impl->readTimeoutMs > 0 && waited >= impl->readTimeoutMs) throw WebException("The operation has timed out");
    int64_t slice =
        impl->readTimeoutMs > 0 ? std::min<int64_t>(kPollSliceMs, impl->readTimeoutMs - waited) : kPollSliceMs;
    impl->Step(static_cast<int>(std::max<int64_t>(1, slice)));
  }
}

void HttpStream::Close() { impl->Release(); }

}  // namespace Gs
