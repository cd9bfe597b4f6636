// HttpStream: a blocking HTTP GET read as a stream, for worker threads.
//
//   Gs::HttpStream stream;
//   stream.Open(url, {{"User-Agent", ua}}, 60000, 300000);  // blocks until the answer's headers are in
//   stream.ContentLength();                                  // -1 when the answer announces none
//   while (size_t n = stream.Read(buffer, sizeof buffer)) ...;  // 0 at the end of the body
//
// Open waits at most `responseTimeoutMs` for the connection and the answer's
// headers; each Read waits at most `readTimeoutMs` for the next bytes (a
// stalled transfer fails, a slow but moving one does not). An answer with a
// status of 400 or above is an error of Open. Every failure throws
// WebException with its text ("The operation has timed out", "Cannot connect
// to destination host", "The server answered HTTP/1.1 500 Internal Server
// Error", a cut body's "transfer closed with 100 bytes remaining to read").
// A body shorter than its Content-Length is a failure of Read, never a quiet end.
//
// At most about 256 KiB of the body waits in memory: the transfer pauses
// while the reader is behind. TLS peers are verified against the system's CA
// store; only http and https are spoken (engine/net/CurlCommon.h).
//
// Threading: one stream is used by one thread at a time; streams on
// different threads are independent. Close (or the destructor) ends the
// transfer at any point.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Gs {

class WebException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class HttpStream {
 public:
  using Headers = std::vector<std::pair<std::string, std::string>>;

  HttpStream();
  ~HttpStream();
  HttpStream(const HttpStream&) = delete;
  HttpStream& operator=(const HttpStream&) = delete;

  // Sends the GET and waits for the answer's headers. Throws WebException.
  void Open(const std::string& url, const Headers& headers, int64_t responseTimeoutMs, int64_t readTimeoutMs);
  int StatusCode() const;
  // The announced body length; -1 when the answer gives none.
  int64_t ContentLength() const;
  // A header of the answer, matched without regard to case; empty when absent.
  std::string GetResponseHeader(std::string_view name) const;
  // Copies up to `capacity` body bytes into `buffer`, waiting for at least
  // one; returns 0 at the end of the body. Throws WebException.
  size_t Read(char* buffer, size_t capacity);
  // Ends the transfer; the stream may be opened again.
  void Close();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl;
};

}  // namespace Gs
