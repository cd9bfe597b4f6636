/*
 * Holds the libcurl set-up, header handling and error texts shared by the engine's network code.
 * ResponseHeaders::OnLine works as a small state machine: a status line resets the record, field
 * lines fill it, and a blank line ends the block. Callers read `complete` and the status code to
 * tell a final answer from an interim one. TransferErrorText words failures curl reports,
 * HttpErrorText answers with an error status.
 */
#include "engine/net/CurlCommon.h"

#include <algorithm>
#include <cctype>
#include <mutex>

namespace Gs::NetDetail {

namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // tolower is undefined for most negative values, which a plain char above 127 may be.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The result points into the caller's text and must not outlive it.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

}  // namespace

void EnsureCurlGlobal() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void ApplyCommonOptions(CURL* easy, char* errorBuffer) {
  // curl does not fill the buffer on every failure, and TransferErrorText takes an empty one to
  // mean no detail.
  errorBuffer[0] = '\0';
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 8L);
  // Bodies are taken as sent: a compressed answer would change the lengths
  // and ranges the download workers check.
  curl_easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
}

void HeaderList::Add(std::string_view name, std::string_view value) {
  std::string line(name);
  // curl sends "Name;" for an empty value; "Name:" alone would drop the header.
  if (value.empty()) {
    line += ";";
  } else {
    line += ": ";
    line += value;
  }
  // curl copies the string, so the local line may go out of scope.
  list = curl_slist_append(list, line.c_str());
}

void ResponseHeaders::OnLine(std::string_view line, bool followsRedirects) {
  std::string_view text = Trim(line);
  if (text.starts_with("HTTP/")) {
    // A new answer: an interim one or the target of a redirect.
    statusLine.assign(text);
    fields.clear();
    complete = false;
    statusCode = 0;
    // Reads up to three digits after the first space: "HTTP/1.1 404 Not Found" gives 404. A line
    // without them leaves the code at 0.
    size_t space = text.find(' ');
    if (space != std::string_view::npos) {
      std::string_view rest = text.substr(space + 1);
      int code = 0;
      size_t i = 0;
      while (i < rest.size() && i < 3 && std::isdigit(static_cast<unsigned char>(rest[i]))) code = code * 10 + (rest[i++] - '0');
      statusCode = code;
    }
    return;
  }
  if (text.empty()) {
    // An interim answer does not set `complete`; the final answer's status line is still to come.
    if (statusCode >= 100 && statusCode < 200) return;
    // A redirect without a Location cannot be followed, so it counts as final, as does any
    // redirect when the caller passes false.
    bool redirect = statusCode >= 300 && statusCode < 400 && !Get("Location").empty();
    if (!(redirect && followsRedirects)) complete = true;
    return;
  }
  size_t colon = text.find(':');
  if (colon == std::string_view::npos) return;
  // The first colon splits the line, so a value may contain colons of its own.
  fields.emplace_back(std::string(Trim(text.substr(0, colon))), std::string(Trim(text.substr(colon + 1))));
}

std::string ResponseHeaders::Get(std::string_view name) const {
  // When a field is repeated, the first one wins.
  for (const auto& [key, value] : fields) {
    if (EqualsIgnoreCase(key, name)) return value;
  }
  return {};
}

std::string TransferErrorText(CURLcode code, const char* errorBuffer) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return "Cannot resolve destination host";
    case CURLE_COULDNT_CONNECT: return "Cannot connect to destination host";
    case CURLE_OPERATION_TIMEDOUT: return "Request timeout";
    case CURLE_GOT_NOTHING: return "Received no data in response";
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM: {
      std::string text = "Unable to complete SSL connection";
      if (errorBuffer && errorBuffer[0]) text += std::string(": ") + errorBuffer;
      return text;
    }
    default: break;
  }
  // curl's own message for this transfer is more specific than the generic text for the code.
  if (errorBuffer && errorBuffer[0]) return errorBuffer;
  return curl_easy_strerror(code);
}

std::string HttpErrorText(const ResponseHeaders& headers) {
  if (!headers.statusLine.empty()) return headers.statusLine;
  return "HTTP/1.1 " + std::to_string(headers.statusCode);
}

}  // namespace Gs::NetDetail
