/*
 * Runs web requests against a small HTTP server on this machine and against files in a temporary
 * folder, and checks how they end. A request does nothing until Send; the tests then poll isDone,
 * and read the result, code, error and body once it is true. Servers that never answer are used to
 * check timeouts, aborts and destruction while a transfer is under way. The lifetime tests make
 * their own engine in an inner block, so that it can go before the request does or take a waiting
 * routine with it.
 */
#include "engine/WebRequest.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "common/EngineFixture.hpp"
#include "common/LocalHttpServer.hpp"
#include "engine/AssetBundle.hpp"
#include "engine/Component.hpp"
#include "engine/Engine.hpp"
#include "engine/Reflection.hpp"
#include "engine/Routine.hpp"
#include "engine/World.hpp"

namespace {

using engine::WebRequest;
using engine::WebRequestOptions;
using engine::WebRequestResult;
using testing_support::LocalHttpServer;
using testing_support::TempDir;
using Clock = std::chrono::steady_clock;

// A settings class for the bundle downloads below.
class NetBundleProbe : public engine::Asset {
 public:
  // Filled from the bundle's JSON through the registration below; the key there has to match the
  // name given to Field.
  std::string label;
};
// Makes the class known by name, which is how the bundle text refers to it in its "class" entry.
ENGINE_REGISTER_ASSET(NetBundleProbe) { type.Field("label", &NetBundleProbe::label); }

// Polls as a frame loop would, for at most `seconds`.
bool WaitDone(WebRequest& request, double seconds = 10.0) {
  // The deadline is looked at only while the request is unfinished, so one that ends during the
  // last sleep still counts as done.
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  while (!request.isDone()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Clock is a steady clock, so a change of the system time can't spoil the measured spans.
double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Binary mode keeps the bytes as given on platforms that translate line ends. The stream is a
// temporary and closes at the end of the statement, so the whole file is there before a request
// reads it.
void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The server and folder are destroyed before the engine in the base class, but after the requests
// a test holds as locals.
class WebRequestTest : public testing_support::EngineTest {
 protected:
  LocalHttpServer server;
  TempDir dir;
};

// Each row gives an address and the outcome expected of it. The code is 0 where no HTTP answer was
// received, which includes successful file reads. A 4xx answer is a ProtocolError but still hands
// over its code and body, and a redirect reports the code and body of the page it ends at.
TEST_F(WebRequestTest, OutcomesByWhatTheOtherEndDoes) {
  server.Serve("/ok", 200, "hello");
  server.Serve("/teapot", 418, "short and stout");
  server.Serve("/missing-page", 404, "no such page");
  server.Close("/hang-up");
  server.Redirect("/moved", server.Url("/ok"));
  // The length of 9 is passed because the content starts with a zero byte, where a plain C string
  // would end.
  WriteFile(dir.path / "local.bin", std::string("\0\x01\xff local", 9));
  struct Case {
    std::string url;
    WebRequestResult result;
    long code;
    std::string body;
  } cases[] = {
      {server.Url("/ok"), WebRequestResult::Success, 200, "hello"},
      {server.Url("/moved"), WebRequestResult::Success, 200, "hello"},
      {"HTTP://127.0.0.1:" + std::to_string(server.port()) + "/ok", WebRequestResult::Success, 200, "hello"},
      {server.Url("/missing-page"), WebRequestResult::ProtocolError, 404, "no such page"},
      {server.Url("/teapot"), WebRequestResult::ProtocolError, 418, "short and stout"},
      {server.Url("/hang-up"), WebRequestResult::ConnectionError, 0, ""},
      {LocalHttpServer::RefusingUrl(), WebRequestResult::ConnectionError, 0, ""},
      {engine::FileUrl(dir.path / "local.bin"), WebRequestResult::Success, 0,
       std::string("\0\x01\xff local", 9)},
      {engine::FileUrl(dir.path / "absent.bin"), WebRequestResult::ConnectionError, 0, ""},
  };
  for (const Case& c : cases) {
    WebRequest request(c.url);
    EXPECT_FALSE(request.isDone()) << c.url;  // nothing happens before Send
    request.Send();
    ASSERT_TRUE(WaitDone(request)) << c.url;
    EXPECT_EQ(request.result(), c.result) << c.url << ": " << request.error();
    EXPECT_EQ(request.responseCode(), c.code) << c.url;
    EXPECT_EQ(request.text(), c.body) << c.url;
    // An error text is present exactly when the result is not Success.
    EXPECT_EQ(request.error().empty(), c.result == WebRequestResult::Success) << c.url;
  }
}

// Malformed addresses and schemes the request does not accept have to fail inside Send itself, so
// there is no WaitDone here.
TEST_F(WebRequestTest, RefusedAddressesEndInSendAndNeverReachTheServer) {
  const std::string hostPort = "127.0.0.1:" + std::to_string(server.port());
  // Many of these carry the live server's port, so a request that did go out would show up in its
  // connection count.
  const std::string refused[] = {
      "",
      "no scheme at all",
      "//" + hostPort + "/ok",
      "ftp://" + hostPort + "/ok",
      "gopher://" + hostPort + "/ok",
      "dict://" + hostPort + "/ok",
      "telnet://" + hostPort + "/",
      "ldap://" + hostPort + "/",
      "javascript:alert(1)",
      "http://",
      "http://:80/",
      "http://" + hostPort + "/with space",
      "http://" + hostPort + "/line\r\nbreak",
      "file://example.com/etc/hostname",
  };
  for (const std::string& url : refused) {
    WebRequest request(url);
    request.Send();
    EXPECT_TRUE(request.isDone()) << url;  // at once, without a transfer
    EXPECT_EQ(request.result(), WebRequestResult::ConnectionError) << url;
    EXPECT_FALSE(request.error().empty()) << url;
  }
  // Gives a connection started by mistake time to arrive before the count is read.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(server.connections(), 0);
}

// The file exists and could be read through a direct file address, so the failure comes from the
// redirect and not from a missing file.
TEST_F(WebRequestTest, RedirectsMayNotLeadToLocalFiles) {
  WriteFile(dir.path / "secret.txt", "local secret");
  server.Redirect("/to-file", engine::FileUrl(dir.path / "secret.txt"));
  WebRequest request(server.Url("/to-file"));
  request.Send();
  ASSERT_TRUE(WaitDone(request));
  EXPECT_EQ(request.result(), WebRequestResult::ConnectionError);
  EXPECT_EQ(request.text().find("local secret"), std::string::npos);
}

// FileUrl has to escape these names so that they survive the trip back to a path. A bare # or ?
// would end the path early, and "percent%20sign" would turn into a name with a space if its
// percent sign were left as it is.
TEST_F(WebRequestTest, FileAddressesKeepAnyFileName) {
  const std::string names[] = {"with space.txt", "percent%20sign.txt", "hash#and?query.txt", "ünï.txt"};
  for (const std::string& name : names) {
    WriteFile(dir.path / name, "contents of " + name);
    WebRequest request(engine::FileUrl(dir.path / name));
    request.Send();
    ASSERT_TRUE(WaitDone(request)) << name;
    EXPECT_EQ(request.result(), WebRequestResult::Success) << name << ": " << request.error();
    EXPECT_EQ(request.text(), "contents of " + name);
  }
}

// The cap holds for HTTP and file addresses alike, and no part of an oversized body is kept.
TEST_F(WebRequestTest, BodiesOverTheCapAreRefused) {
  const std::string big(4096, 'x');
  server.Serve("/big", 200, big);
  WriteFile(dir.path / "big.bin", big);
  WebRequestOptions options;
  // The body is 4096 bytes, so a cap of 4095 is exceeded by a single byte.
  options.maxBytes = big.size() - 1;
  for (const std::string& url : {server.Url("/big"), engine::FileUrl(dir.path / "big.bin")}) {
    WebRequest request(url, options);
    request.Send();
    ASSERT_TRUE(WaitDone(request)) << url;
    EXPECT_EQ(request.result(), WebRequestResult::DataProcessingError) << url;
    EXPECT_TRUE(request.data().empty()) << url;
  }
  options.maxBytes = big.size();  // exactly at the cap is fine
  WebRequest request(server.Url("/big"), options);
  request.Send();
  ASSERT_TRUE(WaitDone(request));
  EXPECT_EQ(request.result(), WebRequestResult::Success);
  EXPECT_EQ(request.data().size(), big.size());
}

TEST_F(WebRequestTest, ASilentServerEndsInATimeout) {
  server.Silence("/silent");
  WebRequestOptions options;
  options.timeoutSeconds = 0.3;
  WebRequest request(server.Url("/silent"), options);
  const auto start = Clock::now();
  request.Send();
  // Ended by its own limit: well before the 60 s a request waits by default,
  // and not before its 0.3 s.
  ASSERT_TRUE(WaitDone(request, 30.0));
  EXPECT_EQ(request.result(), WebRequestResult::ConnectionError);
  EXPECT_GE(SecondsSince(start), 0.3);
  EXPECT_NE(request.error().find("timed out"), std::string::npos) << request.error();
}

// Both end the transfer without waiting for the silent server: at most a
// fraction of the 60 s the request would wait for it (a bound on a hang, not
// a timing).
TEST_F(WebRequestTest, AbortAndDestructionCancelAtOnce) {
  server.Silence("/silent");
  WebRequestOptions patient;
  patient.timeoutSeconds = 60.0;
  // Waits until the server has received the given number of requests, so that what follows
  // interrupts a transfer that is really under way. The count runs over the whole test, which is
  // why the second block asks for 2. More requests than expected also give false.
  auto withTheServer = [&](std::size_t requests) {
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (server.requests().size() < requests && Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return server.requests().size() == requests;
  };
  {
    WebRequest request(server.Url("/silent"), patient);
    request.Send();
    ASSERT_TRUE(withTheServer(1));
    // Taken only after the request has arrived, so the span covers Abort alone.
    const auto start = Clock::now();
    request.Abort();
    EXPECT_LT(SecondsSince(start), 20.0);
    // Abort leaves the request finished when it returns; no further polling is needed.
    EXPECT_TRUE(request.isDone());
    EXPECT_EQ(request.result(), WebRequestResult::ConnectionError);
  }
  // Declared outside the block because the span ends after the closing brace: it is set again as
  // the last step inside, so what it measures is the request's destructor.
  auto start = Clock::now();
  {
    WebRequest request(server.Url("/silent"), patient);
    request.Send();
    ASSERT_TRUE(withTheServer(2));
    start = Clock::now();
  }
  EXPECT_LT(SecondsSince(start), 20.0);
}

// Uses no fixture, since the engine has to be destroyed in the middle of the test. The optionals
// are declared outside the engine's block so that the requests outlive it.
TEST(WebRequestLifetime, ARequestOutlivingTheEngineEndsCleanly) {
  LocalHttpServer server;
  server.Silence("/silent");
  server.Serve("/bundle", 200, R"({"format": "vrakel-bundle", "version": 1})");
  std::optional<WebRequest> silent;
  std::optional<WebRequest> bundle;
  {
    engine::Engine engine;
    silent.emplace(server.Url("/silent"));
    silent->Send();
    bundle.emplace(WebRequest::GetAssetBundle(server.Url("/bundle")));
    bundle->Send();
    // The engine goes while both are under way.
  }
  // Losing the engine does not end a transfer by itself: this one is still waiting for the server.
  EXPECT_FALSE(silent->isDone());
  ASSERT_TRUE(WaitDone(*bundle));
  // Its assets are built in the engine running when it finishes: there is none.
  EXPECT_EQ(bundle->result(), WebRequestResult::DataProcessingError);
  // The download was served with 200, yet the caller gets a null bundle, so the result has to be
  // checked before the bundle is used.
  EXPECT_EQ(bundle->assetBundle(), nullptr);
  // Without waiting out the silent server's 60 s (a bound on a hang).
  const auto start = Clock::now();
  // Runs the destructor at a known point, so that the time it takes can be measured.
  silent.reset();
  EXPECT_LT(SecondsSince(start), 20.0);
}

// Holds a request in a routine, as the SDK's loaders do.
class RequestHolder : public engine::Component {
 public:
  std::string url;
  bool finished = false;
  // The routine belongs to this component's engine, and goes down with it if it is still waiting.
  void Start() override { StartRoutine(Hold()); }
  // The request is a local of the coroutine and lives in its frame. When a suspended routine is
  // destroyed, the request's destructor runs with it and has to cancel the transfer. Each
  // NextFrame hands control back to the engine between polls.
  engine::Routine Hold() {
    WebRequest request(url);
    request.Send();
    while (!request.isDone()) co_await engine::NextFrame{};
    // Reached only after the request has ended, so a false value after the frames shows that the
    // routine never got past its wait.
    finished = true;
  }
};

TEST(WebRequestLifetime, TheEngineTearsDownARoutineWaitingForARequest) {
  LocalHttpServer server;
  server.Silence("/silent");
  const auto start = Clock::now();
  {
    engine::Engine engine;
    auto& holder = engine.world().CreateObject("holder").AddComponent<RequestHolder>();
    // Set before the first frame is run, because Hold reads it when it builds the request.
    holder.url = server.Url("/silent");
    for (int i = 0; i < 5; ++i) engine.Frame(1.0 / 60.0);
    EXPECT_FALSE(holder.finished);
  }
  EXPECT_LT(SecondsSince(start), 20.0) << "the request's 60 s are not waited out";
}

// Covers the clip and bundle handlers with good and bad data. The lengths 36 and 12 are passed
// with the WAV pieces because both contain zero bytes, which would otherwise cut them short.
TEST_F(WebRequestTest, DownloadHandlersMakeTheirObjectsOrRefuseTheData) {
  // A 16-bit mono WAV of two frames.
  const std::string wav =
      std::string("RIFF\x28\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x44\xac\0\0\x88\x58\x01\0\x02\0\x10\0", 36) +
      std::string("data\x04\0\0\0\0\x40\0\xc0", 12);
  WriteFile(dir.path / "two.wav", wav);
  // One byte less than the header promises, so the last sample is incomplete.
  WriteFile(dir.path / "cut.wav", wav.substr(0, wav.size() - 1));
  WriteFile(
      dir.path / "bundle.json",
      R"({"format": "vrakel-bundle", "version": 1, "assets": {"probe": {"class": "NetBundleProbe", "label": "hi"}}})");
  WriteFile(dir.path / "bad-bundle.json", R"({"format": "vrakel-bundle", "version": 2})");

  WebRequest clip = WebRequest::GetAudioClip(engine::FileUrl(dir.path / "two.wav"), engine::AudioType::Wav);
  WebRequest cut = WebRequest::GetAudioClip(engine::FileUrl(dir.path / "cut.wav"), engine::AudioType::Wav);
  // The same good file as the first clip, so only the missing audio type can be the cause of the
  // refusal.
  WebRequest unknown =
      WebRequest::GetAudioClip(engine::FileUrl(dir.path / "two.wav"), engine::AudioType::Unknown);
  WebRequest bundle = WebRequest::GetAssetBundle(engine::FileUrl(dir.path / "bundle.json"));
  WebRequest badBundle = WebRequest::GetAssetBundle(engine::FileUrl(dir.path / "bad-bundle.json"));
  // Pointers, so that the requests checked below are the very ones sent here.
  for (WebRequest* r : {&clip, &cut, &unknown, &bundle, &badBundle}) {
    r->Send();
    ASSERT_TRUE(WaitDone(*r)) << r->url();
  }

  ASSERT_EQ(clip.result(), WebRequestResult::Success) << clip.error();
  ASSERT_NE(clip.audioClip(), nullptr);
  EXPECT_EQ(clip.audioClip()->name(), "two.wav");
  // Samples come out as floats with full scale at 1, so these two are half of full scale, up and
  // down.
  EXPECT_EQ(clip.audioClip()->samples(), (std::vector<float>{0.5f, -0.5f}));
  // A request fills only the object its own handler makes; the other getter gives null.
  EXPECT_EQ(clip.assetBundle(), nullptr);

  for (WebRequest* r : {&cut, &unknown, &badBundle}) {
    EXPECT_EQ(r->result(), WebRequestResult::DataProcessingError) << r->url();
    EXPECT_EQ(r->audioClip(), nullptr);
    EXPECT_EQ(r->assetBundle(), nullptr);
  }
  EXPECT_NE(cut.error().find("truncated"), std::string::npos) << cut.error();
  // The message has to name the offending field, so that a bundle's author can find it.
  EXPECT_NE(badBundle.error().find("\"version\""), std::string::npos) << badBundle.error();

  ASSERT_EQ(bundle.result(), WebRequestResult::Success) << bundle.error();
  ASSERT_NE(bundle.assetBundle(), nullptr);
  ASSERT_NE(bundle.assetBundle()->LoadAsset<NetBundleProbe>("probe"), nullptr);
  EXPECT_EQ(bundle.assetBundle()->LoadAsset<NetBundleProbe>("probe")->label, "hi");
}

// Both sides must be the same address, so a relative path is made absolute when the address is
// built.
TEST(FileUrl, RelativePathsAreTakenFromTheWorkingFolder) {
  EXPECT_EQ(engine::FileUrl("x.wav"), engine::FileUrl(std::filesystem::current_path() / "x.wav"));
}

}  // namespace
