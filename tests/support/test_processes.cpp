/*
 * Starts programs directly through posix_spawn, with no shell, so arguments need no quoting. Spawn
 * returns at once and leaves the child for its caller to reap, while Run builds on it and waits
 * for the exit code. MakeSelfSignedCertificate combines FindProgram and Run to drive openssl.
 * FreeLoopbackPort stands apart and asks the kernel for a port.
 */
#include "tests/support/test_processes.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

extern char** environ;

namespace DownloadTesting {

// The first match wins, and the sbin folders come last, so PATH takes precedence over them.
std::optional<std::filesystem::path> FindProgram(const std::string& program) {
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  path += ":/usr/sbin:/sbin:/usr/local/sbin";
  std::stringstream folders(path);
  for (std::string folder; std::getline(folders, folder, ':');) {
    // An unset PATH leaves a leading ':' and thus an empty first entry, skipped here.
    if (folder.empty()) continue;
    const std::filesystem::path candidate = std::filesystem::path(folder) / program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

pid_t Spawn(const std::vector<std::string>& argv, const std::filesystem::path& output) {
  std::vector<char*> args;
  // The pointers borrow the strings in argv, which outlive the posix_spawn call.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string target = output.empty() ? "/dev/null" : output.string();
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, target.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // File actions run in order, so this must follow the opening of stdout. Both streams then share
  // one file offset and do not overwrite each other.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  // Returns an error number directly, 0 on success. args[0] is not looked up on PATH.
  const int error = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? pid : -1;
}

int Run(const std::vector<std::string>& argv, const std::filesystem::path& output) {
  const pid_t pid = Spawn(argv, output);
  if (pid < 0) return -1;
  int status = 0;
  // A signal can interrupt the wait before the child ends, so EINTR tries again.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // An exit with code 3 gives 3; death by a signal gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int FreeLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = -1;
  // The port is still zero here, which lets the kernel choose a free one; getsockname then reads
  // it back.
  if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  if (fd >= 0) ::close(fd);
  return port;
}

std::optional<TlsFiles> MakeSelfSignedCertificate(const std::filesystem::path& folder,
                                                  const std::string& subjectAltName,
                                                  std::string& whyNot) {
  const auto openssl = FindProgram("openssl");
  if (!openssl) {
    whyNot = "the openssl program is not installed";
    return std::nullopt;
  }
  TlsFiles files{folder / "certificate.pem", folder / "key.pem"};
  const std::filesystem::path log = folder / "openssl.log";
  // "-nodes" leaves the key unencrypted, so a server can load it without a passphrase. The folder
  // must already exist.
  const int code =
      Run({openssl->string(), "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
           "-subj", "/CN=clientcore test", "-addext", "subjectAltName=" + subjectAltName, "-keyout",
           files.privateKey.string(), "-out", files.certificate.string()},
          log);
  if (code != 0) {
    whyNot = "openssl could not make a certificate (see " + log.string() + ")";
    return std::nullopt;
  }
  return files;
}

}  // namespace DownloadTesting
