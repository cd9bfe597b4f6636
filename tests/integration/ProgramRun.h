// ProgramRun: runs a program through the shell and collects what it prints,
// for the tests that meet the game from the outside. The command line is the
// caller's (redirections included), so each test says where stderr goes.
// Blocking; any thread.
#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace GsTest {

struct ProgramRun {
  int status = -1;  // the exit status; -1 when the program did not exit (a signal) or could not start
  std::string out;  // everything the command wrote to its stdout
};

// Runs `command` with /bin/sh and waits for it.
inline ProgramRun RunCommand(const std::string& command) {
  ProgramRun r;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
  const int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

enum class Stderr { Drop, Join };

// Runs the game program built beside the tests with a shell line of
// arguments. `env` goes before it ("A=1 B=2" or "env -u X").
inline ProgramRun RunGapstride(const std::string& args, Stderr err = Stderr::Drop, const std::string& env = "") {
  return RunCommand(env + (env.empty() ? "" : " ") + GAPSTRIDE_BUILD_DIR "/gapstride " + args +
                    (err == Stderr::Join ? " 2>&1" : " 2>/dev/null"));
}

}  // namespace GsTest
