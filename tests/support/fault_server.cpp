/*
 * Runs an HTTP or HTTPS server on a loopback port whose routes answer properly or break off,
 * stall, trickle or redirect, as the requested path says. Each request first passes the
 * pre-routing handler, which counts it, notes its Range header and may hold, fail or stall it
 * before a route runs. Handlers run on the server's worker threads, so files, counters and fault
 * settings are shared under mutex_. Waiting handlers also watch holdReleased_ or stopping_, which
 * the destructor sets before it stops the server and joins its thread.
 */
#include "tests/support/fault_server.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "clientcore/platform/engine/testing/download_files.h"

namespace DownloadTesting {
namespace {

using Engine::test_support::PatternBytes;
using httplib::DataSink;
using httplib::Request;
using httplib::Response;

// The group comes from a \d+ in the route's pattern, so it holds digits only; a number too large
// for stoull throws.
std::size_t Number(const Request& request, int group) {
  return static_cast<std::size_t>(std::stoull(request.matches[group].str()));
}

// Passes on the result of the write, so a provider that returns it ends the transfer once the
// client is gone.
bool Send(DataSink& sink, const std::vector<std::uint8_t>& bytes) {
  return sink.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The first byte of a "Range: bytes=<first>-" header; none for any other form.
std::optional<std::size_t> RangeStart(const Request& request) {
  const std::string range = request.get_header_value("Range");
  if (!range.starts_with("bytes=") || !range.ends_with("-")) return std::nullopt;
  // Drops the six characters of "bytes=" and the closing dash: "bytes=100-" has 10 characters, so
  // 10 - 7 = 3 are taken, giving 100.
  return static_cast<std::size_t>(std::stoull(range.substr(6, range.size() - 7)));
}

// Answers with `bytes`, or with their rest from the Range start when the
// request's If-Range matches `validator`: 206 and Content-Range, as a server
// that supports ranges does. httplib's own range handling is switched off
// for the request, so that the answer is exactly this one.
void ServeRange(const Request& request, Response& response,
                std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                const std::string& validator) {
  const_cast<Request&>(request).ranges.clear();
  const std::optional<std::size_t> from = RangeStart(request);
  std::size_t first = 0;
  // A start at or past the end gets the whole file with status 200. An empty file therefore never
  // reaches the branch below, where size() - 1 would wrap around.
  if (from && request.get_header_value("If-Range") == validator && *from < bytes->size()) {
    first = *from;
    response.status = 206;
    // For 1000 bytes from 400 on, this is "bytes 400-999/1000" with a body of 600 bytes.
    response.set_header("Content-Range",
                        fmt::format("bytes {}-{}/{}", first, bytes->size() - 1, bytes->size()));
  } else {
    response.status = 200;
  }
  // The provider runs after this function has returned, so it holds its own share of the bytes.
  // Its offset counts from the start of the answer, hence the added first.
  response.set_content_provider(
      bytes->size() - first, "application/octet-stream",
      [bytes, first](std::size_t offset, std::size_t length, DataSink& sink) {
        return sink.write(reinterpret_cast<const char*>(bytes->data() + first + offset), length);
      });
}

}  // namespace

FaultServer::FaultServer(std::optional<TlsFiles> tls)
    : FaultServer(Options{.tls = std::move(tls)}) {}

// Sets up everything a request can touch before the listening thread starts. Both throws also come
// before that point, so a failed construction leaves no running thread behind.
FaultServer::FaultServer(Options options) : tls_(options.tls.has_value()) {
  const std::optional<TlsFiles>& tls = options.tls;
  if (tls) {
    server_ =
        std::make_unique<httplib::SSLServer>(tls->certificate.c_str(), tls->privateKey.c_str());
  } else {
    server_ = std::make_unique<httplib::Server>();
  }
  if (!server_->is_valid()) throw std::runtime_error("test server: invalid TLS set-up");
  // Idle keep-alive connections hold a thread each: have plenty.
  server_->new_task_queue = [] { return new httplib::ThreadPool(64); };
  server_->set_tcp_nodelay(true);
  AddRoutes();
  if (!options.folder.empty()) AddSiteRoutes(options.folder);
  // Binding here rather than in the thread makes the port known to Url() as soon as the
  // constructor returns.
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("test server: cannot bind a loopback port");
  thread_ = std::thread([this] {
    server_->listen_after_bind();
    // Lets the wait below end if listening fails at once; is_running() alone would then never
    // become true.
    listenEnded_ = true;
  });
  // stop() only ends a server that is already running.
  while (!server_->is_running() && !listenEnded_) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Frees the waiting handlers before stopping the server: first those in Hold(), then the loops
// that poll stopping_. The join would otherwise wait for handlers that cannot finish.
FaultServer::~FaultServer() {
  {
    std::lock_guard lock(mutex_);
    holdReleased_ = true;
  }
  holdChanged_.notify_all();
  stopping_ = true;
  server_->stop();
  thread_.join();
}

// The path is appended as it stands, so it needs its own leading slash; an empty one gives the
// bare base URL.
std::string FaultServer::Url(std::string_view path, std::string_view host) const {
  return fmt::format("{}://{}:{}{}", tls_ ? "https" : "http", host, port_, path);
}

void FaultServer::SetFile(const std::string& name, std::vector<std::uint8_t> bytes) {
  std::lock_guard lock(mutex_);
  // Replaces the pointer, not the bytes behind it, so an answer already under way finishes with
  // the old contents.
  files_[name] = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
}

// Includes requests that were failed, held or stalled, since counting comes first; 0 for a path
// never requested.
int FaultServer::Requests(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto found = requests_.find(path);
  return found == requests_.end() ? 0 : found->second;
}

// Empty when the path was never requested with a Range header.
std::string FaultServer::LastRange(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto found = lastRange_.find(path);
  return found == lastRange_.end() ? std::string() : found->second;
}

int FaultServer::RangeRequests() const {
  std::lock_guard lock(mutex_);
  return rangeRequests_;
}

void FaultServer::Count(const std::string& path) {
  std::lock_guard lock(mutex_);
  ++requests_[path];
  log_.push_back(path);
}

std::vector<std::string> FaultServer::RequestLog() const {
  std::lock_guard lock(mutex_);
  return log_;
}

int FaultServer::PeakHeld() const {
  std::lock_guard lock(mutex_);
  return peakHeld_;
}

// Applies to paths under /file/ and /site/ that end in the suffix; a second call with the same
// suffix replaces the status.
void FaultServer::Fail(const std::string& suffix, int status) {
  std::lock_guard lock(mutex_);
  failing_[suffix] = status;
}

// Takes effect under /site/ only, and lasts until the server is destroyed.
void FaultServer::Stall(const std::string& suffix) {
  std::lock_guard lock(mutex_);
  stalling_.push_back(suffix);
}

std::optional<int> FaultServer::FailureFor(const std::string& path) const {
  std::lock_guard lock(mutex_);
  for (const auto& [suffix, status] : failing_) {
    if (path.ends_with(suffix)) return status;
  }
  return std::nullopt;
}

bool FaultServer::StallsOn(const std::string& path) const {
  std::lock_guard lock(mutex_);
  return std::any_of(stalling_.begin(), stalling_.end(),
                     [&](const std::string& suffix) { return path.ends_with(suffix); });
}

// Makes requests under the prefix wait for each other until count of them are inside. The peak is
// not reset here, so PeakHeld() covers the server's whole life.
void FaultServer::HoldUntilInside(const std::string& prefix, int count) {
  std::lock_guard lock(mutex_);
  holdPrefix_ = prefix;
  holdCount_ = count;
  holdReleased_ = false;
}

// A client that ran fewer requests at once leaves the peak below the count.
void FaultServer::Hold(const std::string& path) {
  std::unique_lock lock(mutex_);
  if (holdPrefix_.empty() || !path.starts_with(holdPrefix_)) return;
  ++held_;
  peakHeld_ = std::max(peakHeld_, held_);
  // With a count of 4, three requests wait and the fourth releases them all. The flag stays set,
  // so later requests pass without waiting until HoldUntilInside() is called again.
  if (held_ >= holdCount_) holdReleased_ = true;
  holdChanged_.notify_all();
  // The wait gives up the lock, so other requests can enter and be counted. The limit of 20
  // seconds lets a client that never reaches the count go on.
  holdChanged_.wait_for(lock, std::chrono::seconds(20), [this] { return holdReleased_; });
  --held_;
}

void FaultServer::AddSiteRoutes(const std::filesystem::path& folder) {
  // A file a.bin in the folder is served as /site/a.bin by httplib's own file handling, after the
  // pre-routing handler has let the request through.
  server_->set_mount_point("/site", folder.string());
}

void FaultServer::AddRoutes() {
  server_->set_pre_routing_handler([this](const Request& request, Response& response) {
    // Counting comes before the route runs, so /resume sees its own request in the count: the
    // first one is attempt 1.
    Count(request.path);
    if (request.has_header("Range")) {
      // The lock ends with this block, because Hold() and FailureFor() lock the same mutex.
      std::lock_guard lock(mutex_);
      lastRange_[request.path] = request.get_header_value("Range");
      ++rangeRequests_;
    }
    Hold(request.path);
    const bool served = request.path.starts_with("/file/") || request.path.starts_with("/site/");
    if (!served) return httplib::Server::HandlerResponse::Unhandled;
    if (const std::optional<int> status = FailureFor(request.path)) {
      response.status = *status;
      response.set_content("this body is no download", "text/plain");
      // Handled ends the request here, so the route or mounted file is not reached.
      return httplib::Server::HandlerResponse::Handled;
    }
    // Stalls before any part of the answer is sent, polling so that the destructor can end it.
    while (request.path.starts_with("/site/") && StallsOn(request.path) && !stopping_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });

  server_->Get(R"(/resume/(\w+)/(\d+))", [this](const Request& request, Response& response) {
    const std::string mode = request.matches[1].str();
    const std::size_t size = Number(request, 2);
    const int attempt = Requests(request.path);
    const bool changing = mode == "change";
    // In "change" mode each attempt has other bytes and another ETag: attempt 2 is "v2", so an
    // If-Range of "v1" no longer matches and the whole new file is sent. Other modes keep seed 1.
    const auto seed = static_cast<std::uint8_t>(changing ? attempt : 1);
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(PatternBytes(size, seed));
    const std::string etag = fmt::format("\"v{}\"", seed);
    const std::string date = "Wed, 21 Oct 2026 07:28:00 GMT";
    // This mode offers the date as its only validator, so a client has to resume with
    // Last-Modified instead of an ETag.
    if (mode == "date") {
      response.set_header("Last-Modified", date);
    } else {
      response.set_header("ETag", etag);
    }
    if (!request.has_header("Range")) {
      // The first attempt: the length announced, half of the body, then the
      // connection closes.
      response.set_content_provider(
          size, "application/octet-stream",
          [bytes, first = true](std::size_t, std::size_t, DataSink& sink) mutable {
            const std::size_t half = bytes->size() / 2;
            // Only the first call sends anything. The next returns false, which makes httplib drop
            // the connection short of the announced length; a size of 1001 breaks off after 500
            // bytes.
            return std::exchange(first, false) && half > 0 &&
                   sink.write(reinterpret_cast<const char*>(bytes->data()), half);
          });
      return;
    }
    // No ETag sent here equals this text, so a client resuming with one gets status 200 and the
    // file from its start.
    if (mode == "ignore") return ServeRange(request, response, bytes, "never matches");
    ServeRange(request, response, bytes, mode == "date" ? date : etag);
  });

  server_->Get(R"(/bytes/(\d+))", [](const Request& request, Response& response) {
    const auto bytes = PatternBytes(Number(request, 1));
    response.set_content(reinterpret_cast<const char*>(bytes.data()), bytes.size(),
                         "application/octet-stream");
  });

  server_->Get(R"(/status/(\d+))", [](const Request& request, Response& response) {
    response.status = static_cast<int>(Number(request, 1));
    response.set_content("this body is no download", "text/plain");
  });

  // Announces the first number and sends only the second: /cut/1000/300 promises 1000 bytes and
  // closes after 300.
  server_->Get(R"(/cut/(\d+)/(\d+))", [](const Request& request, Response& response) {
    const std::size_t sent = Number(request, 2);
    response.set_content_provider(
        Number(request, 1), "application/octet-stream",
        [sent, first = true](std::size_t, std::size_t, DataSink& sink) mutable {
          return std::exchange(first, false) && sent > 0 && Send(sink, PatternBytes(sent));
        });
  });

  server_->Get(R"(/cut-chunked/(\d+))", [](const Request& request, Response& response) {
    const std::size_t sent = Number(request, 1);
    response.set_chunked_content_provider("application/octet-stream",
                                          [sent](std::size_t offset, DataSink& sink) {
                                            // The second call has a nonzero offset and returns
                                            // false, so the body ends without the closing chunk
                                            // that would mark it complete.
                                            return offset == 0 && Send(sink, PatternBytes(sent));
                                          });
  });

  server_->Get(R"(/chunked/(\d+))", [](const Request& request, Response& response) {
    const std::size_t size = Number(request, 1);
    response.set_chunked_content_provider("application/octet-stream",
                                          [size](std::size_t offset, DataSink& sink) {
                                            if (offset == 0 && !Send(sink, PatternBytes(size))) {
                                              return false;
                                            }
                                            // Writes the closing chunk, which tells the client
                                            // that a body of unannounced length is complete.
                                            sink.done();
                                            return true;
                                          });
  });

  server_->Get(R"(/stall/(\d+)/(\d+))", [this](const Request& request, Response& response) {
    const std::size_t sent = Number(request, 2);
    response.set_content_provider(Number(request, 1), "application/octet-stream",
                                  [this, sent](std::size_t offset, std::size_t, DataSink& sink) {
                                    if (offset == 0) return Send(sink, PatternBytes(sent));
                                    // Keeps the connection open but silent after the first bytes,
                                    // so the client sees neither data nor an end until the server
                                    // is destroyed.
                                    while (!stopping_)
                                      std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                    return false;
                                  });
  });

  server_->Get(R"(/slow/(\d+)/(\d+)/(\d+))", [](const Request& request, Response& response) {
    const std::size_t chunks = Number(request, 1);
    const std::size_t size = Number(request, 2);
    const auto gap = std::chrono::milliseconds(Number(request, 3));
    response.set_content_provider(chunks * size, "application/octet-stream",
                                  [size, gap](std::size_t offset, std::size_t, DataSink& sink) {
                                    // No pause before the first chunk: /slow/4/1000/50 sends 4000
                                    // bytes in four writes with three pauses of 50 ms.
                                    if (offset > 0) std::this_thread::sleep_for(gap);
                                    // Builds the pattern from its start and sends only its tail:
                                    // at offset 2000 with size 1000 it makes 3000 bytes and writes
                                    // the last 1000.
                                    const auto all = PatternBytes(offset + size);
                                    return sink.write(
                                        reinterpret_cast<const char*>(all.data() + offset), size);
                                  });
  });

  server_->Get("/endless", [this](const Request&, Response& response) {
    response.set_chunked_content_provider("application/octet-stream",
                                          [this](std::size_t, DataSink& sink) {
                                            // Never calls done(), so the body ends only when a
                                            // write fails or the server is being destroyed.
                                            return !stopping_ && Send(sink, PatternBytes(65536));
                                          });
  });

  server_->Get("/redirect", [](const Request& request, Response& response) {
    response.set_redirect(request.get_param_value("to"), 302);
  });

  server_->Get("/redirect-loop", [](const Request&, Response& response) {
    // Points back at itself, so only the client's own redirect limit ends the chain.
    response.set_redirect("/redirect-loop", 302);
  });

  server_->Get(R"(/file/(.+))", [this](const Request& request, Response& response) {
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    {
      std::lock_guard lock(mutex_);
      auto found = files_.find(request.matches[1].str());
      if (found == files_.end()) {
        response.status = 404;
        return;
      }
      // Takes a share of the bytes under the lock and sends them without it, so a slow client does
      // not block SetFile() or other requests.
      bytes = found->second;
    }
    // The ETag follows from the contents, so after SetFile() stores bytes with another checksum,
    // an old If-Range fails to match and the whole new file is sent.
    const std::string etag = fmt::format("\"{:08x}\"", Engine::test_support::Crc32Of(*bytes));
    response.set_header("ETag", etag);
    ServeRange(request, response, bytes, etag);
  });
}

}  // namespace DownloadTesting
