#pragma once
// A program run as a whole process by a benchmark: its wall time, its
// processor time (user and system, of all its threads: the figure that
// holds when other work shares the machine) and its peak memory as the
// program reports it ("peak_kb N" on its standard output, as the export
// programs print it: a parent's ru_maxrss would also count the pages the
// fork shared with the parent before the program started).

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace velkaro::bench {

struct ProcessRun {
  bool ok = false;
  double ms = 0.0;
  double cpu_ms = 0.0;
  // Peak resident memory in kB, as the program reports it.
  long max_rss_kb = 0;
};

// What a program run as a whole process printed on its standard output,
// how it ended (a wait status) and what it used.
struct ProcessOutput {
  bool ran = false;
  int status = 0;
  std::string said;
  double ms = 0.0;
  rusage usage{};
};

// Runs args[0] with args and reads all it prints; ran is false when it
// could not be started or waited for.
inline ProcessOutput run_for_output(const std::vector<std::string>& args)
{
  std::vector<char*> argv;
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ProcessOutput output;
  int out[2];
  if (pipe(out) != 0)
    return output;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) {
    close(out[0]);
    close(out[1]);
    return output;
  }
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  char buf[256];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
    output.said.append(buf, static_cast<size_t>(n));
  close(out[0]);
  if (wait4(pid, &output.status, 0, &output.usage) != pid)
    return output;
  output.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  output.ran = true;
  return output;
}

// True when the run ended by exiting with 0.
inline bool exited_well(const ProcessOutput& output)
{
  return output.ran && WIFEXITED(output.status) && WEXITSTATUS(output.status) == 0;
}

// Runs args[0] with args; ok when it exits with 0 and reports its peak.
inline ProcessRun run_process(const std::vector<std::string>& args)
{
  const ProcessOutput output = run_for_output(args);
  ProcessRun run;
  if (!output.ran)
    return run;
  run.ms = output.ms;
  const size_t at = output.said.rfind("peak_kb ");
  if (at == std::string::npos)
    return run;
  run.max_rss_kb = std::strtol(output.said.c_str() + at + 8, nullptr, 10);
  const auto ms_of = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
  run.cpu_ms = ms_of(output.usage.ru_utime) + ms_of(output.usage.ru_stime);
  run.ok = exited_well(output);
  return run;
}

} // namespace velkaro::bench
