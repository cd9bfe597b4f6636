// CurlCommon: what every libcurl handle of the engine shares. Internal to
// engine/net: the only header outside engine/net's .cpp files that includes
// curl, and no header outside engine/net includes it.
//
// Every handle gets the same safety settings: the platform's standard TLS
// verification (peer certificate against the system's CA store, host name
// against the certificate), http and https only (a URL or a redirect to
// file:, ftp: or anything else is refused), at most 8 redirects, no signals
// (handles live on worker threads too).
//
// Threading: EnsureCurlGlobal may be called from any thread; a handle is
// used by one thread at a time.
#pragma once
#include <curl/curl.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Gs::NetDetail {

// libcurl's process-wide set-up, once.
void EnsureCurlGlobal();

// The shared settings above, and the error buffer of `errorBuffer`
// (CURL_ERROR_SIZE bytes, owned by the caller, alive as long as the handle).
void ApplyCommonOptions(CURL* easy, char* errorBuffer);

// An owned curl header list ("Name: value" lines).
class HeaderList {
 public:
  HeaderList() = default;
  ~HeaderList() { curl_slist_free_all(list); }
  HeaderList(const HeaderList&) = delete;
  HeaderList& operator=(const HeaderList&) = delete;
  void Add(std::string_view name, std::string_view value);
  curl_slist* Get() const { return list; }
  void Clear() {
    curl_slist_free_all(list);
    list = nullptr;
  }

 private:
  curl_slist* list = nullptr;
};

// The headers of the response being received, fed line by line from curl's
// header callback. A redirect or an interim (1xx) answer starts a new block;
// `complete` is set at the end of the block of the final answer.
struct ResponseHeaders {
  int statusCode = 0;
  std::string statusLine;  // "HTTP/1.1 200 OK", without the line end
  std::vector<std::pair<std::string, std::string>> fields;
  bool complete = false;

  // One header line as curl hands it over (line end included).
  void OnLine(std::string_view line, bool followsRedirects);
  // The value of a field, matched without regard to case; empty when absent.
  std::string Get(std::string_view name) const;
};

// The text an engine request reports for a failed transfer.
std::string TransferErrorText(CURLcode code, const char* errorBuffer);

// The text for an answer with an HTTP error status: its status line
// ("HTTP/1.1 404 Not Found"), or "HTTP/1.1 <code>" when it had none.
std::string HttpErrorText(const ResponseHeaders& headers);

}  // namespace Gs::NetDetail
