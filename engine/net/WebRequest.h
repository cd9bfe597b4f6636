// WebRequest: one HTTP request driven by the frame, for routines that wait
// across frames. A routine builds it, sends it and yields the wait that
// SendWebRequest returns; the request advances whenever it is asked about its
// state, at most once per frame, so no one has to pump it by hand:
//
//   auto request = Gs::WebRequest::Create(url, "HEAD");
//   request->SetTimeout(60);
//   co_yield request->SendWebRequest();
//   if (request->result() != Gs::WebRequestResult::Success) ... request->error() ...
//
// The body is kept in memory (text()) unless a file download handler is set
// (SetFileDownload): then the body of a successful answer (2xx) is written
// straight into the file as it arrives and never held in memory. The body of
// an error answer is never written into the file. In append mode an answer
// 200 to a request that asked for a range is the whole file, so the file is
// emptied before it is written; a 206 is appended.
//
// Every request verifies TLS peers against the system's CA store and speaks
// only http and https (engine/net/CurlCommon.h).
//
// Results: Success (transfer done, status below 400), ProtocolError (status
// 400 or above; error() is the status line, "HTTP/1.1 404 Not Found"),
// ConnectionError (no usable answer: "Cannot resolve destination host",
// "Cannot connect to destination host", "Request timeout", "Request
// aborted", a cut transfer), DataProcessingError (the file could not be
// written).
//
// Threading: a request belongs to the thread that sent it (the main thread
// for routines); each thread has its own set of requests in flight.
// Ownership: shared; the wait holds the request, and releasing the last
// reference aborts a transfer still under way and closes its file.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/routine/Routine.h"

namespace Gs {

enum class WebRequestResult { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

// "InProgress", "Success", "ConnectionError", "ProtocolError", "DataProcessingError".
const char* WebRequestResultName(WebRequestResult result);

class WebRequest : public std::enable_shared_from_this<WebRequest> {
 public:
  struct Impl;

  // `method` is sent as written ("GET", "HEAD", "POST", "PUT", "DELETE", ...).
  static std::shared_ptr<WebRequest> Create(std::string url, std::string method = "GET");
  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  // ---- before sending ----
  // A header for this request; a later value for the same name replaces it.
  void SetRequestHeader(std::string name, std::string value);
  // The raw request body (sent as is when not empty).
  void SetBody(std::string bytes);
  // Limit of the whole request in seconds; 0 (the default) means none.
  void SetTimeout(int seconds);
  // For a request that carries a secret header: a redirect is followed only
  // to the same host (and never from https to http); any other redirect ends
  // the request with its 3xx answer, so the headers reach no other server.
  void SetSameHostRedirectsOnly(bool on);
  // The file download handler: write the body into `path`, after its
  // current end when `append`, else from its start (the file is emptied).
  void SetFileDownload(std::string path, bool append);

  // Starts the transfer; the returned wait ends when the request is done.
  // A request is sent once; a second call returns a wait on the same transfer.
  std::shared_ptr<YieldInstruction> SendWebRequest();
  // Stops a transfer under way; the request ends as ConnectionError "Request aborted".
  void Abort();

  // ---- while it runs and after ----
  bool isDone();
  WebRequestResult result() const;
  // The final answer's status code; 0 before one arrived.
  long responseCode() const;
  // Empty on success.
  const std::string& error() const;
  // The body received into memory (empty with a file download handler).
  const std::string& text() const;
  // Body bytes received so far (for a file handler: bytes written by this request).
  uint64_t downloadedBytes();
  // A header of the final answer, matched without regard to case; empty when absent.
  std::string GetResponseHeader(std::string_view name) const;

  // Advances every request in flight on this thread now. The queries above
  // do it on their own, once per engine frame.
  static void PumpAll();

 private:
  WebRequest();
  std::unique_ptr<Impl> impl;
};

}  // namespace Gs
