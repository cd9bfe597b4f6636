// FaultServer: a small HTTP/1.1 server inside the test process, on a free
// port of 127.0.0.1, that serves files honestly (HEAD, GET, byte ranges, an
// optional "x-amz-meta-vomd5" header) or misbehaves on purpose: a body cut
// midway, 416, any status, a Content-Length that lies either way, a range
// ignored (200 with the whole file), a body trickled a byte at a time, no
// answer at all, a connection closed at once, an echo of the request.
//
// The answers to GET (and any other verb but HEAD) for a path follow the list
// given with SetReplies, one per request, the last repeating; HEAD follows
// SetHeadReplies the same way, and is honest without one. Every request is
// recorded. Each connection is answered on its own thread and closed after
// one answer. Stop (or the destructor) ends hanging and trickling answers.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace GapstrideTest {

enum class Fault {
  Serve,        // the file, honestly (206 for a range)
  Status,       // `status` with a short text body
  CutBody,      // the full Content-Length announced, half the body sent, then closed
  Answer416,    // 416 Range Not Satisfiable
  LengthShort,  // announces `lengthDelta` bytes fewer than it sends
  LengthLong,   // announces `lengthDelta` bytes more than it sends, then closes
  IgnoreRange,  // 200 with the whole file, whatever the range
  Trickle,      // headers, then one byte every `trickleMs`
  Hang,         // reads the request, never answers
  CloseAtOnce,  // closes the connection without a word
  Echo,         // 200 with the request's line, headers and body as text
  NoLength,     // the whole file without a Content-Length, ended by closing
  Redirect,     // `status` (a 3xx) to `location`
};

struct Reply {
  Reply(Fault f = Fault::Serve, int code = 200) : fault(f), status(code) {}
  static Reply RedirectTo(std::string where, int code = 302) {
    Reply r(Fault::Redirect, code);
    r.location = std::move(where);
    return r;
  }
  static Reply Trickle(int everyMs) {
    Reply r(Fault::Trickle);
    r.trickleMs = everyMs;
    return r;
  }
  Fault fault;
  int status;
  int lengthDelta = 10;
  int trickleMs = 1000;
  std::string location;
};

struct RecordedRequest {
  std::string method;
  std::string path;
  std::string range;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  std::string Header(const std::string& name) const {
    for (const auto& [k, v] : headers) {
      if (strcasecmp(k.c_str(), name.c_str()) == 0) return v;
    }
    return {};
  }
};

class FaultServer {
 public:
  FaultServer() {
    listenFd = socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    setsockopt(listenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (bind(listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listenFd, 128) != 0) {
      throw std::runtime_error("FaultServer: cannot listen");
    }
    socklen_t len = sizeof addr;
    getsockname(listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    acceptThread = std::thread([this] { AcceptLoop(); });
  }
  ~FaultServer() { Stop(); }
  FaultServer(const FaultServer&) = delete;
  FaultServer& operator=(const FaultServer&) = delete;

  int Port() const { return port; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

  void AddFile(const std::string& path, std::string body, std::string md5Header = {}) {
    std::lock_guard lock(mutex);
    files[path] = {std::move(body), std::move(md5Header)};
  }
  void SetReplies(const std::string& path, std::vector<Reply> replies) {
    std::lock_guard lock(mutex);
    getReplies[path] = {std::move(replies), 0};
  }
  void SetHeadReplies(const std::string& path, std::vector<Reply> replies) {
    std::lock_guard lock(mutex);
    headReplies[path] = {std::move(replies), 0};
  }
  std::vector<RecordedRequest> Requests(const std::string& path = {}) const {
    std::lock_guard lock(mutex);
    std::vector<RecordedRequest> out;
    for (const auto& r : requests) {
      if (path.empty() || r.path == path) out.push_back(r);
    }
    return out;
  }
  int Count(const std::string& method, const std::string& path) const {
    int n = 0;
    for (const auto& r : Requests(path)) n += r.method == method;
    return n;
  }

  void Stop() {
    if (stopping.exchange(true)) return;
    shutdown(listenFd, SHUT_RDWR);
    close(listenFd);
    if (acceptThread.joinable()) acceptThread.join();
    {
      std::lock_guard lock(mutex);
      for (int fd : openFds) shutdown(fd, SHUT_RDWR);
    }
    stopCv.notify_all();
    for (auto& t : connections) t.join();
  }

 private:
  struct File {
    std::string body;
    std::string md5;
  };
  struct ReplyList {
    std::vector<Reply> replies;
    size_t next = 0;
  };

  void AcceptLoop() {
    while (!stopping) {
      int fd = accept(listenFd, nullptr, nullptr);
      if (fd < 0) {
        if (stopping) return;
        continue;
      }
      std::lock_guard lock(mutex);
      openFds.push_back(fd);
      connections.emplace_back([this, fd] { Serve(fd); });
    }
  }

  static bool SendAll(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
      ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }

  bool ReadRequest(int fd, RecordedRequest& request) {
    std::string data;
    char buffer[8192];
    size_t headerEnd = std::string::npos;
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
      ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return false;
      data.append(buffer, static_cast<size_t>(n));
    }
    std::string head = data.substr(0, headerEnd);
    size_t lineEnd = head.find("\r\n");
    std::string first = head.substr(0, lineEnd);
    size_t s1 = first.find(' ');
    size_t s2 = first.find(' ', s1 + 1);
    request.method = first.substr(0, s1);
    request.path = first.substr(s1 + 1, s2 - s1 - 1);
    size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    while (pos < head.size()) {
      size_t end = head.find("\r\n", pos);
      if (end == std::string::npos) end = head.size();
      std::string line = head.substr(pos, end - pos);
      size_t colon = line.find(':');
      if (colon != std::string::npos) {
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        request.headers.emplace_back(line.substr(0, colon), value);
      }
      pos = end + 2;
    }
    request.range = request.Header("Range");
    size_t bodyLength = 0;
    if (std::string cl = request.Header("Content-Length"); !cl.empty()) bodyLength = std::stoul(cl);
    request.body = data.substr(headerEnd + 4);
    while (request.body.size() < bodyLength) {
      ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return false;
      request.body.append(buffer, static_cast<size_t>(n));
    }
    return true;
  }

  Reply NextReply(const RecordedRequest& request) {
    auto& table = request.method == "HEAD" ? headReplies : getReplies;
    auto it = table.find(request.path);
    if (it == table.end() || it->second.replies.empty()) return {};
    ReplyList& list = it->second;
    Reply reply = list.replies[std::min(list.next, list.replies.size() - 1)];
    ++list.next;
    return reply;
  }

  static std::string StatusText(int status) {
    switch (status) {
      case 200: return "OK";
      case 206: return "Partial Content";
      case 302: return "Found";
      case 404: return "Not Found";
      case 408: return "Request Timeout";
      case 416: return "Range Not Satisfiable";
      case 500: return "Internal Server Error";
      case 503: return "Service Unavailable";
      default: return "Status";
    }
  }

  static std::string Head(int status, const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string text = "HTTP/1.1 " + std::to_string(status) + " " + StatusText(status) + "\r\n";
    for (const auto& [k, v] : fields) text += k + ": " + v + "\r\n";
    text += "Connection: close\r\n\r\n";
    return text;
  }

  void WaitForStop(int ms) {
    std::unique_lock lock(mutex);
    stopCv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping.load(); });
  }

  void Serve(int fd) {
    RecordedRequest request;
    if (ReadRequest(fd, request)) Answer(fd, request);
    shutdown(fd, SHUT_WR);
    {
      std::lock_guard lock(mutex);
      std::erase(openFds, fd);
    }
    close(fd);
  }

  void Answer(int fd, const RecordedRequest& request) {
    Reply reply;
    File file;
    bool known = false;
    {
      std::lock_guard lock(mutex);
      requests.push_back(request);
      reply = NextReply(request);
      if (auto it = files.find(request.path); it != files.end()) {
        file = it->second;
        known = true;
      }
    }
    const bool head = request.method == "HEAD";
    switch (reply.fault) {
      case Fault::CloseAtOnce: return;
      case Fault::Hang: WaitForStop(1000 * 3600); return;
      case Fault::Status: {
        std::string body = StatusText(reply.status);
        SendAll(fd, Head(reply.status, {{"Content-Length", std::to_string(body.size())}}) + (head ? "" : body));
        return;
      }
      case Fault::Answer416:
        SendAll(fd, Head(416, {{"Content-Range", "bytes */" + std::to_string(file.body.size())}, {"Content-Length", "0"}}));
        return;
      case Fault::Redirect:
        SendAll(fd, Head(reply.status, {{"Location", reply.location}, {"Content-Length", "0"}}));
        return;
      case Fault::Echo: {
        std::string body = request.method + " " + request.path + "\n";
        for (const auto& [k, v] : request.headers) body += k + ": " + v + "\n";
        body += "\n" + request.body;
        SendAll(fd, Head(200, {{"Content-Length", std::to_string(body.size())}}) + (head ? "" : body));
        return;
      }
      default: break;
    }
    if (!known) {
      SendAll(fd, Head(404, {{"Content-Length", "9"}}) + (head ? "" : "Not Found"));
      return;
    }

    // The part of the file asked for.
    const int64_t size = static_cast<int64_t>(file.body.size());
    int64_t from = 0, to = size - 1;
    int status = 200;
    if (!request.range.empty() && reply.fault != Fault::IgnoreRange && request.range.starts_with("bytes=")) {
      std::string bounds = request.range.substr(6);
      size_t dash = bounds.find('-');
      from = static_cast<int64_t>(std::stoll(bounds.substr(0, dash)));
      if (dash + 1 < bounds.size()) to = std::min<int64_t>(size - 1, std::stoll(bounds.substr(dash + 1)));
      if (from >= size) {
        SendAll(fd, Head(416, {{"Content-Range", "bytes */" + std::to_string(size)}, {"Content-Length", "0"}}));
        return;
      }
      status = 206;
    }
    std::string part = file.body.substr(static_cast<size_t>(from), static_cast<size_t>(to - from + 1));
    std::vector<std::pair<std::string, std::string>> fields;
    int64_t announced = static_cast<int64_t>(part.size());
    if (reply.fault == Fault::LengthShort) announced -= reply.lengthDelta;
    if (reply.fault == Fault::LengthLong) announced += reply.lengthDelta;
    if (reply.fault != Fault::NoLength) fields.emplace_back("Content-Length", std::to_string(announced));
    if (status == 206) {
      fields.emplace_back("Content-Range",
                          "bytes " + std::to_string(from) + "-" + std::to_string(to) + "/" + std::to_string(size));
    }
    fields.emplace_back("Accept-Ranges", "bytes");
    if (!file.md5.empty()) fields.emplace_back("x-amz-meta-vomd5", file.md5);
    std::string headText = Head(status, fields);
    if (head) {
      SendAll(fd, headText);
      return;
    }
    switch (reply.fault) {
      case Fault::CutBody: SendAll(fd, headText + part.substr(0, part.size() / 2)); return;
      case Fault::Trickle:
        if (!SendAll(fd, headText)) return;
        for (char c : part) {
          WaitForStop(reply.trickleMs);
          if (stopping || !SendAll(fd, std::string(1, c))) return;
        }
        return;
      default: SendAll(fd, headText + part); return;
    }
  }

  int listenFd = -1;
  int port = 0;
  std::atomic<bool> stopping{false};
  std::thread acceptThread;
  mutable std::mutex mutex;
  std::condition_variable stopCv;
  std::vector<std::thread> connections;
  std::vector<int> openFds;
  std::map<std::string, File> files;
  std::map<std::string, ReplyList> getReplies;
  std::map<std::string, ReplyList> headReplies;
  std::vector<RecordedRequest> requests;
};

}  // namespace GapstrideTest
