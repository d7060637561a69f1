#include "support/ChildTest.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {
const char* const folderVariable = "KAVOR_CHILD_FOLDER";
}

pid_t spawnChildTest(const std::string& filter, const std::string& folder, int stdoutFd) {
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::string> args = {self, "--gtest_also_run_disabled_tests", "--gtest_filter=" + filter};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The child's environment: ours, with the folder it is to work in.
    std::string folderEntry = std::string(folderVariable) + "=" + folder;
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, folderVariable, std::strlen(folderVariable)) != 0) envp.push_back(*e);
    envp.push_back(folderEntry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
    pid_t pid = -1;
    if (posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int childExitCode(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

bool enterChildFolder() {
    const char* dir = std::getenv(folderVariable);
    if (!dir) return false;
    std::filesystem::current_path(dir);
    return true;
}

namespace {
constexpr uid_t unprivilegedId = 65534;
}

bool becomeUnprivilegedChild() {
    if (geteuid() != 0) return true;
    return setgroups(0, nullptr) == 0 && setgid(unprivilegedId) == 0 && setuid(unprivilegedId) == 0;
}

void giveToUnprivilegedChild(const std::string& path) {
    if (geteuid() == 0 && chown(path.c_str(), unprivilegedId, unprivilegedId) != 0) std::abort();
}
