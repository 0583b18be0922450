#pragma once
#include <string>

namespace lr {

// Installs handlers so that a crash writes <dataDir>/crash/crash-<time>.txt (signal, backtrace).
// Mentions a report left by the previous run once on stderr (then marks it seen);
// keeps only the newest five reports.
// Returns false (after one error line on stderr) if the folder cannot be made.
bool InstallCrashReporter(const std::string& dataDir);

}  // namespace lr
