// The one HTTP (or HTTPS) test server: on 127.0.0.1, with routes that
// misbehave on purpose, for the download, bundle and program tests. It
// listens on a free port from construction until destruction, on its own
// threads.
//
//   /bytes/<n>                     n pattern bytes (PatternBytes(n)), length announced
//   /status/<code>                 that status with a short text body
//   /cut/<n>/<sent>                announces n bytes, sends `sent` of them, closes
//   /chunked/<n>                   chunked: n pattern bytes, no length announced
//   /cut-chunked/<sent>            chunked: sends `sent` bytes, closes without the last chunk
//   /stall/<n>/<sent>              announces n, sends `sent`, then nothing until the server stops
//   /slow/<chunks>/<size>/<gapMs>  announces and sends all chunks, pausing between them
//   /endless                       chunked, never ends
//   /site/<path>                   the file <path> under Options::folder, unless its path
//                                  ends with a suffix given to Fail() (that status) or
//                                  Stall() (no answer until the server stops)
//   /redirect?to=<location>        302 to that location
//   /redirect-loop                 302 to itself
//   /file/<name>                   the bytes last given to SetFile(name), else 404; with
//                                  an ETag, and ranges served when If-Range matches it
//   /resume/<mode>/<n>             n bytes; a request without Range gets n announced,
//                                  half sent, then the connection closes. With Range:
//     etag    strong ETag; a matching If-Range gets 206 with the rest
//     date    Last-Modified only; the same with the date
//     ignore  ETag, but ranges are ignored: 200 with the whole body
//     change  ETag and bytes (PatternBytes(n, attempt)) change on every request,
//             so If-Range never matches: 200 with the whole new body
//
//   FaultServer server;
//   backend.Download(server.Url("/status/404"));   // fails with "HTTP status 404"
//
// Thread-safety: SetFile and Requests may be called from any thread.
#pragma once

#include <atomic>
#include <condition_variable>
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
  struct Options {
    std::optional<TlsFiles> tls{};   // HTTPS with these files; else plain HTTP
    std::filesystem::path folder{};  // served under /site/ when set
  };

  // Plain HTTP, or HTTPS with `tls`.
  explicit FaultServer(std::optional<TlsFiles> tls = std::nullopt);
  explicit FaultServer(Options options);
  ~FaultServer();
  FaultServer(const FaultServer&) = delete;
  FaultServer& operator=(const FaultServer&) = delete;

  int Port() const { return port_; }
  // "http://127.0.0.1:<port><path>" (https with TLS), or with another host name.
  std::string Url(std::string_view path, std::string_view host = "127.0.0.1") const;

  // Serves `bytes` at /file/<name>; `name` may hold '/'.
  void SetFile(const std::string& name, std::vector<std::uint8_t> bytes);
  // /file/ and /site/ paths ending with `suffix` answer `status` from now on.
  void Fail(const std::string& suffix, int status = 500);
  // /site/ paths ending with `suffix` get no answer until the server stops.
  void Stall(const std::string& suffix);
  // Requests whose path starts with `prefix` wait until `count` of them are
  // inside at once (or 20 s pass, or the server stops), then are served as
  // usual: shows downloads running in parallel without measuring time.
  void HoldUntilInside(const std::string& prefix, int count);
  // How many requests reached `path` (without the query).
  int Requests(const std::string& path) const;
  // The Range header of the last request for `path` that had one, else "".
  std::string LastRange(const std::string& path) const;
  // How many requests had a Range header, on every path.
  int RangeRequests() const;
  // Every request path (without the query), in arrival order.
  std::vector<std::string> RequestLog() const;
  // The most held requests that were inside at once.
  int PeakHeld() const;

 private:
  void AddRoutes();
  void AddSiteRoutes(const std::filesystem::path& folder);
  void Count(const std::string& path);
  std::optional<int> FailureFor(const std::string& path) const;
  bool StallsOn(const std::string& path) const;
  void Hold(const std::string& path);

  std::unique_ptr<httplib::Server> server_;
  bool tls_ = false;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> listenEnded_{false};
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<const std::vector<std::uint8_t>>> files_;
  std::map<std::string, int> requests_;
  std::map<std::string, std::string> lastRange_;
  int rangeRequests_ = 0;
  std::vector<std::string> log_;
  std::map<std::string, int> failing_;
  std::vector<std::string> stalling_;
  std::condition_variable holdChanged_;
  std::string holdPrefix_;
  int holdCount_ = 0;
  int held_ = 0;
  int peakHeld_ = 0;
  bool holdReleased_ = false;
  std::thread thread_;
};

}  // namespace DownloadTesting
