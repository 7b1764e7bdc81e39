// Transfer: the libcurl side of a WebRequest. The constructor prepares an
// easy handle on a multi handle of its own and starts one worker thread,
// which runs the multi loop until the transfer ends, then lets the download
// handler process the body and publishes the outcome.
//
// The worker sleeps in curl_multi_poll; Cancel() wakes it with
// curl_multi_wakeup, so cancelling never waits for a timeout. The write
// callback also looks at the cancel flag, because a file:// read runs to the
// end inside one curl_multi_perform call.
#pragma once

#ifdef __EMSCRIPTEN__
// The browser has no libcurl and no threads: there the browser's fetch does it.
#include "net/TransferWeb.hpp"
#else

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <curl/curl.h>

#include "engine/WebRequest.hpp"
#include "net/TransferOutcome.hpp"

namespace engine::net {

class Transfer {
 public:
  // `handler` may be null; it must outlive the transfer.
  Transfer(const std::string& url, const WebRequestOptions& options, DownloadHandler* handler);
  // Cancels and joins.
  ~Transfer();
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  // Stops the transfer if it still runs and waits for the worker to end.
  void Cancel();
  // Whether the worker has published the outcome.
  bool finished() const { return finished_.load(std::memory_order_acquire); }
  // The outcome; read it only once finished() is true.
  TransferOutcome& outcome() { return outcome_; }

 private:
  static std::size_t Write(char* data, std::size_t size, std::size_t count, void* self);
  void Run();
  void Publish(WebRequestResult result, std::string error);

  DownloadHandler* handler_;
  std::uint64_t maxBytes_;
  bool tooLarge_ = false;
  char errorBuffer_[256] = {};
  CURL* easy_ = nullptr;
  std::mutex multiMutex_;  // guards multi_ between the worker's cleanup and Cancel's wakeup
  CURLM* multi_ = nullptr;
  std::atomic<bool> cancelled_{false};
  std::atomic<bool> finished_{false};
  TransferOutcome outcome_;
  std::thread worker_;
};

}  // namespace engine::net

#endif  // __EMSCRIPTEN__
