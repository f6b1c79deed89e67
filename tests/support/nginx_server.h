// A real nginx serving a folder on a free loopback port, for download tests
// and benchmarks. It runs from Start() until destruction, with its
// configuration, logs and pid file in a work folder of its own.
//
//   std::string whyNot;
//   auto nginx = NginxServer::Start(root, work, whyNot);
//   if (!nginx) GTEST_SKIP() << whyNot;
//   backend.Download(nginx->Url("/ui.bundle"));
//
// Thread-safety: Url() and Port() from any thread; one owner starts and stops.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace DownloadTesting {

class NginxServer {
 public:
  struct Tls {
    std::filesystem::path certificate;  // PEM, for "localhost"
    std::filesystem::path privateKey;   // PEM
  };

  // Starts nginx serving `root` (made readable to its workers); nullptr, with
  // the reason in `whyNot`, when nginx is missing or does not come up. With
  // `tls` it speaks HTTPS with HTTP/2 offered (ALPN) and URLs name
  // "localhost". Requests are logged to access.log in the work folder as
  // "<protocol> <status> <uri>" lines. /slow/<path> serves <path> at 8 MB/s.
  static std::unique_ptr<NginxServer> Start(const std::filesystem::path& root,
                                            const std::filesystem::path& workFolder,
                                            std::string& whyNot,
                                            std::optional<Tls> tls = std::nullopt);
  ~NginxServer();
  NginxServer(const NginxServer&) = delete;
  NginxServer& operator=(const NginxServer&) = delete;

  int Port() const { return port_; }
  std::string Url(std::string_view path) const;
  // The lines of access.log so far.
  std::vector<std::string> AccessLog() const;

 private:
  NginxServer(pid_t pid, int port, bool tls, std::filesystem::path work)
      : pid_(pid), port_(port), tls_(tls), work_(std::move(work)) {}

  pid_t pid_;
  int port_;
  bool tls_;
  std::filesystem::path work_;
};

}  // namespace DownloadTesting
