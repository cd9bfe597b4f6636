// NginxServer: Debian's nginx, started by a test on a free port of
// 127.0.0.1 with the configuration kept beside this file (nginx.conf.in),
// serving a folder of static files with byte ranges and each listed file's
// MD5 in "x-amz-meta-vomd5". It runs as a child process in one process
// (no master, no daemon), dies with the test process, and is stopped by
// Stop or the destructor.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#ifndef GAPSTRIDE_NGINX_CONF
#error "GAPSTRIDE_NGINX_CONF names the configuration template"
#endif

namespace GapstrideTest {

class NginxServer {
 public:
  // The nginx program, or empty when it is not installed.
  static std::string Program() {
    for (const char* path : {"/usr/sbin/nginx", "/usr/local/sbin/nginx", "/usr/bin/nginx"}) {
      if (access(path, X_OK) == 0) return path;
    }
    return {};
  }

  // Serves `root`; `work` holds the configuration, logs and pid file.
  // `md5s` lists (uri, md5) pairs. With `tls`, the same files are also served
  // over https on TlsPort(), with a self-signed certificate made for the run
  // (one no client trusts). Throws std::runtime_error on failure.
  NginxServer(const std::string& root, const std::string& work, const std::vector<std::pair<std::string, std::string>>& md5s,
              bool tls = false) {
    std::string program = Program();
    if (program.empty()) throw std::runtime_error("nginx is not installed: run scripts/install-deps.sh");
    std::filesystem::create_directories(work);
    workDir = work;
    {
      std::ofstream map(work + "/md5.map");
      for (const auto& [uri, md5] : md5s) map << '"' << uri << "\" \"" << md5 << "\";\n";
    }
    if (tls) {
      std::string make = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 -subj /CN=127.0.0.1 "
                         "-keyout '" + work + "/key.pem' -out '" + work + "/cert.pem' > /dev/null 2>&1";
      if (std::system(make.c_str()) != 0) throw std::runtime_error("openssl could not make a test certificate");
    }
    std::ifstream in(GAPSTRIDE_NGINX_CONF);
    std::stringstream text;
    text << in.rdbuf();
    const std::string templateText = text.str();
    if (templateText.empty()) throw std::runtime_error(std::string("cannot read ") + GAPSTRIDE_NGINX_CONF);
    // A free port may be taken between the probe and nginx's bind: try a few.
    for (int attempt = 0; attempt < 5; ++attempt) {
      port = FreePort();
      std::string conf = templateText;
      Replace(conf, "@WORK@", work);
      Replace(conf, "@ROOT@", root);
      Replace(conf, "@PORT@", std::to_string(port));
      std::ofstream(work + "/nginx.conf") << conf;
      std::ofstream tlsConf(work + "/tls.conf");
      if (tls) {
        tlsPort = FreePort();
        tlsConf << "server {\n  listen 127.0.0.1:" << tlsPort << " ssl;\n  root " << root << ";\n  ssl_certificate " << work
                << "/cert.pem;\n  ssl_certificate_key " << work << "/key.pem;\n}\n";
      }
      tlsConf.close();
      if (Launch()) return;
      Stop();
    }
    throw std::runtime_error("nginx did not start; see " + work + "/error.log");
  }
  ~NginxServer() { Stop(); }
  NginxServer(const NginxServer&) = delete;
  NginxServer& operator=(const NginxServer&) = delete;

  int Port() const { return port; }
  int TlsPort() const { return tlsPort; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

  // The requests served so far, one line each: method, uri, quoted Range header, status.
  std::vector<std::string> AccessLog() const {
    std::vector<std::string> lines;
    std::ifstream in(workDir + "/access.log");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // Replaces the uri -> MD5 list and starts nginx again on the same port
  // (it reads the list only when it starts). Throws std::runtime_error.
  void RestartWithMd5s(const std::vector<std::pair<std::string, std::string>>& md5s) {
    Stop();
    {
      std::ofstream map(workDir + "/md5.map");
      for (const auto& [uri, md5] : md5s) map << '"' << uri << "\" \"" << md5 << "\";\n";
    }
    if (!Launch()) throw std::runtime_error("nginx did not start again; see " + workDir + "/error.log");
  }

  void Stop() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 200; ++i) {
      if (waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    pid = -1;
  }

 private:
  // Starts nginx on the configuration written in workDir; true once it answers.
  bool Launch() {
    std::string program = Program();
    pid = fork();
    if (pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      std::string errorLog = workDir + "/error.log";
      std::string confPath = workDir + "/nginx.conf";
      execl(program.c_str(), "nginx", "-p", workDir.c_str(), "-e", errorLog.c_str(), "-c", confPath.c_str(), nullptr);
      _exit(127);
    }
    return WaitReady();
  }

  static void Replace(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
  }

  static int FreePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
  }

  bool WaitReady() {
    for (int i = 0; i < 500; ++i) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return false;
      }
      int fd = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in addr{};
      addr.sin_family = AF_INET;
      addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      addr.sin_port = htons(static_cast<uint16_t>(port));
      bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
      close(fd);
      if (ok) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  int port = 0;
  int tlsPort = 0;
  pid_t pid = -1;
  std::string workDir;
};

}  // namespace GapstrideTest
