#include "clientcore/platform/engine/internal/curl_transfer_loop.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <span>
#include <stdexcept>

#include <zlib.h>

#include <fmt/format.h>

#include "clientcore/platform/engine/download_cache.h"
#include "clientcore/platform/log.h"

namespace Engine::internal {
namespace {

using Clock = std::chrono::steady_clock;

// Bigger than libcurl's 16 KiB default: fewer callbacks for large bodies.
constexpr long kReceiveBufferSize = 128 * 1024;
// An announced length is trusted for the first allocation only up to this.
constexpr curl_off_t kMaxReserve = 64 * 1024 * 1024;
constexpr std::size_t kMaxIdleEasyHandles = 32;
constexpr std::chrono::milliseconds kMaxStallCheckInterval{100};
constexpr std::chrono::microseconds kSpinBeforeSleep{50};

std::uint32_t Crc32(std::uint32_t crc, const void* data, std::size_t size) {
  return static_cast<std::uint32_t>(
      crc32_z(crc, static_cast<const Bytef*>(data), static_cast<z_size_t>(size)));
}

std::string HttpStatusError(long status) { return fmt::format("HTTP status {}", status); }

std::string ShortBodyError(std::size_t received, curl_off_t announced) {
  if (announced < 0) {
    return fmt::format("body cut short: the connection closed after {} bytes", received);
  }
  return fmt::format("body shorter than announced: {} of {} bytes", received, announced);
}

std::string StallError(std::chrono::milliseconds timeout) {
  return fmt::format("transfer stalled: no data for {:g} s",
                     std::chrono::duration<double>(timeout).count());
}

std::string CrcError(std::uint32_t expected, std::uint32_t actual) {
  return fmt::format("CRC-32 mismatch: expected 0x{:08x}, got 0x{:08x}", expected, actual);
}

std::string RedirectError(const std::string& location) {
  return fmt::format("redirect refused: only http and https may be followed ({})", location);
}

// REQUIRES: `prefix` is lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char lower, char c) {
           return lower == std::tolower(static_cast<unsigned char>(c));
         });
}

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

// One running transfer: its easy handle, the body received so far and, for a
// cached download, the cache entry being written.
class CurlTransfer {
 public:
  CurlTransfer(std::shared_ptr<DownloadState> s, CURL* e, const DownloadCache* c,
               DownloadBufferPool& b)
      : state(std::move(s)), easy(e), cache(c), buffers(b) {}

  static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
    auto& transfer = *static_cast<CurlTransfer*>(self);
    const std::string_view line(data, size * count);
    transfer.lastActivity = Clock::now();
    try {
      if (StartsWithNoCase(line, "location:")) {
        transfer.location.assign(Trim(line.substr(std::strlen("location:"))));
      }
    } catch (const std::exception& error) {
      transfer.failure = error.what();
      return 0;  // libcurl ends the transfer with a write error
    }
    return line.size();
  }

  static size_t OnBody(char* data, size_t size, size_t count, void* self) {
    auto& transfer = *static_cast<CurlTransfer*>(self);
    const size_t length = size * count;
    try {
      transfer.lastActivity = Clock::now();
      if (!transfer.receivingBody && !transfer.BeginBody()) return 0;
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
      transfer.body.insert(transfer.body.end(), bytes, bytes + length);
      transfer.Store(std::span(bytes, length));
      transfer.state->received.store(transfer.body.size(), std::memory_order_relaxed);
      return length;
    } catch (const std::exception& error) {
      transfer.failure = error.what();
      return 0;  // libcurl ends the transfer with a write error
    }
  }

  // Checks the response before its first body byte is kept.
  bool BeginBody() {
    receivingBody = true;
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 300) {
      failure = HttpStatusError(status);
      return false;
    }
    curl_off_t announced = -1;
    curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    if (announced >= 0) {
      const auto size = static_cast<std::size_t>(std::min(announced, kMaxReserve));
      body = buffers.Take(size);
      body.reserve(size);
      state->expected.store(announced, std::memory_order_relaxed);
    }
    if (state->request.cached) OpenEntry();
    return true;
  }

  // Starts the cache entry; without one (no cache, or the disk refuses) the
  // body is only kept in memory and its CRC-32 computed here.
  void OpenEntry() {
    if (cache != nullptr) {
      try {
        writer.emplace(cache->BeginWrite(state->request.url, state->request.version));
        return;
      } catch (const std::exception& error) {
        WarnNotStored(error.what());
      }
    }
    ownCrc = Crc32(0, body.data(), body.size());
  }

  // Streams received bytes to the cache entry, or into the own CRC-32.
  void Store(std::span<const std::uint8_t> bytes) {
    if (!state->request.cached) return;
    if (writer) {
      try {
        return writer->Append(bytes);
      } catch (const std::exception& error) {
        WarnNotStored(error.what());
        writer.reset();  // removes the temporary file
        ownCrc = Crc32(0, body.data(), body.size());
        return;
      }
    }
    if (ownCrc) ownCrc = Crc32(*ownCrc, bytes.data(), bytes.size());
  }

  // CRC-32 of the body. REQUIRES: a cached download whose body began.
  std::uint32_t BodyCrc() const { return writer ? writer->Crc() : ownCrc.value_or(0); }

  void WarnNotStored(std::string_view reason) const {
    Platform::Log::Warning(
        fmt::format("download of {} not stored in the cache: {}", state->request.url, reason));
  }

  // The reason the finished transfer failed, or "" when its bytes are good.
  std::string Verify(CURLcode code) {
    if (!failure.empty()) return failure;
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_off_t announced = -1;
    curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    switch (code) {
      case CURLE_OK:
        break;
      case CURLE_HTTP_RETURNED_ERROR:
        return HttpStatusError(status);
      case CURLE_PARTIAL_FILE:
        return ShortBodyError(body.size(), announced);
      case CURLE_UNSUPPORTED_PROTOCOL:
        if (!location.empty()) return RedirectError(location);
        [[fallthrough]];
      default:
        return errorBuffer[0] != '\0' ? std::string(errorBuffer) : curl_easy_strerror(code);
    }
    if (status >= 300) return HttpStatusError(status);
    if (announced >= 0 && body.size() != static_cast<std::uint64_t>(announced)) {
      return ShortBodyError(body.size(), announced);
    }
    if (const auto& expected = state->request.crc) {
      const std::uint32_t actual = BodyCrc();
      if (actual != *expected) return CrcError(*expected, actual);
    }
    return {};
  }

  std::shared_ptr<DownloadState> state;
  CURL* easy;
  const DownloadCache* cache;
  DownloadBufferPool& buffers;
  std::vector<std::uint8_t> body;
  std::optional<DownloadCache::Writer> writer;
  std::optional<std::uint32_t> ownCrc;  // kept while there is no writer
  std::string failure;                  // why a callback ended the transfer
  std::string location;                 // the last redirect target announced
  Clock::time_point lastActivity;
  bool receivingBody = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

CurlTransferLoop::CurlTransferLoop(const CurlDownloadBackend::Settings& settings,
                                   const DownloadCache* cache, DownloadInbox& inbox,
                                   DownloadCacheWorkers& disk)
    : settings_(settings), cache_(cache), inbox_(inbox), disk_(disk), multi_(curl_multi_init()) {
  if (multi_ == nullptr) throw std::runtime_error("libcurl: cannot create a multi handle");
}

CurlTransferLoop::~CurlTransferLoop() {
  Shutdown();
  for (CURL* easy : idleEasyHandles_) curl_easy_cleanup(easy);
  curl_multi_cleanup(multi_);
}

void CurlTransferLoop::Wake() { curl_multi_wakeup(multi_); }

void CurlTransferLoop::RunOnce(std::chrono::milliseconds wait) {
  TakeCommands();
  int stillRunning = 0;
  curl_multi_perform(multi_, &stillRunning);
  CollectFinished();
  FailStalled(Clock::now());
  if (wait.count() <= 0) return;
  if (!running_.empty() && SpinForWork()) return;
  if (!running_.empty()) wait = std::min({wait, kMaxStallCheckInterval, settings_.stallTimeout});
  curl_multi_poll(multi_, nullptr, 0, static_cast<int>(wait.count()), nullptr);
}

// While transfers run, the next bytes or the next command usually come within
// microseconds, and a thread put to sleep takes much longer to wake: look for
// them a little while before sleeping. True when there is work.
bool CurlTransferLoop::SpinForWork() {
  const auto until = Clock::now() + kSpinBeforeSleep;
  do {
    if (inbox_.HasCommands()) return true;
    int ready = 0;
    curl_multi_wait(multi_, nullptr, 0, 0, &ready);
    if (ready > 0) return true;
  } while (Clock::now() < until);
  return false;
}

void CurlTransferLoop::Shutdown() {
  while (!running_.empty()) Remove(*running_.begin()->second);
}

void CurlTransferLoop::TakeCommands() {
  // Inline cache lookups may post fetches at once: take until nothing is left.
  for (DownloadInbox::Commands commands; !(commands = inbox_.TakeCommands()).empty();) {
    for (auto& state : commands.start) {
      if (state->disposed.load()) continue;
      if (state->request.cached) {
        LookUp(std::move(state));
      } else {
        StartTransfer(std::move(state));
      }
    }
    for (auto& state : commands.fetch) {
      if (!state->disposed.load()) StartTransfer(std::move(state));
    }
    for (const auto& state : commands.cancel) {
      if (auto found = running_.find(state.get()); found != running_.end()) Remove(*found->second);
    }
  }
}

// Serves a cached download from its entry, or sends it to the network.
void CurlTransferLoop::LookUp(std::shared_ptr<DownloadState> state) {
  if (cache_ == nullptr) return StartTransfer(std::move(state));  // fetched, not stored
  disk_.Run([cache = cache_, &inbox = inbox_, state = std::move(state)]() mutable {
    const DownloadRequest& request = state->request;
    try {
      if (auto entry = cache->Read(request.url, request.version)) {
        if (!request.crc || entry->crc == *request.crc) {
          const auto size = entry->payload.size();
          state->expected.store(static_cast<std::int64_t>(size), std::memory_order_relaxed);
          state->received.store(size, std::memory_order_relaxed);
          inbox.Finish({std::move(state), {}, std::move(entry->payload)});
          return;
        }
        cache->Evict(request.url, request.version);  // stale or damaged: fetch it once more
      }
      inbox.Fetch(std::move(state));
    } catch (const std::exception& error) {
      inbox.Finish({std::move(state), error.what(), {}});
    }
  });
}

void CurlTransferLoop::StartTransfer(std::shared_ptr<DownloadState> state) {
  CURL* easy = nullptr;
  if (!idleEasyHandles_.empty()) {
    easy = idleEasyHandles_.back();
    idleEasyHandles_.pop_back();
  } else if ((easy = curl_easy_init()) == nullptr) {
    inbox_.Finish({std::move(state), "libcurl: cannot create a transfer", {}});
    return;
  }
  auto transfer = std::make_unique<CurlTransfer>(state, easy, cache_, inbox_.buffers);
  CurlTransfer* self = transfer.get();
  curl_easy_setopt(easy, CURLOPT_URL, state->request.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PRIVATE, self);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlTransfer::OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, self);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &CurlTransfer::OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, self);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, self->errorBuffer);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kReceiveBufferSize);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "clientcore");
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, settings_.maxRedirects);
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!settings_.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, settings_.caFile.c_str());

  // The stall clock starts now, when libcurl takes the transfer.
  self->lastActivity = Clock::now();
  running_.emplace(state.get(), std::move(transfer));
  if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
    Finish(*self, "libcurl: cannot start the transfer");
  }
}

void CurlTransferLoop::CollectFinished() {
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    CurlTransfer* transfer = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
    std::string error = transfer->Verify(message->data.result);
    if (error.empty() && transfer->state->request.cached) {
      Commit(*transfer);
    } else {
      Finish(*transfer, std::move(error));
    }
  }
}

// Hands a verified cached body to the disk workers, which make it an entry
// and then post the result; the transfer's connection is free at once. A body
// the cache cannot take is delivered all the same.
void CurlTransferLoop::Commit(CurlTransfer& transfer) {
  if (!transfer.writer && transfer.body.empty() && !transfer.ownCrc) transfer.OpenEntry();
  DownloadResult result{transfer.state, {}, std::move(transfer.body)};
  const auto size = result.bytes.size();
  result.state->expected.store(static_cast<std::int64_t>(size), std::memory_order_relaxed);
  result.state->received.store(size, std::memory_order_relaxed);
  if (!transfer.writer) {
    inbox_.Finish(std::move(result));
    return Remove(transfer);
  }
  DownloadCache::Writer writer = std::move(*transfer.writer);
  transfer.writer.reset();
  disk_.Run([&inbox = inbox_, writer = std::move(writer), result = std::move(result)]() mutable {
    try {
      writer.Commit();
    } catch (const std::exception& error) {
      Platform::Log::Warning(fmt::format("download of {} not stored in the cache: {}",
                                         result.state->request.url, error.what()));
    }
    inbox.Finish(std::move(result));
  });
  Remove(transfer);
}

void CurlTransferLoop::FailStalled(Clock::time_point now) {
  if (now < nextStallCheck_) return;
  nextStallCheck_ = now + std::min(kMaxStallCheckInterval, settings_.stallTimeout);
  std::vector<CurlTransfer*> stalled;
  for (const auto& [state, transfer] : running_) {
    if (now - transfer->lastActivity >= settings_.stallTimeout) stalled.push_back(transfer.get());
  }
  for (CurlTransfer* transfer : stalled) Finish(*transfer, StallError(settings_.stallTimeout));
}

void CurlTransferLoop::Finish(CurlTransfer& transfer, std::string error) {
  DownloadResult result{transfer.state, std::move(error), {}};
  if (result.error.empty()) {
    const auto size = transfer.body.size();
    result.state->expected.store(static_cast<std::int64_t>(size), std::memory_order_relaxed);
    result.state->received.store(size, std::memory_order_relaxed);
    result.bytes = std::move(transfer.body);
  } else {
    inbox_.buffers.Give(std::move(transfer.body));
  }
  // The temporary file of a failed cached download goes before the failure
  // is posted: once a handle reports its error, nothing of it is on disk.
  transfer.writer.reset();
  inbox_.Finish(std::move(result));
  Remove(transfer);
}

void CurlTransferLoop::Remove(CurlTransfer& transfer) {
  CURL* easy = transfer.easy;
  curl_multi_remove_handle(multi_, easy);
  running_.erase(transfer.state.get());  // destroys the transfer; an unstored entry is removed
  if (idleEasyHandles_.size() < kMaxIdleEasyHandles) {
    curl_easy_reset(easy);
    idleEasyHandles_.push_back(easy);
  } else {
    curl_easy_cleanup(easy);
  }
}

}  // namespace Engine::internal
