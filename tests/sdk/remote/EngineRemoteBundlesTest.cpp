/*
 * Exercises bundle downloads kept by tag. The first request starts a download, a second one during
 * loading is refused without a callback, and after success the bundle comes from a buffer until it
 * is released. Tests generally hand an Outcome's callbacks to ResolveBundle, run frames with
 * RunUntil until an answer arrives, and then compare callback counts and log lines. A failure
 * calls the error callback and frees the tag for a new download. Content comes from a local HTTP
 * server or from temporary files.
 */
#include "zorva/remote/EngineRemoteBundles.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "common/LocalHttpServer.hpp"
#include "engine/Reflection.hpp"
#include "sdk/remote/RemoteFixture.hpp"

namespace {

using engine::AssetBundle;
using testing_support::LocalHttpServer;

// The smallest asset a bundle can carry here; its label tells which bundle it was loaded from.
class RemoteDoor : public engine::Asset {
 public:
  std::string label;
};
// The class name and the field name have to match the "class" and "label" entries that
// BundleWithDoor writes.
ENGINE_REGISTER_ASSET(RemoteDoor) { type.Field("label", &RemoteDoor::label); }

std::string BundleWithDoor(const std::string& label) {
  // The label is pasted in without escaping, so it must not contain quotes or backslashes.
  return R"({"format": "vrakel-bundle", "version": 1, "assets": {"door": {"class": "RemoteDoor", "label": ")" +
         label + R"("}}})";
}

// What the callbacks of one ResolveBundle call saw.
struct Outcome {
  // Counters instead of flags, so that a callback running twice is noticed.
  int successes = 0;
  int errors = 0;
  std::shared_ptr<AssetBundle> bundle;
  std::function<void(std::shared_ptr<AssetBundle>)> OnSuccess() {
    // Captures this, so the Outcome must stay in place and outlive the request, or be out of reach
    // because the module has been destroyed.
    return [this](std::shared_ptr<AssetBundle> b) {
      ++successes;
      bundle = std::move(b);
    };
  }
  std::function<void()> OnError() {
    return [this] { ++errors; };
  }
  bool answered() const { return successes + errors > 0; }
};

class EngineRemoteBundlesTest : public testing_support::RemoteTest {
 protected:
  void Resolve(const std::string& tag, const std::string& url, Outcome& outcome) {
    bundles->ResolveBundle(tag, url, outcome.OnSuccess(), outcome.OnError());
  }
  std::string FileWith(const std::string& name, const std::string& contents) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before its address is handed out.
    std::ofstream(files.path / name, std::ios::binary) << contents;
    return engine::FileUrl(files.path / name);
  }

  LocalHttpServer server;
  testing_support::TempDir files;
  // Declared last and so destroyed first, while the server and the files its downloads use still
  // exist. Held by pointer so that a test can destroy it early.
  std::unique_ptr<zorva::EngineRemoteBundles> bundles =
      std::make_unique<zorva::EngineRemoteBundles>(bus, dispatcher);
};

TEST_F(EngineRemoteBundlesTest, OneDownloadPerTagThenTheBufferedBundle) {
  server.Serve("/doors", 200, BundleWithDoor("oak"));
  server.Delay("/doors", 0.05);  // still loading at the second call, however fast the machine
  Outcome first, second, third;
  Resolve("doors", server.Url("/doors"), first);
  // No frame has run: the download cannot have been seen done yet.
  Resolve("doors", server.Url("/doors"), second);
  // Releasing during the download is refused as well and logs the same error as the second
  // request, hence two equal lines below.
  bundles->ReleaseBundle("doors", false);
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                              "EngineRemoteBundles: Bundle doors is in progress of loading.",
                              "EngineRemoteBundles: Bundle doors is in progress of loading.",
                          }));

  ASSERT_TRUE(RunUntil([&] { return first.answered(); }));
  EXPECT_EQ(first.successes, 1);
  ASSERT_NE(first.bundle, nullptr);
  EXPECT_EQ(first.bundle->LoadAsset<RemoteDoor>("door")->label, "oak");
  EXPECT_FALSE(second.answered());  // refused calls get no callback

  // A later request is answered at once from the buffer, whatever its address.
  Resolve("doors", "ftp://elsewhere/never-fetched", third);
  // No frame runs between the request and this check: the buffer answers inside the call.
  EXPECT_EQ(third.successes, 1);
  EXPECT_EQ(third.bundle, first.bundle);
  EXPECT_EQ(server.requests(), std::vector<std::string>{"/doors"});
  // The "Unload" line appears although that release was refused, because it is logged before the
  // outcome is known. The refused second request leaves no line here, only its error.
  EXPECT_EQ(log.Messages(), (std::vector<std::string>{
                                "EngineRemoteBundles: Start resolving bundle doors.",
                                "EngineRemoteBundles: Loading bundle doors.",
                                "EngineRemoteBundles: Unload bundle doors.",
                                "EngineRemoteBundles: Bundle doors loaded successfully.",
                                "EngineRemoteBundles: Return existing bundle doors from buffer.",
                            }));
  Frames(3);
  EXPECT_EQ(first.successes + second.successes + third.successes, 2);  // nothing runs twice
  EXPECT_EQ(first.errors + second.errors + third.errors, 0);
}

TEST_F(EngineRemoteBundlesTest, ReleaseUnloadsAndForgetsTheBundle) {
  const std::string url = FileWith("doors.json", BundleWithDoor("ash"));
  Outcome loaded;
  Resolve("doors", url, loaded);
  ASSERT_TRUE(RunUntil([&] { return loaded.answered(); }));
  ASSERT_NE(loaded.bundle, nullptr);

  bundles->ReleaseBundle("doors", true);
  EXPECT_TRUE(loaded.bundle->unloaded());
  // The tag was forgotten by the first release, so a second one finds nothing and logs an error.
  bundles->ReleaseBundle("doors", true);
  bundles->ReleaseBundle("never-resolved", false);
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                              "EngineRemoteBundles: There is no bundle doors in buffer.",
                              "EngineRemoteBundles: There is no bundle never-resolved in buffer.",
                          }));

  // Released, the tag downloads afresh.
  Outcome again;
  Resolve("doors", url, again);
  ASSERT_TRUE(RunUntil([&] { return again.answered(); }));
  ASSERT_NE(again.bundle, nullptr);
  // The first Outcome still holds the old bundle, so its address cannot have been reused and
  // different pointers do mean a new object.
  EXPECT_NE(again.bundle, loaded.bundle);
  EXPECT_FALSE(again.bundle->unloaded());
}

TEST_F(EngineRemoteBundlesTest, EachFailureKindLogsItsLineCallsOnErrorAndIsDropped) {
  server.Serve("/gone", 404, "not here");
  server.Serve("/not-a-bundle", 200, "<html>hello</html>");
  server.Close("/hang-up");
  // An HTTP error status counts as a protocol error. A dropped or refused connection, an unusable
  // address and a missing file count as connection errors. Content that arrives but is no usable
  // bundle, such as one of version 7, is a data processing error.
  struct Case {
    std::string url;
    const char* line;
  } cases[] = {
      {server.Url("/gone"), " returned protocol error."},
      {server.Url("/hang-up"), " returned connection error."},
      {LocalHttpServer::RefusingUrl(), " returned connection error."},
      {"not an address", " returned connection error."},
      {"ftp://127.0.0.1/bundle", " returned connection error."},
      {engine::FileUrl(files.path / "absent.json"), " returned connection error."},
      {server.Url("/not-a-bundle"), " returned data processing error."},
      {FileWith("old.json", R"({"format": "vrakel-bundle", "version": 7})"),
       " returned data processing error."},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each case gets its own tag, so no case depends on how the one before it left the module.
    const std::string tag = "tag" + std::to_string(n++);
    log.lines.clear();
    Outcome failed;
    Resolve(tag, c.url, failed);
    ASSERT_TRUE(RunUntil([&] { return failed.answered(); })) << c.url;
    EXPECT_EQ(failed.errors, 1) << c.url;
    EXPECT_EQ(failed.successes, 0) << c.url;
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"EngineRemoteBundles: Bundle " + tag + c.line}) << c.url;

    // Dropped: the next request for the tag is a new download, not refused.
    Outcome retried;
    Resolve(tag, c.url, retried);
    // Checked before any frame runs. Had the tag still been registered, the request would have
    // been refused and this line would be missing.
    EXPECT_EQ(log.Messages().back(), "EngineRemoteBundles: Loading bundle " + tag + ".") << c.url;
    ASSERT_TRUE(RunUntil([&] { return retried.answered(); })) << c.url;
    EXPECT_EQ(retried.errors, 1) << c.url;
  }
}

TEST_F(EngineRemoteBundlesTest, AFailedTagLoadsOnceTheServerHasIt) {
  Outcome failed, loaded;
  Resolve("late", server.Url("/late"), failed);  // 404 for now
  ASSERT_TRUE(RunUntil([&] { return failed.answered(); }));
  EXPECT_EQ(failed.errors, 1);
  server.Serve("/late", 200, BundleWithDoor("late"));
  Resolve("late", server.Url("/late"), loaded);
  ASSERT_TRUE(RunUntil([&] { return loaded.answered(); }));
  ASSERT_NE(loaded.bundle, nullptr);
  EXPECT_EQ(loaded.bundle->LoadAsset<RemoteDoor>("door")->label, "late");
}

TEST_F(EngineRemoteBundlesTest, CallbacksMayResolveTheirTagAgain) {
  // A retry from inside onError, then a use of the buffer from inside onSuccess.
  server.Serve("/doors", 200, BundleWithDoor("retried"));
  Outcome fromBuffer;
  int failures = 0, successes = 0;
  // A std::function and not a plain lambda, because the body passes retry on as its own error
  // callback. The tag must be free before onError runs and the bundle buffered before onSuccess
  // runs, or the nested requests would be refused as still loading.
  std::function<void()> retry = [&] {
    ++failures;
    bundles->ResolveBundle(
        "doors", server.Url("/doors"),
        [&](std::shared_ptr<AssetBundle>) {
          ++successes;
          Resolve("doors", "unused", fromBuffer);
        },
        retry);
  };
  bundles->ResolveBundle("doors", "not an address", nullptr, retry);  // fails inside the call
  ASSERT_TRUE(RunUntil([&] { return successes > 0; }));
  // One failure only: the retry with the good address succeeded, so retry was not called again.
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(fromBuffer.successes, 1);
  EXPECT_EQ(fromBuffer.bundle->LoadAsset<RemoteDoor>("door")->label, "retried");
}

TEST_F(EngineRemoteBundlesTest, DestroyingTheModuleCancelsItsDownloads) {
  server.Silence("/slow");
  server.Close("/soon");
  server.Delay("/soon", 0.1);
  Outcome slow, soon;
  // The server never answers this one, so the download is still pending when the module goes away.
  Resolve("slow", server.Url("/slow"), slow);
  // A retry from inside the call: its routine is started by a callback.
  bundles->ResolveBundle("soon", "not an address", nullptr, [&] {
    bundles->ResolveBundle("soon", server.Url("/soon"), soon.OnSuccess(), soon.OnError());
  });
  // Without waiting for the silent server (60 s, a request's own limit): a
  // bound on a hang, not a timing.
  const auto start = std::chrono::steady_clock::now();
  bundles.reset();
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 20.0);
  // Drops the lines of the setup, so the final check speaks only of what happens after the
  // destruction.
  log.lines.clear();
  // Long enough for "/soon" to have failed, had its download gone on.
  RunUntil([] { return false; }, 0.4);
  // Cancelling is silent: neither callback runs, not even the one for errors.
  EXPECT_FALSE(slow.answered());
  EXPECT_FALSE(soon.answered());
  EXPECT_TRUE(log.lines.empty());
}

}  // namespace
