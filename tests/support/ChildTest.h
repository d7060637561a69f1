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
