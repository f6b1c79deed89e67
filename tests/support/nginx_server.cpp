/*
 * Runs a real nginx as a child process and ties its lifetime to one object. Start opens the served
 * folder to the workers, then in each attempt writes a configuration for a fresh port, spawns
 * nginx and polls until the port accepts a connection. Only then does an NginxServer exist, and it
 * owns the pid from there on. The destructor ends and reaps that process, while AccessLog reads
 * back the file that the generated configuration names.
 */
#include "tests/support/nginx_server.h"

#include "clientcore/platform/files.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include <fmt/format.h>

#include "tests/support/test_processes.h"

namespace DownloadTesting {
namespace {

namespace fs = std::filesystem;

// Another process can take the port between its choice and nginx's bind, so each attempt picks a
// new one.
constexpr int kStartAttempts = 3;
constexpr int kReadyChecks = 200;  // 10 s in steps of 50 ms

// "daemon off" keeps the spawned pid as the nginx master, which waitpid and kill rely on. Doubled
// braces come out of fmt as single ones. The alias maps /slow/ui.bundle to ui.bundle under the
// root.
std::string Config(const fs::path& root, const fs::path& work, int port,
                   const std::optional<NginxServer::Tls>& tls) {
  const std::string listen = tls ? " ssl http2" : "";
  const std::string tlsLines = tls ? fmt::format("ssl_certificate {}; ssl_certificate_key {};",
                                                 fs::absolute(tls->certificate).string(),
                                                 fs::absolute(tls->privateKey).string())
                                   : "";
  return fmt::format(R"(daemon off;
master_process on;
worker_processes 2;
pid {work}/nginx.pid;
error_log {work}/error.log warn;
events {{ worker_connections 1024; }}
http {{
  log_format brief '$server_protocol $status $request_uri';
  access_log {work}/access.log brief;
  default_type application/octet-stream;
  sendfile on;
  tcp_nopush on;
  tcp_nodelay on;
  keepalive_requests 100000;
  client_body_temp_path {work}/client_body;
  proxy_temp_path {work}/proxy;
  fastcgi_temp_path {work}/fastcgi;
  uwsgi_temp_path {work}/uwsgi;
  scgi_temp_path {work}/scgi;
  server {{
    listen 127.0.0.1:{port}{listen};
    {tls}
    root {root};
    location / {{ }}
    location /slow/ {{ alias {root}/; limit_rate 8m; }}
  }}
}}
)",
                     fmt::arg("work", work.string()), fmt::arg("root", root.string()),
                     fmt::arg("port", port), fmt::arg("listen", listen), fmt::arg("tls", tlsLines));
}

// A completed TCP connect is enough; no HTTP request is sent.
bool Accepts(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

std::string ReadText(const fs::path& path) { return Platform::Files::ReadText(path).value_or(""); }

// Lets nginx's workers (which drop root rights) read the served folder.
void OpenToWorkers(const fs::path& root) {
  // Changing the mode fails on folders this user does not own; the error code overload keeps that
  // from throwing, and the walk goes on.
  std::error_code ignored;
  constexpr auto kReadable = fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec;
  // Every parent needs the execute bit too, or workers cannot reach the root. With /tmp as the
  // temp folder, /tmp/a/site changes site, a and /tmp, then stops. Files inside are not touched.
  for (fs::path folder = root; !folder.empty() && folder != folder.root_path();
       folder = folder.parent_path()) {
    fs::permissions(folder, kReadable, fs::perm_options::add, ignored);
    if (folder == fs::temp_directory_path()) break;
  }
}

}  // namespace

std::unique_ptr<NginxServer> NginxServer::Start(const fs::path& root, const fs::path& workFolder,
                                                std::string& whyNot, std::optional<Tls> tls) {
  const auto nginx = FindProgram("nginx");
  if (!nginx) {
    whyNot = "nginx is not installed (./x installs it)";
    return nullptr;
  }
  OpenToWorkers(root);
  fs::create_directories(workFolder);
  const fs::path config = workFolder / "nginx.conf";
  const fs::path log = workFolder / "error.log";
  for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
    const int port = FreeLoopbackPort();
    // The temporary stream closes at the end of this statement, so the whole configuration is on
    // disk before nginx reads it.
    std::ofstream(config) << Config(fs::absolute(root), fs::absolute(workFolder), port, tls);
    const pid_t pid = Spawn(
        {nginx->string(), "-p", workFolder.string(), "-c", config.string(), "-e", log.string()},
        workFolder / "nginx.out");
    if (pid < 0) {
      whyNot = "nginx could not be started";
      return nullptr;
    }
    for (int check = 0; check < kReadyChecks; ++check) {
      int status = 0;
      // WNOHANG returns 0 while nginx still runs, so the loop goes on to test the port.
      if (::waitpid(pid, &status, WNOHANG) == pid) break;  // it gave up
      if (Accepts(port))
        return std::unique_ptr<NginxServer>(
            new NginxServer(pid, port, tls.has_value(), fs::absolute(workFolder)));
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    whyNot = "nginx did not start: " + ReadText(log) + ReadText(workFolder / "nginx.out");
  }
  return nullptr;
}

// SIGTERM makes the master stop its workers and exit. The blocking wait then reaps it, so no
// zombie is left.
NginxServer::~NginxServer() {
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
}

std::string NginxServer::Url(std::string_view path) const {
  return tls_ ? fmt::format("https://localhost:{}{}", port_, path)
              : fmt::format("http://127.0.0.1:{}{}", port_, path);
}

// nginx logs a request when it finishes, so a transfer still running has no line yet. A file that
// cannot be opened gives an empty list.
std::vector<std::string> NginxServer::AccessLog() const {
  std::vector<std::string> lines;
  std::ifstream in(work_ / "access.log");
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace DownloadTesting
