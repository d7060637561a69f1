// Start-up of the shop program to the first paint of its first window,
// beside a bare Qt window (and, to show what text alone costs, the same
// window with one line of Chinese text), each in a child process on the
// offscreen platform, in interleaved rounds (the minimum of each side is
// reported), on an empty folder (a first start) and on a shop with 100,000
// copies and 1,000,000 loan history records. Also the processor time each child used by then and its
// resident memory at that moment.
//
//   bench_startup [rounds] [LendHistory count] [folder of the large shop, kept and reused]
#include "BenchShop.h"

#include "data/Database.h"
#include "data/Records.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Run {
    double seconds = 0;
    double cpu = 0;  // user + system
    long rssKb = 0;
    long peakKb = 0;
    std::string window;
};

struct Side {
    double seconds = 1e9;
    double cpu = 1e9;
    long rssKb = LONG_MAX;
    long peakKb = LONG_MAX;
    std::string window;
    void take(const Run& r) {
        seconds = std::min(seconds, r.seconds);
        cpu = std::min(cpu, r.cpu);
        rssKb = std::min(rssKb, r.rssKb);
        peakKb = std::min(peakKb, r.peakKb);
        window = r.window;
    }
};

fs::path here() { return fs::read_symlink("/proc/self/exe").parent_path(); }

std::vector<std::string> childEnvironment(const fs::path& runtimeDir) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        if (v.rfind("QT_QPA_PLATFORM=", 0) == 0 || v.rfind("XDG_RUNTIME_DIR=", 0) == 0) continue;
        env.push_back(v);
    }
    env.push_back("QT_QPA_PLATFORM=offscreen");
    env.push_back("XDG_RUNTIME_DIR=" + runtimeDir.string());
    return env;
}

// Starts the program in the folder and waits for its line; the time from the
// spawn to the line.
Run runChild(const fs::path& program, const fs::path& folder, const std::vector<std::string>& env,
             const char* argument = nullptr) {
    int fds[2];
    if (pipe(fds) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<char*> envp;
    for (const auto& v : env) envp.push_back(const_cast<char*>(v.c_str()));
    envp.push_back(nullptr);
    std::string path = program.string();
    std::string arg = argument ? argument : "";
    char* argv[] = {path.data(), argument ? arg.data() : nullptr, nullptr};

    Run run;
    pid_t pid = 0;
    auto t0 = std::chrono::steady_clock::now();
    int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data());
    close(fds[1]);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", path.c_str(), std::strerror(rc));
        std::exit(1);
    }
    std::string line;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') line += c;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    auto secondsOf = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    run.cpu = secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime);
    std::istringstream in(line);
    if (!(in >> run.rssKb >> run.peakKb >> run.window)) {
        std::fprintf(stderr, "%s in %s ended before its first paint (status %d)\n", path.c_str(), folder.c_str(),
                     status);
        std::exit(1);
    }
    return run;
}

// A shop that has run before: settings without a pending daily backup (the
// archive is bench_backup's figure), version.cfg, categories, copies, members
// and loan history.
void buildLargeShop(const fs::path& folder, long lendHistories) {
    fs::create_directories(folder);
    fs::path back = fs::current_path();
    fs::current_path(folder);
    if (!database.open("Kavor")) {
        std::fprintf(stderr, "cannot open the data file in %s\n", folder.c_str());
        std::exit(1);
    }
    Config config = defaultConfig();
    config.everyday = false;
    insert(config);
    std::mt19937 rng(42);
    buildBenchShop(lendHistories, rng);
    database.close();
    std::ofstream("version.cfg") << "0\n";
    fs::current_path(back);
}

void report(const std::string& what, const Side& ours, const Side& bare, const Side& text) {
    std::printf("%-74s ours %8.1f ms  bare %8.1f ms  ratio %.2f\n", ("start-up to first paint, " + what).c_str(),
                ours.seconds * 1e3, bare.seconds * 1e3, ours.seconds / bare.seconds);
    // The processor time the child used: steadier than the wall clock on a busy machine.
    std::printf("%-74s ours %8.1f ms  bare %8.1f ms  ratio %.2f\n", ("processor time to first paint, " + what).c_str(),
                ours.cpu * 1e3, bare.cpu * 1e3, ours.cpu / bare.cpu);
    std::printf("%-74s ours %8.1f ms  text %8.1f ms  ratio %.2f\n",
                ("start-up against a window with a line of text, " + what).c_str(), ours.seconds * 1e3,
                text.seconds * 1e3, ours.seconds / text.seconds);
    std::printf("%-74s ours %8.1f ms  text %8.1f ms  ratio %.2f\n",
                ("processor time against a window with a line of text, " + what).c_str(), ours.cpu * 1e3,
                text.cpu * 1e3, ours.cpu / text.cpu);
    std::printf("%-74s ours %8.1f MB  bare %8.1f MB  ratio %.2f\n", ("resident memory at first paint, " + what).c_str(),
                ours.rssKb / 1024.0, bare.rssKb / 1024.0, static_cast<double>(ours.rssKb) / bare.rssKb);
    std::printf("%-74s ours %8.1f MB  text %8.1f MB  ratio %.2f\n",
                ("resident memory against a window with a line of text, " + what).c_str(), ours.rssKb / 1024.0,
                text.rssKb / 1024.0, static_cast<double>(ours.rssKb) / text.rssKb);
    std::printf("%-74s ours %8.1f MB  bare %8.1f MB  (first window: %s)\n", ("peak resident memory, " + what).c_str(),
                ours.peakKb / 1024.0, bare.peakKb / 1024.0, ours.window.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = std::max(5, argc > 1 ? std::atoi(argv[1]) : 7);
    long lendHistories = argc > 2 ? std::atol(argv[2]) : 1000000;
    fs::path scratch = fs::temp_directory_path() / ("kavor-bench-startup-" + std::to_string(getpid()));
    fs::create_directories(scratch / "runtime");
    fs::permissions(scratch / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    fs::path large = argc > 3 ? fs::path(argv[3]) : scratch / "large";
    if (!fs::exists(large / "Kavor.kav")) {
        double built = seconds([&] { buildLargeShop(large, lendHistories); });
        std::printf("large shop (%ld LendHistory) built in %.1f s\n", lendHistories, built);
    }

    const fs::path kavor = here() / "bench_startup_kavor";
    const fs::path bare = here() / "bench_startup_bare";
    const auto env = childEnvironment(scratch / "runtime");
    // A first start each time: a new empty folder.
    auto inEmptyFolder = [&](const fs::path& program, const char* argument = nullptr) {
        fs::path f = scratch / "empty";
        fs::remove_all(f);
        fs::create_directories(f);
        Run r = runChild(program, f, env, argument);
        fs::remove_all(f);
        return r;
    };

    Side oursEmpty, bareEmpty, textEmpty, oursLarge, bareLarge, textLarge;
    // Round 0 warms the page cache and is not counted.
    for (int round = 0; round <= rounds; ++round) {
        Run a = inEmptyFolder(kavor);
        Run b = inEmptyFolder(bare);
        Run t = inEmptyFolder(bare, "text");
        Run c = runChild(kavor, large, env);
        Run d = runChild(bare, large, env);
        Run u = runChild(bare, large, env, "text");
        if (round == 0) continue;
        oursEmpty.take(a);
        bareEmpty.take(b);
        oursLarge.take(c);
        bareLarge.take(d);
        textEmpty.take(t);
        textLarge.take(u);
    }
    report("empty folder", oursEmpty, bareEmpty, textEmpty);
    report(std::to_string(lendHistories) + " LendHistory", oursLarge, bareLarge, textLarge);

    // A large shop in the scratch folder goes with it; a named one is kept.
    fs::remove_all(scratch);
    return 0;
}
