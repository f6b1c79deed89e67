#include "clientcore/platform/engine/internal/curl_transfer_loop.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <optional>
#include <span>
#include <stdexcept>

#include <fmt/format.h>

#include "clientcore/platform/crc32.h"
#include "clientcore/platform/engine/download_cache.h"
#include "clientcore/platform/engine/internal/cache_append_strand.h"
#include "clientcore/platform/log.h"

namespace Engine::internal {
namespace {

using Clock = std::chrono::steady_clock;

// Bigger than libcurl's 16 KiB default: fewer callbacks for large bodies.
constexpr long kReceiveBufferSize = 128 * 1024;
// An announced length is trusted for the first allocation only up to this.
constexpr curl_off_t kMaxReserve = 64 * 1024 * 1024;
// Smaller bodies are written to the cache entry as they come: a job on the
// disk workers costs about as much as writing them.
constexpr std::int64_t kMinWrittenOffThread = 64 * 1024;
constexpr std::size_t kMaxIdleEasyHandles = 32;
constexpr std::chrono::milliseconds kMaxStallCheckInterval{100};
constexpr std::chrono::microseconds kSpinBeforeSleep{50};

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

std::string LengthError(std::uint64_t actual, std::uint64_t expected) {
  return fmt::format("body of {} bytes where {} are expected", actual, expected);
}

std::string TooLongError(std::uint64_t limit, bool expectedSize) {
  return expectedSize ? fmt::format("body longer than the expected {} bytes: cut off", limit)
                      : fmt::format("body longer than the limit of {} bytes: cut off", limit);
}

std::string RedirectError(const std::string& location) {
  return fmt::format("redirect refused: only http and https may be followed ({})", location);
}

std::string ResumeError(std::string_view contentRange, std::uint64_t from) {
  return fmt::format("resume refused: the server sent \"{}\" for bytes from {}", contentRange,
                     from);
}

// Failures after which the bytes received so far are still good: the
// transfer broke off, nothing was wrong with what arrived.
bool BrokeOff(CURLcode code) {
  switch (code) {
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
      return true;
    default:
      return false;
  }
}

bool IsHttp(std::string_view url) {
  return url.starts_with("http://") || url.starts_with("https://");
}

// The first byte position of a "Content-Range: bytes <first>-<last>/<length>"
// value, or none.
std::optional<std::uint64_t> RangeStart(std::string_view value) {
  if (!value.starts_with("bytes ")) return std::nullopt;
  value.remove_prefix(6);
  std::uint64_t first = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), first);
  if (error != std::errc() || end == value.data() || end == value.data() + value.size() ||
      *end != '-') {
    return std::nullopt;
  }
  return first;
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

// Once a version of a url is in the cache, the others (and their kept
// partial bytes) only take room. A failure to remove them is no failure of
// the download.
void ClearOtherVersions(const DownloadCache& cache, const DownloadCache::Key& key) noexcept {
  try {
    cache.ClearOtherVersions(key);
  } catch (const std::exception& error) {
    Platform::Log::Warning(
        fmt::format("older cache entries of {} not removed: {}", key.url, error.what()));
  }
}

// Makes a verified body an entry; a failure to store it is no failure of the
// download.
void CommitEntry(const DownloadCache& cache, DownloadCache::Writer& writer,
                 const DownloadRequest& request) noexcept {
  try {
    writer.Commit();
    ClearOtherVersions(cache, request.CacheKey());
  } catch (const std::exception& error) {
    Platform::Log::Warning(
        fmt::format("download of {} not stored in the cache: {}", request.url, error.what()));
  }
}

}  // namespace

// One running transfer: its easy handle, the body received so far and, for a
// cached download, the cache entry being written.
class CurlTransfer {
 public:
  CurlTransfer(std::shared_ptr<DownloadState> s, CURL* e, const DownloadCache* c,
               DownloadBufferPool& b, DownloadCacheWorkers& d, std::uint64_t maxBodySize)
      : state(std::move(s)),
        easy(e),
        cache(c),
        buffers(b),
        disk(d),
        limit(state->request.size.value_or(maxBodySize)) {}
  ~CurlTransfer() {
    if (requestHeaders != nullptr) curl_slist_free_all(requestHeaders);
    // A transfer dropped before its end (disposed, shut down) keeps what it
    // received for a later resume when it can.
    TakeBackWriter();
    if (writer) writer->Keep();
  }
  CurlTransfer(const CurlTransfer&) = delete;
  CurlTransfer& operator=(const CurlTransfer&) = delete;

  // Continues from the kept bytes of an earlier attempt: asks for the rest,
  // unless the resource changed since (If-Range), in which case the server
  // sends it whole.
  void ResumeFrom(DownloadCache::Partial partial) {
    resumeFrom = partial.payload.size();
    body = std::move(partial.payload);
    writer.emplace(std::move(partial.writer));
    curl_easy_setopt(easy, CURLOPT_RANGE, fmt::format("{}-", resumeFrom).c_str());
    requestHeaders =
        curl_slist_append(requestHeaders, fmt::format("If-Range: {}", partial.validator).c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, requestHeaders);
    state->received.store(resumeFrom, std::memory_order_relaxed);
  }

  static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
    auto& transfer = *static_cast<CurlTransfer*>(self);
    const std::string_view line(data, size * count);
    transfer.lastActivity = Clock::now();
    try {
      transfer.ReadHeader(line);
    } catch (const std::exception& error) {
      transfer.failure = error.what();
      return 0;  // libcurl ends the transfer with a write error
    }
    return line.size();
  }

  // Keeps the headers that decide about the body; a new status line (after a
  // redirect or an interim response) starts over.
  void ReadHeader(std::string_view line) {
    auto value = [&](std::string_view name) { return Trim(line.substr(name.size())); };
    if (line.starts_with("HTTP/")) {
      etag.clear();
      lastModified.clear();
      contentRange.clear();
    } else if (StartsWithNoCase(line, "location:")) {
      location.assign(value("location:"));
    } else if (StartsWithNoCase(line, "etag:")) {
      etag.assign(value("etag:"));
    } else if (StartsWithNoCase(line, "last-modified:")) {
      lastModified.assign(value("last-modified:"));
    } else if (StartsWithNoCase(line, "content-range:")) {
      contentRange.assign(value("content-range:"));
    }
  }

  static size_t OnBody(char* data, size_t size, size_t count, void* self) {
    auto& transfer = *static_cast<CurlTransfer*>(self);
    const size_t length = size * count;
    try {
      transfer.lastActivity = Clock::now();
      if (!transfer.receivingBody && !transfer.BeginBody()) return 0;
      if (transfer.body.size() + length > transfer.limit) {
        transfer.failure = TooLongError(transfer.limit, transfer.state->request.size.has_value());
        return 0;
      }
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
      // The strand reads the body where it is: let it finish before it moves.
      if (transfer.strand && transfer.body.size() + length > transfer.body.capacity()) {
        transfer.strand->Drain();
      }
      transfer.body.insert(transfer.body.end(), bytes, bytes + length);
      transfer.Store(std::span(bytes, length));
      transfer.state->received.store(transfer.body.size(), std::memory_order_relaxed);
      return length;
    } catch (const std::exception& error) {
      transfer.failure = error.what();
      return 0;  // libcurl ends the transfer with a write error
    }
  }

  // Checks the response before its first body byte is kept (or at its end,
  // when it has no body).
  bool BeginBody() {
    receivingBody = true;
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 300) {
      failure = HttpStatusError(status);
      return false;
    }
    if (resumeFrom > 0 && !AcceptResume(status)) return false;
    curl_off_t announced = -1;
    curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    if (announced >= 0) total = static_cast<std::int64_t>(body.size()) + announced;
    if (const auto& size = state->request.size;
        size && total >= 0 && static_cast<std::uint64_t>(total) != *size) {
      failure = LengthError(static_cast<std::uint64_t>(total), *size);
      return false;
    }
    if (total >= 0 && static_cast<std::uint64_t>(total) > limit) {
      failure = TooLongError(limit, false);
      return false;
    }
    const auto& size = state->request.size;
    const std::int64_t whole = total >= 0 ? total : size ? static_cast<std::int64_t>(*size) : -1;
    if (whole > 0) {
      const auto room = static_cast<std::size_t>(std::min<std::int64_t>(whole, kMaxReserve));
      if (body.empty()) body = buffers.Take(room);
      body.reserve(room);
      state->expected.store(whole, std::memory_order_relaxed);
    }
    if (state->request.cached && !writer) OpenEntry();
    if (freshWriter) RecordValidator();
    // With room for the whole body, the body stays where it is while it
    // arrives: the disk workers can write it to the entry from there.
    if (writer && whole >= kMinWrittenOffThread &&
        body.capacity() >= static_cast<std::uint64_t>(whole)) {
      strand = CacheAppendStrand::Make(disk, std::move(*writer), state->request.url);
      writer.reset();
    }
    return true;
  }

  // Waits for the strand's writes and takes its writer back (none when
  // writing failed: the CRC-32 is then the transfer's own).
  void TakeBackWriter() {
    if (!strand) return;
    strand->Drain();
    if (strand->Writer()) {
      writer = std::move(strand->Writer());
    } else {
      ownCrc = strand->Crc();
    }
    strand.reset();
  }

  // The file made before the response came learns the response's validator.
  void RecordValidator() {
    freshWriter = false;
    if (!writer || !IsHttp(state->request.url)) return;
    try {
      writer->Restart(Validator());
    } catch (const std::exception& error) {
      WarnNotStored(error.what());
      writer->Abort();
      writer.reset();
      ownCrc = Platform::Crc32(body);
    }
  }

  // A resumed transfer goes on after a 206 that starts where the kept bytes
  // end; a 200 (the resource changed, or the server ignores ranges) starts
  // over from byte 0.
  bool AcceptResume(long status) {
    if (status == 206) {
      if (RangeStart(contentRange) == resumeFrom) return true;
      failure = ResumeError(contentRange, resumeFrom);
      discard = true;
      return false;
    }
    body.clear();
    resumeFrom = 0;
    state->received.store(0, std::memory_order_relaxed);
    try {
      writer->Restart(Validator());
    } catch (const std::exception& error) {
      WarnNotStored(error.what());
      writer.reset();
      ownCrc = 0;
    }
    return true;
  }

  // What identifies this version of the resource for a later If-Range: a
  // strong ETag, else the Last-Modified date.
  std::string Validator() const {
    if (!etag.empty() && !etag.starts_with("W/")) return etag;
    return lastModified;
  }

  // Starts the cache entry; without one (no cache, or the disk refuses) the
  // body is only kept in memory and its CRC-32 computed here.
  void OpenEntry() {
    if (cache != nullptr && !state->storeRefused) {
      try {
        writer.emplace(cache->BeginWrite(state->request.CacheKey(),
                                         IsHttp(state->request.url) ? Validator() : ""));
        return;
      } catch (const std::exception& error) {
        WarnNotStored(error.what());
      }
    }
    ownCrc = Platform::Crc32(body);
  }

  // Streams received bytes to the cache entry, or into the own CRC-32.
  void Store(std::span<const std::uint8_t> bytes) {
    if (!state->request.cached) return;
    if (strand) return strand->Extend(body.data(), body.size());
    if (writer) {
      try {
        return writer->Append(bytes);
      } catch (const std::exception& error) {
        WarnNotStored(error.what());
        writer->Abort();
        writer.reset();
        ownCrc = Platform::Crc32(body);
        return;
      }
    }
    if (ownCrc) ownCrc = Platform::Crc32(bytes, *ownCrc);
  }

  // CRC-32 of the whole body. REQUIRES: a cached download whose body began,
  // without a strand.
  std::uint32_t BodyCrc() const { return writer ? writer->Crc() : ownCrc.value_or(0); }

  void WarnNotStored(std::string_view reason) const {
    Platform::Log::Warning(
        fmt::format("download of {} not stored in the cache: {}", state->request.url, reason));
  }

  // The reason the finished transfer failed, or "" when its bytes are good.
  // Sets `discard` when the bytes received are no good for a resume.
  std::string Verify(CURLcode code) {
    discard = !BrokeOff(code);
    if (!failure.empty()) return failure;
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    switch (code) {
      case CURLE_OK:
        break;
      case CURLE_HTTP_RETURNED_ERROR:
        return HttpStatusError(status);
      case CURLE_PARTIAL_FILE: {
        if (receivingBody) return ShortBodyError(body.size(), total);
        curl_off_t announced = -1;  // no body byte came: nothing was worked out yet
        curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        return ShortBodyError(body.size(),
                              announced < 0 ? -1 : announced + static_cast<curl_off_t>(resumeFrom));
      }
      case CURLE_UNSUPPORTED_PROTOCOL:
        if (!location.empty()) return RedirectError(location);
        [[fallthrough]];
      default:
        return errorBuffer[0] != '\0' ? std::string(errorBuffer) : curl_easy_strerror(code);
    }
    if (!receivingBody && !BeginBody()) return failure;
    if (status >= 300) return HttpStatusError(status);
    if (total >= 0 && body.size() != static_cast<std::uint64_t>(total)) {
      discard = false;
      return ShortBodyError(body.size(), total);
    }
    if (const auto& size = state->request.size; size && body.size() != *size) {
      return LengthError(body.size(), *size);
    }
    // A strand's bytes may still be on their way to the file: the strand
    // checks the CRC-32 after the last of them (see Commit).
    if (const auto& expected = state->request.crc; expected && state->request.checkCrc && !strand) {
      const std::uint32_t actual = BodyCrc();
      if (actual != *expected) return CrcError(*expected, actual);
    }
    return {};
  }

  std::shared_ptr<DownloadState> state;
  CURL* easy;
  const DownloadCache* cache;
  DownloadBufferPool& buffers;
  DownloadCacheWorkers& disk;
  const std::uint64_t limit;  // the body is cut off past this many bytes
  std::vector<std::uint8_t> body;
  std::optional<DownloadCache::Writer> writer;  // while there is no strand
  // Writes the body to the cache entry off this thread; it holds the writer
  // meanwhile.
  std::shared_ptr<CacheAppendStrand> strand;
  std::optional<std::uint32_t> ownCrc;  // kept while there is no writer
  std::string failure;                  // why a callback ended the transfer
  bool discard = false;                 // the bytes so far are no good for a resume
  std::string location;                 // the last redirect target announced
  std::string etag;
  std::string lastModified;
  std::string contentRange;
  std::uint64_t resumeFrom = 0;  // the kept bytes this transfer continues after
  bool freshWriter = false;      // `writer` was made before the response's validator was known
  std::int64_t total = -1;       // the whole body's announced length
  curl_slist* requestHeaders = nullptr;
  Clock::time_point lastActivity;
  bool receivingBody = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

CurlTransferLoop::CurlTransferLoop(const CurlDownloadBackend::Settings& settings,
                                   const DownloadCache* cache, DownloadInbox& inbox,
                                   DownloadCacheWorkers& disk)
    : settings_(settings), cache_(cache), inbox_(inbox), disk_(disk), multi_(curl_multi_init()) {
  if (multi_ == nullptr) throw std::runtime_error("libcurl: cannot create a multi handle");
  curl_multi_setopt(multi_, CURLMOPT_PIPELINING, static_cast<long>(CURLPIPE_MULTIPLEX));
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

// Serves a cached download from its entry, or sends it to the network with
// the kept bytes of an earlier attempt when there are any.
void CurlTransferLoop::LookUp(std::shared_ptr<DownloadState> state) {
  if (cache_ == nullptr) return StartTransfer(std::move(state));  // fetched, not stored
  disk_.Run([cache = cache_, &inbox = inbox_, state = std::move(state)]() mutable {
    const DownloadRequest& request = state->request;
    const DownloadCache::Key key = request.CacheKey();
    try {
      const bool mayHold = cache->MayHold(key);
      if (auto entry = mayHold ? cache->Read(key) : std::nullopt) {
        if (!request.checkCrc || entry->crc == *request.crc) {
          const auto size = entry->payload.size();
          state->expected.store(static_cast<std::int64_t>(size), std::memory_order_relaxed);
          state->received.store(size, std::memory_order_relaxed);
          ClearOtherVersions(*cache, key);
          inbox.Finish({std::move(state), {}, std::move(entry->payload)});
          return;
        }
        cache->Evict(key);  // stale or damaged: fetch it once more
      }
      if (mayHold && IsHttp(request.url)) state->resume = cache->Resume(key);
      // The new file is made here, off the transfer thread: creating a file
      // costs far more than receiving a small body.
      if (!state->resume) {
        try {
          state->resume = DownloadCache::Partial{cache->BeginWrite(key), {}, {}};
        } catch (const std::exception& error) {
          state->storeRefused = true;
          Platform::Log::Warning(
              fmt::format("download of {} not stored in the cache: {}", request.url, error.what()));
        }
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
  auto transfer = std::make_unique<CurlTransfer>(state, easy, cache_, inbox_.buffers, disk_,
                                                 settings_.maxBodySize);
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
  // HTTP/2 where the server offers it in the TLS handshake (ALPN); then the
  // transfers to one host share one connection, and a new transfer waits for
  // that connection's handshake rather than opening another. Only over TLS:
  // on plain HTTP the answer would come with the first response, and a
  // server that stalls before it would hold every later transfer back.
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
  if (state->request.url.starts_with("https://")) curl_easy_setopt(easy, CURLOPT_PIPEWAIT, 1L);
  if (!settings_.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, settings_.caFile.c_str());
  if (const auto& size = state->request.size) {
    state->expected.store(static_cast<std::int64_t>(*size), std::memory_order_relaxed);
  }
  if (state->resume) {
    DownloadCache::Partial partial = std::move(*state->resume);
    state->resume.reset();
    if (partial.payload.empty()) {
      self->writer.emplace(std::move(partial.writer));
      self->freshWriter = true;
    } else {
      self->ResumeFrom(std::move(partial));
    }
  }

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

// Hands a verified cached body to the disk workers, which make it an entry,
// remove the url's other versions, and then post the result; the transfer's
// connection is free at once. A body the cache cannot take is delivered all
// the same.
void CurlTransferLoop::Commit(CurlTransfer& transfer) {
  DownloadResult result{transfer.state, {}, std::move(transfer.body)};
  const auto size = result.bytes.size();
  result.state->expected.store(static_cast<std::int64_t>(size), std::memory_order_relaxed);
  result.state->received.store(size, std::memory_order_relaxed);
  if (transfer.strand) {
    // The body's storage goes with `result` into the strand's last job, so
    // it outlives the writes still reading it.
    std::shared_ptr<CacheAppendStrand> strand = std::move(transfer.strand);
    strand->Then([&inbox = inbox_, cache = cache_,
                  result = std::move(result)](CacheAppendStrand& done) mutable {
      const DownloadRequest& request = result.state->request;
      if (request.checkCrc && request.crc && done.Crc() != *request.crc) {
        if (done.Writer()) done.Writer()->Abort();
        inbox.buffers.Give(std::move(result.bytes));
        inbox.Finish({std::move(result.state), CrcError(*request.crc, done.Crc()), {}});
        return;
      }
      if (done.Writer()) CommitEntry(*cache, *done.Writer(), request);
      inbox.Finish(std::move(result));
    });
    return Remove(transfer);
  }
  if (!transfer.writer) {
    inbox_.Finish(std::move(result));
    return Remove(transfer);
  }
  DownloadCache::Writer writer = std::move(*transfer.writer);
  transfer.writer.reset();
  disk_.Run([&inbox = inbox_, cache = cache_, writer = std::move(writer),
             result = std::move(result)]() mutable {
    CommitEntry(*cache, writer, result.state->request);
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
  for (CurlTransfer* transfer : stalled) {
    transfer->discard = false;  // what arrived is good; the rest may follow on a resume
    Finish(*transfer, StallError(settings_.stallTimeout));
  }
}

void CurlTransferLoop::Finish(CurlTransfer& transfer, std::string error) {
  // The strand may still read the body: it finishes first.
  transfer.TakeBackWriter();
  DownloadResult result{transfer.state, std::move(error), {}};
  if (result.error.empty()) {
    const auto size = transfer.body.size();
    result.state->expected.store(static_cast<std::int64_t>(size), std::memory_order_relaxed);
    result.state->received.store(size, std::memory_order_relaxed);
    result.bytes = std::move(transfer.body);
  } else {
    inbox_.buffers.Give(std::move(transfer.body));
  }
  // The cache file of a failed download is settled before the failure is
  // posted: bytes that broke off stay for a resume, bad ones are gone.
  if (transfer.writer) {
    if (transfer.discard) {
      transfer.writer->Abort();
    } else {
      transfer.writer->Keep();
    }
    transfer.writer.reset();
  }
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
