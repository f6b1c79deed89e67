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
#include <string>
#include <string_view>

namespace DownloadTesting {

class NginxServer {
 public:
  // Starts nginx serving `root` (made readable to its workers); nullptr, with
  // the reason in `whyNot`, when nginx is missing or does not come up.
  static std::unique_ptr<NginxServer> Start(const std::filesystem::path& root,
                                            const std::filesystem::path& workFolder,
                                            std::string& whyNot);
  ~NginxServer();
  NginxServer(const NginxServer&) = delete;
  NginxServer& operator=(const NginxServer&) = delete;

  int Port() const { return port_; }
  std::string Url(std::string_view path) const;

 private:
  NginxServer(pid_t pid, int port) : pid_(pid), port_(port) {}

  pid_t pid_;
  int port_;
};

}  // namespace DownloadTesting
