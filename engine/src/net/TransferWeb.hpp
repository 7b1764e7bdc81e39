// Transfer in the browser build: the browser's fetch (emscripten_fetch) in
// place of libcurl, on the main thread, so its callbacks finish the transfer
// between frames and the download handler runs there too. file:// addresses
// read the program's own virtual file system (the preloaded data).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/WebRequest.hpp"
#include "net/TransferOutcome.hpp"

struct emscripten_fetch_t;

namespace engine::net {

class Transfer {
 public:
  // `handler` may be null; it must outlive the transfer.
  Transfer(const std::string& url, const WebRequestOptions& options, DownloadHandler* handler);
  ~Transfer();
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  // Stops the fetch if it still runs; its callbacks then never come.
  void Cancel();
  bool finished() const { return finished_; }
  TransferOutcome& outcome() { return outcome_; }

 private:
  static void OnSuccess(emscripten_fetch_t* fetch);
  static void OnError(emscripten_fetch_t* fetch);
  static void OnProgress(emscripten_fetch_t* fetch);
  void Ended(emscripten_fetch_t* fetch, bool success);
  void ReadFile(const std::string& url);
  void Process();
  void Publish(WebRequestResult result, std::string error);

  DownloadHandler* handler_;
  std::uint64_t maxBytes_;
  emscripten_fetch_t* fetch_ = nullptr;
  bool finished_ = false;
  TransferOutcome outcome_;
};

}  // namespace engine::net
