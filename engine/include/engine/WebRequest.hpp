// WebRequest: one download from an http, https or file address, carried out
// by libcurl on a worker thread of its own, so that a frame never waits for
// the network or the disk. The thread that made the request (the main thread)
// polls it:
//
//   engine::Routine Fetch(std::string url) {
//     engine::WebRequest request = engine::WebRequest::GetAudioClip(url, engine::AudioType::OggVorbis);
//     request.Send();
//     while (!request.isDone()) co_await engine::NextFrame{};
//     if (request.result() == engine::WebRequestResult::Success) Play(request.audioClip());
//     else engine::Log::Warning(url + ": " + request.error());
//   }
//
// Addresses. Only http://, https:// and file:// (the scheme in any letter
// case). Any other scheme, a malformed address, or a file address naming a
// host other than "localhost" ends the request in Send, before any
// transfer, with ConnectionError and a text saying why. libcurl is also
// limited to these protocols, and redirects (at most 5) may go to http and
// https only. FileUrl makes a file address from a local path.
//
// Limits (WebRequestOptions): a connect timeout and a total timeout, so an
// unreachable or silent host ends in ConnectionError instead of hanging, and
// a cap on the body's size (DataProcessingError past it).
//
// Results, settled once isDone() has returned true:
//   Success              the body arrived (and the download handler, if
//                        any, made its object from it)
//   ConnectionError      no answer: refused address, no connection, DNS,
//                        TLS, timeout, a file that cannot be read, Abort()
//   ProtocolError        the server answered with an HTTP status of 400 or
//                        more (the body is kept: servers explain themselves)
//   DataProcessingError  the body arrived but cannot be used: over the size
//                        cap, or the download handler refused it
//
// Download handlers turn the body into an object: most of that work runs on
// the worker thread (Process), the rest, which needs the engine, in the
// isDone() call that first sees the transfer finished (Complete).
// GetAudioClip and GetAssetBundle come with theirs.
//
// Lifetime. Destroying a request, or Abort(), cancels a transfer under way at
// once and waits for its thread (a handler already decoding is let finish).
// The transfer itself needs no engine: a request that outlives the engine,
// or a routine holding one that the engine tears down at exit, ends cleanly.
// A request is moved, never copied; a moved-from one may only be destroyed
// or assigned to.
//
// Not done here: methods other than GET, request headers or bodies, cookies,
// progress reports, downloads straight to disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AudioClip.hpp"

namespace engine {

class AssetBundle;

enum class WebRequestResult { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };
// The enumerator's name: "InProgress", "Success", "ConnectionError", ...
const char* ToString(WebRequestResult result);

struct WebRequestOptions {
  // Seconds to make the connection (name lookup, TCP and TLS handshakes).
  double connectTimeoutSeconds = 10.0;
  // Seconds for the whole request, connection included.
  double timeoutSeconds = 60.0;
  // The largest body taken, in bytes.
  std::uint64_t maxBytes = 64ull << 20;
};

// Turns a downloaded body into the object a request was made for.
class DownloadHandler {
 public:
  virtual ~DownloadHandler() = default;
  // On the worker thread, after a transfer that succeeded. Throwing ends the
  // request in DataProcessingError with the exception's text.
  virtual void Process(std::vector<std::uint8_t>& body) = 0;
  // On the requesting thread, from isDone(), after Process; throwing as above.
  virtual void Complete() {}
};

class WebRequest {
 public:
  // A GET of `url`; `handler`, if any, receives the body.
  explicit WebRequest(std::string url, WebRequestOptions options = {},
                      std::unique_ptr<DownloadHandler> handler = nullptr);
  // Downloads an audio file and decodes it as `type` (Unknown is refused as a
  // DataProcessingError once the body is in). The clip is named after the
  // address's last path element.
  static WebRequest GetAudioClip(std::string url, AudioType type, WebRequestOptions options = {});
  // Downloads a bundle (see AssetBundle.hpp) and builds it in the current engine's asset store.
  static WebRequest GetAssetBundle(std::string url, WebRequestOptions options = {});

  // Cancels a transfer under way and waits for its thread.
  ~WebRequest();
  WebRequest(WebRequest&&) noexcept;
  WebRequest& operator=(WebRequest&&) noexcept;
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  // Starts the transfer; a second call does nothing.
  void Send();
  // Cancels the transfer: a request not yet done ends in ConnectionError.
  void Abort();
  // Whether the request has ended; false before Send.
  bool isDone();

  const std::string& url() const;
  WebRequestResult result() const;
  // The HTTP status; 0 for file addresses and before a response.
  long responseCode() const;
  // The body received (for Success and ProtocolError).
  const std::vector<std::uint8_t>& data() const;
  std::string text() const { return {data().begin(), data().end()}; }
  // Why the request failed; empty on Success.
  const std::string& error() const;

  DownloadHandler* downloadHandler() const;
  // What GetAudioClip and GetAssetBundle made; null otherwise and unless Success.
  std::shared_ptr<AudioClip> audioClip() const;
  std::shared_ptr<AssetBundle> assetBundle() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// "file:///..." for a local path (made absolute), every byte outside the
// unreserved set and "/" percent-encoded, so any file name reads back as itself.
std::string FileUrl(const std::filesystem::path& path);

}  // namespace engine
