/*
 * Runs a real HTTP or HTTPS server inside the test process and answers with bodies that are cut,
 * stalled, slowed or redirected according to numbers in the request path. The constructor adds the
 * routes, binds a port and starts the listening thread, and returns once the server runs or
 * listening has ended. Each request is first counted by path, then handed to its route. Worker
 * threads and the test share the files and request counts under one mutex, while an atomic flag
 * releases stalled bodies at shutdown.
 */
#include "tests/integration/downloads/fault_server.h"

#include <httplib.h>

#include <chrono>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "clientcore/platform/engine/internal/download_cache_testing.h"

namespace DownloadTesting {
namespace {

using Engine::internal::PatternBytes;
using httplib::DataSink;
using httplib::Request;
using httplib::Response;

// Groups count from 1, as group 0 is the whole match. The routes capture only digits, so stoull
// can fail only on a number too large for it, which throws.
std::size_t Number(const Request& request, int group) {
  return static_cast<std::size_t>(std::stoull(request.matches[group].str()));
}

bool Send(DataSink& sink, const std::vector<std::uint8_t>& bytes) {
  return sink.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

FaultServer::FaultServer(std::optional<TlsFiles> tls) : tls_(tls.has_value()) {
  if (tls) {
    server_ =
        std::make_unique<httplib::SSLServer>(tls->certificate.c_str(), tls->privateKey.c_str());
  } else {
    server_ = std::make_unique<httplib::Server>();
  }
  // A certificate or key that cannot be loaded shows up here, before any thread exists that would
  // need joining.
  if (!server_->is_valid()) throw std::runtime_error("test server: invalid TLS set-up");
  // Idle keep-alive connections hold a thread each: have plenty.
  server_->new_task_queue = [] { return new httplib::ThreadPool(64); };
  server_->set_tcp_nodelay(true);
  AddRoutes();
  // Binding before the thread starts means port_ is final before any request can arrive, so
  // reading it needs no lock.
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("test server: cannot bind a loopback port");
  thread_ = std::thread([this] {
    server_->listen_after_bind();
    // Lets the constructor's wait end even if listening fails at once and is_running() never
    // becomes true.
    listenEnded_ = true;
  });
  // stop() only ends a server that is already running.
  while (!server_->is_running() && !listenEnded_) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

FaultServer::~FaultServer() {
  // Must come before stop() and join(): a stalled route holds its worker until it sees this flag,
  // and listening ends only after the workers have finished.
  stopping_ = true;
  server_->stop();
  thread_.join();
}

std::string FaultServer::Url(std::string_view path, std::string_view host) const {
  return fmt::format("{}://{}:{}{}", tls_ ? "https" : "http", host, port_, path);
}

void FaultServer::SetFile(const std::string& name, std::vector<std::uint8_t> bytes) {
  std::lock_guard lock(mutex_);
  files_[name] = std::move(bytes);
}

// Looks up without inserting, so a path never requested gives 0.
int FaultServer::Requests(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto found = requests_.find(path);
  return found == requests_.end() ? 0 : found->second;
}

void FaultServer::Count(const std::string& path) {
  std::lock_guard lock(mutex_);
  ++requests_[path];
}

void FaultServer::AddRoutes() {
  // Runs before route matching, so requests that end in 404 count too. Unhandled passes the
  // request on to the routes.
  server_->set_pre_routing_handler([this](const Request& request, Response&) {
    Count(request.path);
    return httplib::Server::HandlerResponse::Unhandled;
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

  server_->Get(R"(/cut/(\d+)/(\d+))", [](const Request& request, Response& response) {
    const std::size_t sent = Number(request, 2);
    // The provider is called again until the announced length is reached; returning false breaks
    // the connection off instead. For /cut/100000/30000 the first call sends 30000 bytes and the
    // second returns false. With 0 to send, the first call already does.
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
                                            return offset == 0 && Send(sink, PatternBytes(sent));
                                          });
  });

  server_->Get(R"(/stall/(\d+)/(\d+))", [this](const Request& request, Response& response) {
    const std::size_t sent = Number(request, 2);
    response.set_content_provider(Number(request, 1), "application/octet-stream",
                                  [this, sent](std::size_t offset, std::size_t, DataSink& sink) {
                                    if (offset == 0) return Send(sink, PatternBytes(sent));
                                    // Keeps the connection open and silent, in short sleeps so
                                    // that shutdown is noticed within about 5 ms.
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
                                    if (offset > 0) std::this_thread::sleep_for(gap);
                                    // Builds the pattern up to the end of this chunk and sends its
                                    // tail, so the chunks join into one pattern. With size 1000,
                                    // the call at offset 2000 builds 3000 bytes and sends the last
                                    // 1000.
                                    const auto all = PatternBytes(offset + size);
                                    return sink.write(
                                        reinterpret_cast<const char*>(all.data() + offset), size);
                                  });
  });

  server_->Get("/redirect", [](const Request& request, Response& response) {
    response.set_redirect(request.get_param_value("to"), 302);
  });

  server_->Get("/redirect-loop", [](const Request&, Response& response) {
    response.set_redirect("/redirect-loop", 302);
  });

  server_->Get(R"(/file/(.+))", [this](const Request& request, Response& response) {
    // Held until set_content has copied the bytes, since SetFile may replace them meanwhile.
    std::lock_guard lock(mutex_);
    auto found = files_.find(request.matches[1].str());
    if (found == files_.end()) {
      response.status = 404;
      return;
    }
    response.set_content(reinterpret_cast<const char*>(found->second.data()), found->second.size(),
                         "application/octet-stream");
  });
}

}  // namespace DownloadTesting
