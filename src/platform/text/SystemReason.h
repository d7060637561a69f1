#pragma once
// Why the system refused a file operation, in the staff's words: the common
// reasons in Chinese, any other as the system gives it.
#include <string>

// The reason for an errno value; empty for 0.
std::string systemReason(int errnoCode);

// The reason for an errno value when it is one of the common ones the staff
// read in Chinese; empty otherwise.
std::string commonSystemReason(int errnoCode);
