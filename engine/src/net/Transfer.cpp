/*
 * Runs one download on a libcurl multi handle of its own and turns every way it can end into a
 * TransferOutcome. The constructor sets up the handles and starts the worker; Run drives libcurl,
 * which passes the incoming bytes to Write, then frees the handles, sorts out the result and hands
 * a good body to the handler. Publish comes last, because its flag is what lets the requesting
 * thread read the outcome. If setup fails, the constructor publishes the error itself and no
 * worker exists. ParseUrl stands apart and uses only libcurl's URL parser.
 */
#include "net/Transfer.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <mutex>
#include <system_error>

#include "engine/Product.hpp"
#include "net/Url.hpp"

namespace engine::net {
namespace {

// curl_global_init once, from the first request; never undone, since a
// cleanup at exit could race a transfer still being torn down.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// 2.5 seconds gives 2500 and 0.0002 gives 0.2, raised to 1. The upper bound is the largest 32-bit
// value, since long has 32 bits on some platforms. Infinity and NaN give 1 ms, not an endless
// wait.
long Milliseconds(double seconds) {
  // curl reads 0 as "no limit": keep a limit of at least a millisecond.
  if (!std::isfinite(seconds)) return 1;
  return static_cast<long>(std::clamp(seconds * 1000.0, 1.0, 2147483647.0));
}

}  // namespace

UrlParts ParseUrl(const std::string& url) {
  UrlParts parts;
  CURLU* parsed = curl_url();
  if (parsed == nullptr) {
    parts.error = "libcurl could not read the address";
    return parts;
  }
  if (const CURLUcode code = curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0); code != CURLUE_OK) {
    parts.error = curl_url_strerror(code);
  } else {
    parts.valid = true;
    char* text = nullptr;
    if (curl_url_get(parsed, CURLUPART_HOST, &text, 0) == CURLUE_OK && text != nullptr) parts.host = text;
    curl_free(text);
    // The string just freed must not reach the second curl_free if the next call yields nothing.
    text = nullptr;
    // A path that cannot be decoded stays empty while `valid` remains true.
    if (curl_url_get(parsed, CURLUPART_PATH, &text, CURLU_URLDECODE) == CURLUE_OK && text != nullptr)
      parts.path = text;
    curl_free(text);
  }
  curl_url_cleanup(parsed);
  return parts;
}

Transfer::Transfer(const std::string& url, const WebRequestOptions& options, DownloadHandler* handler)
    : handler_(handler), maxBytes_(options.maxBytes) {
  InitCurlOnce();
  easy_ = curl_easy_init();
  multi_ = curl_multi_init();
  if (easy_ == nullptr || multi_ == nullptr) {
    Publish(WebRequestResult::ConnectionError, "libcurl could not make a transfer handle");
    return;
  }
  // curl_off_t is signed, so a larger limit would turn negative in the cast. This cap lets libcurl
  // refuse a size announced in advance; Write counts the bytes that really arrive.
  const curl_off_t cap = static_cast<curl_off_t>(std::min<std::uint64_t>(maxBytes_, INT64_MAX));
  // Each option that matters for safety is checked: a libcurl that refused
  // the protocol limits must not run the transfer without them.
  const bool ready =
      curl_easy_setopt(easy_, CURLOPT_URL, url.c_str()) == CURLE_OK &&
      curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https,file") == CURLE_OK &&
      curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK &&
      curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
      curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, 5L) == CURLE_OK &&
      curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(options.connectTimeoutSeconds)) ==
          CURLE_OK &&
      curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, Milliseconds(options.timeoutSeconds)) == CURLE_OK &&
      curl_easy_setopt(easy_, CURLOPT_MAXFILESIZE_LARGE, cap) == CURLE_OK &&
      // Signals are process-wide; with threads, timeouts must not use them.
      curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
      curl_easy_setopt(easy_, CURLOPT_ACCEPT_ENCODING, "") == CURLE_OK &&
      curl_easy_setopt(easy_, CURLOPT_USERAGENT, CurrentProduct().name.c_str()) == CURLE_OK &&
      curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorBuffer_) == CURLE_OK &&
      curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &Transfer::Write) == CURLE_OK &&
      curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this) == CURLE_OK &&
      curl_multi_add_handle(multi_, easy_) == CURLM_OK;
  if (!ready) {
    Publish(WebRequestResult::ConnectionError, "libcurl refused the transfer's settings");
    return;
  }
  // Started last, since Run uses the handles and members at once. If no thread can be made, the
  // handles stay set and the destructor frees them.
  try {
    worker_ = std::thread([this] { Run(); });
  } catch (const std::system_error& e) {
    Publish(WebRequestResult::ConnectionError, std::string("no thread for the transfer: ") + e.what());
  }
}

// Cancel has to come first: once the worker is joined, nothing else uses the handles, and those
// Run has freed are null.
Transfer::~Transfer() {
  Cancel();
  // Handles the worker never took over (setup failed) are ours to free.
  if (easy_ != nullptr) {
    if (multi_ != nullptr) curl_multi_remove_handle(multi_, easy_);
    curl_easy_cleanup(easy_);
  }
  if (multi_ != nullptr) curl_multi_cleanup(multi_);
}

// The flag is set before the wakeup, so the woken worker sees it. A wakeup sent just before the
// worker starts to poll still ends that poll. A cancel that arrives while the handler is
// processing waits for it, and the outcome may still be Success. The handler must not call this
// from Process, as the worker would then join itself.
void Transfer::Cancel() {
  cancelled_.store(true);
  {
    std::lock_guard lock(multiMutex_);
    if (multi_ != nullptr) curl_multi_wakeup(multi_);
  }
  if (worker_.joinable()) worker_.join();
}

std::size_t Transfer::Write(char* data, std::size_t size, std::size_t count, void* self) {
  auto& t = *static_cast<Transfer*>(self);
  const std::size_t bytes = size * count;
  if (t.cancelled_.load(std::memory_order_relaxed)) return 0;
  // The right side is the room left, and the min keeps the unsigned subtraction from wrapping.
  // With a limit of 100 and 90 bytes held, 10 more fit and 16 are refused whole.
  if (bytes > t.maxBytes_ - std::min<std::uint64_t>(t.maxBytes_, t.outcome_.body.size())) {
    t.tooLarge_ = true;
    return 0;  // ends the transfer with CURLE_WRITE_ERROR
  }
  t.outcome_.body.insert(t.outcome_.body.end(), data, data + bytes);
  return bytes;
}

void Transfer::Run() {
  CURLMcode multiCode = CURLM_OK;
  int running = 1;
  while (!cancelled_.load()) {
    multiCode = curl_multi_perform(multi_, &running);
    if (multiCode != CURLM_OK || running == 0) break;
    // Sleeps until there is socket activity, a wakeup or a second has passed; the loop then looks
    // at the cancel flag again.
    multiCode = curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    if (multiCode != CURLM_OK) break;
  }

  CURLcode code = CURLE_OK;
  bool ended = false;
  int queued = 0;
  // The message belongs to the multi handle, so its result is copied out before the handles are
  // freed. A cancelled transfer usually has no message, which leaves `ended` false.
  while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
    if (message->msg == CURLMSG_DONE) {
      code = message->data.result;
      ended = true;
    }
  }
  long status = 0;
  curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
  outcome_.responseCode = status;

  // Free the handles now rather than with the request; Cancel may be calling
  // curl_multi_wakeup, hence the lock around the multi handle.
  curl_multi_remove_handle(multi_, easy_);
  curl_easy_cleanup(easy_);
  easy_ = nullptr;
  {
    std::lock_guard lock(multiMutex_);
    curl_multi_cleanup(multi_);
    multi_ = nullptr;
  }

  // The order of these checks matters. Write also returns 0 on a cancel or an oversized body,
  // which libcurl reports as a plain write error, so both causes are tested before `code`.
  if (cancelled_.load()) return Publish(WebRequestResult::ConnectionError, "the request was aborted");
  if (multiCode != CURLM_OK)
    return Publish(WebRequestResult::ConnectionError, curl_multi_strerror(multiCode));
  if (!ended) return Publish(WebRequestResult::ConnectionError, "the transfer ended without a result");
  if (tooLarge_ || code == CURLE_FILESIZE_EXCEEDED) {
    outcome_.body.clear();
    return Publish(WebRequestResult::DataProcessingError,
                   "the response is larger than the limit of " + std::to_string(maxBytes_) + " bytes");
  }
  if (code != CURLE_OK) {
    const std::string detail = errorBuffer_[0] != '\0' ? errorBuffer_ : curl_easy_strerror(code);
    return Publish(WebRequestResult::ConnectionError, detail);
  }
  // The body of an error response is kept in the outcome, but the handler never sees it.
  if (status >= 400) return Publish(WebRequestResult::ProtocolError, "HTTP status " + std::to_string(status));
  if (std::optional<std::string> failed = ProcessBody(handler_, outcome_.body))
    return Publish(WebRequestResult::DataProcessingError, std::move(*failed));
  Publish(WebRequestResult::Success, {});
}

// The release store pairs with the acquire load in finished(): a thread that sees true also sees
// the result, error and body written before it. Nothing may change the outcome on the worker after
// this.
void Transfer::Publish(WebRequestResult result, std::string error) {
  outcome_.result = result;
  outcome_.error = std::move(error);
  finished_.store(true, std::memory_order_release);
}

}  // namespace engine::net
