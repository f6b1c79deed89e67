// Processes and ports for download tests: running a program without a shell,
// finding a free loopback port, and making a self-signed TLS certificate with
// the openssl program.
// Thread-safety: every function may be called from any thread.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/fault_server.h"

namespace DownloadTesting {

// The full path of `program` found on PATH (or the standard sbin folders), or none.
std::optional<std::filesystem::path> FindProgram(const std::string& program);

// Starts `argv` (argv[0] is a path) with stdout and stderr sent to `output`
// (or /dev/null when empty); the child's pid, or -1.
pid_t Spawn(const std::vector<std::string>& argv, const std::filesystem::path& output = {});

// Runs `argv` to its end; its exit code, or -1 when it could not run or died.
int Run(const std::vector<std::string>& argv, const std::filesystem::path& output = {});

// A loopback port that was free a moment ago.
int FreeLoopbackPort();

// Writes a self-signed certificate for `subjectAltName` (e.g. "DNS:localhost")
// and its key into `folder`; none, with the reason in `whyNot`, when the
// openssl program is missing or fails.
std::optional<TlsFiles> MakeSelfSignedCertificate(const std::filesystem::path& folder,
                                                  const std::string& subjectAltName,
                                                  std::string& whyNot);

}  // namespace DownloadTesting
