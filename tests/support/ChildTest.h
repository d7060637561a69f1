#pragma once
// Runs one (disabled) test of this test program in a process of its own, in a
// given folder: for what only a second process shows (a file in use, a kill).
//
//   pid_t pid = spawnChildTest("StoreChild.DISABLED_Writer", folder);
//   ... EXPECT_EQ(childExitCode(pid), 42);
//
//   TEST(StoreChild, DISABLED_Writer) {
//       if (!enterChildFolder()) GTEST_SKIP();   // run only by the parent test
//       ...
//   }
#include <string>
#include <sys/types.h>

// Starts the test `filter` of this program with `folder` as its current
// folder; its standard output goes to `stdoutFd` when one is given. -1 when
// it could not be started.
pid_t spawnChildTest(const std::string& filter, const std::string& folder, int stdoutFd = -1);
// Waits for the child; its exit code, or -1 when it did not exit normally.
int childExitCode(pid_t pid);
// In the child: makes the parent's folder current; false when not started as a child.
bool enterChildFolder();

// For a child that must meet file permissions as a shop's user does: a child
// run by the super-user becomes an unprivileged user (65534), whom the mode
// bits bind. False when it could not.
bool becomeUnprivilegedChild();
// Gives a file or folder to the user such a child runs as (nothing to do
// when the tests do not run as the super-user).
void giveToUnprivilegedChild(const std::string& path);
