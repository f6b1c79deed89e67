// An HTTP (or HTTPS) server on 127.0.0.1 whose routes misbehave on purpose,
// for download tests. It listens on a free port from construction until
// destruction, on its own threads.
//
//   /bytes/<n>                     n pattern bytes (PatternBytes(n)), length announced
//   /status/<code>                 that status with a short text body
//   /cut/<n>/<sent>                announces n bytes, sends `sent` of them, closes
//   /cut-chunked/<sent>            chunked: sends `sent` bytes, closes without the last chunk
//   /stall/<n>/<sent>              announces n, sends `sent`, then nothing until the server stops
//   /slow/<chunks>/<size>/<gapMs>  announces and sends all chunks, pausing between them
//   /redirect?to=<location>        302 to that location
//   /redirect-loop                 302 to itself
//   /file/<name>                   the bytes last given to SetFile(name), else 404
//
//   FaultServer server;
//   backend.Download(server.Url("/status/404"));   // fails with "HTTP status 404"
//
// Thread-safety: SetFile and Requests may be called from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace DownloadTesting {

struct TlsFiles {
  std::filesystem::path certificate;  // PEM
  std::filesystem::path privateKey;   // PEM
};

class FaultServer {
 public:
  // Plain HTTP, or HTTPS with `tls`.
  explicit FaultServer(std::optional<TlsFiles> tls = std::nullopt);
  ~FaultServer();
  FaultServer(const FaultServer&) = delete;
  FaultServer& operator=(const FaultServer&) = delete;

  int Port() const { return port_; }
  // "http://127.0.0.1:<port><path>" (https with TLS), or with another host name.
  std::string Url(std::string_view path, std::string_view host = "127.0.0.1") const;

  void SetFile(const std::string& name, std::vector<std::uint8_t> bytes);
  // How many requests reached `path` (without the query).
  int Requests(const std::string& path) const;

 private:
  void AddRoutes();
  void Count(const std::string& path);

  std::unique_ptr<httplib::Server> server_;
  bool tls_ = false;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> listenEnded_{false};
  mutable std::mutex mutex_;
  std::map<std::string, std::vector<std::uint8_t>> files_;
  std::map<std::string, int> requests_;
  std::thread thread_;
};

}  // namespace DownloadTesting
