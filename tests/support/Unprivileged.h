// RunUnprivileged: runs a check in a child process as a user without special
// rights, so file modes mean what they say (root reads and writes a file of
// mode 0000, and writes into a read-only folder). When the tests already run
// as an ordinary user the child keeps that user.
//
// The check returns an empty text when it passed, else what failed; the
// parent gets that text back (or the reason the child could not run). The
// child never returns into the test program: it leaves with _exit.
//
//   EXPECT_EQ(RunUnprivileged([&] { return store.Read() ? "" : "not read"; }), "");
//
// Files the child must reach need modes that let any user through their
// folders (the test folders are 0755 by default).
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

namespace GsTest {

// The user the child becomes when the tests run as root.
constexpr uid_t kUnprivilegedId = 65534;  // "nobody"

inline std::string RunUnprivileged(const std::function<std::string()>& check) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return "no pipe to the child";
  std::fflush(nullptr);
  pid_t child = ::fork();
  if (child < 0) return "cannot fork";
  if (child == 0) {
    ::close(pipeFds[0]);
    std::string result;
    if (::geteuid() == 0 && (::setgid(kUnprivilegedId) != 0 || ::setuid(kUnprivilegedId) != 0)) {
      result = "cannot drop to an unprivileged user";
    } else {
      result = check();
    }
    size_t done = 0;
    while (done < result.size()) {
      ssize_t n = ::write(pipeFds[1], result.data() + done, result.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    ::close(pipeFds[1]);
    ::_exit(result.empty() ? 0 : 1);
  }
  ::close(pipeFds[1]);
  std::string text;
  char buffer[512];
  ssize_t n;
  while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status)) return "the child did not finish (" + text + ")";
  if (WEXITSTATUS(status) != 0 && text.empty()) return "the child failed without saying why";
  return text;
}

}  // namespace GsTest
