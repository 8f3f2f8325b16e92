// bench_export_stress: exports the 2,000-class and the 2,000-message
// diagrams many times, several processes at once, and counts the exports
// that ended in a crash. An export records its bands on the calling thread
// while the PNG writer's threads compress the bands before it, and opening
// a document measures its texts on other threads; a fault in what the
// threads share shows as an abort now and then, so it takes many exports,
// small bands and the most threads to see one.
//
//   bench_export_stress [--exports=N] [--at-once=K] [--band-rows=R]
//                       [--repeat=M] [--kinds=cls,seq,clstext] [--classes=C]
//                       [--cls-classes=C] [--messages=S] [--dir=DIR]
//
// N exports in all (default 1,000), by K processes at a time (default: the
// machine's cores), each a bench_cls_export or bench_seq_export (the kinds
// taken in turn) that opens its diagram once and exports it M times
// (default 10) in bands of R rows (default 4; 0: the exporter's own). The
// kinds (default cls,seq): cls the 2,000-class diagram (--cls-classes),
// seq the 2,000-message one (--messages), clstext C classes (default
// 1,000) with long names, attributes and operations (texts of every class
// its own). The sanitizer builds export smaller ones in the time. The
// diagrams are generated into DIR (default: a folder of the run, removed at
// the end), or taken from there when they are found. At the end, per kind:
// the processes, the exports done, the processes that a signal ended (and
// which), and those that failed otherwise (a sanitizer's report fails a
// process). Exits 1 when any process did not end well.
//
// Needs a display (xvfb-run). Under ThreadSanitizer, with the suppressions
// CMakeLists.txt names.

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <glib.h>

#include "cls_diagram.h"
#include "export_main.h"
#include "seq/doc/workspace.h"
#include "seq_diagram.h"

using namespace velkaro;

namespace {

const std::vector<std::string>& known_kinds()
{
  static const std::vector<std::string> kinds{"cls", "seq", "clstext"};
  return kinds;
}

struct Options {
  int exports = 1000;
  int at_once = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  int band_rows = 4;
  int repeat = 10;
  std::vector<std::string> kinds{"cls", "seq"};
  // The classes of the text-heavy diagram, of the plain one, and the
  // messages of the sequence diagram.
  int classes = 1000;
  int cls_classes = 2000;
  int messages = 2000;
  std::string dir;
};

std::vector<std::string> split(const std::string& text, char sep)
{
  std::vector<std::string> parts;
  for (size_t at = 0; at <= text.size();) {
    const size_t end = std::min(text.find(sep, at), text.size());
    parts.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return parts;
}

bool parse(int argc, char** argv, Options& o)
{
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const auto value = [&](const char* name) -> const char* {
      const size_t n = std::strlen(name);
      return a.compare(0, n, name) == 0 ? argv[i] + n : nullptr;
    };
    if (const char* v = value("--exports="))
      o.exports = std::atoi(v);
    else if (const char* v = value("--at-once="))
      o.at_once = std::atoi(v);
    else if (const char* v = value("--band-rows="))
      o.band_rows = std::atoi(v);
    else if (const char* v = value("--repeat="))
      o.repeat = std::atoi(v);
    else if (const char* v = value("--dir="))
      o.dir = v;
    else if (const char* v = value("--classes="))
      o.classes = std::atoi(v);
    else if (const char* v = value("--cls-classes="))
      o.cls_classes = std::atoi(v);
    else if (const char* v = value("--messages="))
      o.messages = std::atoi(v);
    else if (const char* v = value("--kinds=")) {
      o.kinds.clear();
      for (const std::string& k : split(v, ',')) {
        if (std::find(known_kinds().begin(), known_kinds().end(), k) == known_kinds().end())
          return false;
        o.kinds.push_back(k);
      }
    } else
      return false;
  }
  return o.exports > 0 && o.at_once > 0 && o.band_rows >= 0 && o.repeat > 0 && o.classes >= 2 &&
         o.cls_classes >= 2 && o.messages >= 1 && !o.kinds.empty();
}

// The plan of classes classes whose texts are long, each its own: a name
// of about 40 characters, attributes and operations of about 60.
ClsDiagramPlan text_heavy_plan(int classes)
{
  ClsDiagramPlan plan = cls_plan_diagram(classes, ClsPlacement::grid);
  int n = 0;
  const auto lengthen = [&n](std::string& text, const char* tail) {
    text += '_';
    text += std::to_string(n++);
    text += tail;
  };
  for (ClsPlannedClass& c : plan.classes) {
    lengthen(c.name, "WithAVeryLongDescriptiveName");
    for (std::string& a : c.attributes)
      lengthen(a, " : std::map<std::string, std::vector<Entry>>");
    for (std::string& op : c.operations)
      lengthen(op, "(const Request& request, Reply& reply) : bool");
  }
  return plan;
}

// The program that exports a diagram of kind.
std::string program_of(const std::string& kind) { return kind == "seq" ? "bench_seq_export" : "bench_cls_export"; }

// The diagram of kind in dir, of the size o gives it, generated unless it
// is there; "" when it could not be written.
std::string diagram(const std::string& kind, const std::string& dir, const Options& o)
{
  const int size = kind == "clstext" ? o.classes : kind == "cls" ? o.cls_classes : o.messages;
  const std::string path = dir + "/" + kind + "-" + std::to_string(size) + ".xml";
  if (std::filesystem::exists(path))
    return path;
  std::string error;
  if (kind == "cls" || kind == "clstext") {
    const ClsDiagramPlan plan = kind == "cls" ? cls_plan_diagram(size, ClsPlacement::grid) : text_heavy_plan(size);
    if (!cls_write_diagram(plan, path, error)) {
      std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), error.c_str());
      return "";
    }
    return path;
  }
  const auto ws = ModelWorkspace::create<SeqWorkspace>();
  seq_generate_diagram(*ws, size);
  if (!ws->save(path)) {
    std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), ws->get_last_error().c_str());
    return "";
  }
  return path;
}

struct Tally {
  int processes = 0;
  int exports = 0;
  int failed = 0;
  // Processes ended by each signal.
  std::map<int, int> signals;
};

struct Child {
  pid_t pid = -1;
  int out = -1;
  std::string kind;
  std::string said;
};

// Starts program with args, its standard output into a pipe; pid -1 when
// it could not be started.
Child start(const std::string& kind, const std::vector<std::string>& args)
{
  Child c;
  c.kind = kind;
  int fds[2];
  if (pipe(fds) != 0)
    return c;
  c.pid = fork();
  if (c.pid == 0) {
    // An abort leaves no core file: there may be hundreds.
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    std::vector<char*> argv;
    for (const std::string& a : args)
      argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(fds[1]);
  c.out = fds[0];
  return c;
}

// Reads what the children say until one of them ends; that one is taken
// out of children and returned with its status.
Child reap(std::vector<Child>& children, int& status)
{
  for (;;) {
    std::vector<pollfd> fds;
    for (const Child& c : children)
      fds.push_back({c.out, POLLIN, 0});
    poll(fds.data(), fds.size(), -1);
    for (size_t i = 0; i < children.size(); ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
        continue;
      char buf[512];
      const ssize_t n = read(children[i].out, buf, sizeof buf);
      if (n > 0) {
        children[i].said.append(buf, static_cast<size_t>(n));
        continue;
      }
      // End of its output: wait for it.
      Child c = children[i];
      children.erase(children.begin() + static_cast<ptrdiff_t>(i));
      close(c.out);
      waitpid(c.pid, &status, 0);
      return c;
    }
  }
}

int count_exports(const std::string& said)
{
  int n = 0;
  for (size_t at = said.find("exported"); at != std::string::npos; at = said.find("exported", at + 1))
    ++n;
  return n;
}

} // namespace

int main(int argc, char** argv)
{
  Options o;
  if (!parse(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: %s [--exports=N] [--at-once=K] [--band-rows=R] [--repeat=M] [--kinds=cls,seq,clstext] "
                 "[--classes=C] [--cls-classes=C] [--messages=S] [--dir=DIR]\n",
                 argv[0]);
    return 2;
  }
  // The generators measure texts with Pango, as the editors do.
  if (!bench::start_gtk(argc, argv))
    return 1;
  bool own_dir = o.dir.empty();
  if (own_dir) {
    char* dir = g_dir_make_tmp("velkaro-stress-XXXXXX", nullptr);
    o.dir = dir ? dir : ".";
    g_free(dir);
  }
  std::filesystem::create_directories(o.dir);
  const std::filesystem::path self_dir = std::filesystem::path(argv[0]).parent_path();
  std::map<std::string, std::string> diagrams;
  for (const std::string& kind : o.kinds) {
    diagrams[kind] = diagram(kind, o.dir, o);
    if (diagrams[kind].empty())
      return 1;
  }

  std::map<std::string, Tally> tallies;
  std::vector<Child> children;
  int started_exports = 0;
  size_t turn = 0;
  int slot = 0;
  while (started_exports < o.exports || !children.empty()) {
    while (started_exports < o.exports && static_cast<int>(children.size()) < o.at_once) {
      const std::string& kind = o.kinds[turn++ % o.kinds.size()];
      const int repeat = std::min(o.repeat, o.exports - started_exports);
      const std::vector<std::string> args = {
        (self_dir / program_of(kind)).string(), "--band-rows=" + std::to_string(o.band_rows),
        "--repeat=" + std::to_string(repeat), diagrams[kind],
        o.dir + "/out-" + std::to_string(slot++ % (2 * o.at_once)) + ".png"};
      Child c = start(kind, args);
      if (c.pid < 0) {
        std::fprintf(stderr, "cannot start %s\n", args[0].c_str());
        return 1;
      }
      started_exports += repeat;
      children.push_back(std::move(c));
    }
    int status = 0;
    const Child c = reap(children, status);
    Tally& t = tallies[c.kind];
    ++t.processes;
    t.exports += count_exports(c.said);
    if (WIFSIGNALED(status))
      ++t.signals[WTERMSIG(status)];
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      ++t.failed;
  }

  bool all_well = true;
  std::printf("bands of %d rows, %d processes at once, %d exports a process\n", o.band_rows, o.at_once, o.repeat);
  for (const auto& [kind, t] : tallies) {
    std::printf("%s: %d processes, %d exports done, %d failed", kind.c_str(), t.processes, t.exports, t.failed);
    for (const auto& [sig, n] : t.signals)
      std::printf(", %d ended by %s", n, strsignal(sig));
    std::printf("\n");
    all_well = all_well && t.failed == 0 && t.signals.empty();
  }
  if (own_dir) {
    std::error_code ec;
    std::filesystem::remove_all(o.dir, ec);
  }
  return all_well ? 0 : 1;
}
