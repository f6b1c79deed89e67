// Request texts as game code writes them, URLs under odd roots, and what the
// manager hands the download backend.
#include <gtest/gtest.h>

#include "clientcore/bundles/download_manager.h"
#include "clientcore/bundles/download_manager_fixture.h"
#include "clientcore/bundles/internal/request_text.h"

namespace Client {
namespace {

using testing_support::BundleRow;
using testing_support::DownloadManagerTest;
using Strings = std::vector<std::string>;

// Follows request texts from the form game code writes to the URL the manager queues and the
// options the backend receives. The first test checks the encoding function alone, without an
// engine; the others configure a manager through the fixture and look at its waiting list, its log
// and the scripted transfers. A request is queued or refused at once, but its transfer starts at a
// later frame, so tests that inspect transfers must run a frame first.
TEST(RequestTextTest, EncodesOnlyWhatAUriCannotHold) {
  // An escape with two hex digits is kept, while any other percent sign becomes %25: in
  // "a%41b%zz%4" the first stays and the other two change. Square brackets survive around a host
  // but are encoded in path and query. The letter e is spelled \x65 in one row because a C++ hex
  // escape swallows following hex digits, and \xA9e would be read as a single escape.
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"ui/main.assetBundle", "ui/main.assetBundle"},
      {"my bundle.assetBundle", "my%20bundle.assetBundle"},
      {"ui/\xC3\xA9p\xC3\xA9\x65.txt", "ui/%C3%A9p%C3%A9e.txt"},
      {"a{1}|b^c`d", "a%7B1%7D%7Cb%5Ec%60d"},
      {"back\\slash \"q\" <x>", "back%5Cslash%20%22q%22%20%3Cx%3E"},
      {"100%.txt", "100%25.txt"},
      {"a%41b%zz%4", "a%41b%25zz%254"},
      {"tab\tnul", "tab%09nul"},
      {"http://[::1]:8080/a[0]?q=[1]#f", "http://[::1]:8080/a%5B0%5D?q=%5B1%5D#f"},
      {"//[::1]/x", "//[::1]/x"},
      {"x?y=a b#c d", "x?y=a%20b#c%20d"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(internal::ToUriReference(c.text), c.expected);
  }
}

using RequestsTest = DownloadManagerTest;

TEST_F(RequestsTest, TextsOutsideTheUriCharacterSetAreEncodedAndWork) {
  auto& manager = Configure({});
  const DownloadManagerPeer peer(manager);
  const struct {
    const char* request;
    std::string url;
  } cases[] = {
      {"my file.txt", Url("my%20file.txt")},
      {"ui/\xC3\xA9t\xC3\xA9.txt", Url("ui/%C3%A9t%C3%A9.txt")},
      {"{x}.txt", Url("%7Bx%7D.txt")},
      {"a\\b.txt", Url("a%5Cb.txt")},
      {"my%20file.txt", Url("my%20file.txt")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    EXPECT_EQ(peer.formatUrl(c.request), c.url);
    manager.StartDownload(c.request);
    EXPECT_TRUE(manager.IsUrlRequested(c.request));
    EXPECT_FALSE(manager.IsLoaded(c.request));
    // The first and last rows give the same URL, so the request must be withdrawn for the last
    // round to begin with nothing held.
    manager.StopDownload(c.request);
    EXPECT_FALSE(manager.IsUrlRequested(c.request));
  }
  // The streamed message is evaluated only when the expectation fails, so front() is not called on
  // an empty list.
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// A text that is no URI even once encoded: the queries and withdrawals answer
// as for any URL the manager does not hold, and a request is refused with an
// error instead of an exception escaping into game code.
TEST_F(RequestsTest, ATextThatIsNoUriIsRefusedAndAnswersNothing) {
  auto& manager = Configure({{"a"}});
  // A port that is no number and a bracketed host that never closes: percent-encoding cannot
  // repair either.
  for (const char* text : {"http://cdn.test:port/a.txt", "http://[::1/a.txt"}) {
    SCOPED_TRACE(text);
    log_.Clear();
    EXPECT_NO_THROW(manager.StartDownload(text));
    EXPECT_EQ(Errors(), Strings{"Cannot download [" + std::string(text) +
                                "]. It is not a valid URL, even with its special characters "
                                "encoded."});
    EXPECT_FALSE(manager.IsUrlRequested(text));
    EXPECT_FALSE(manager.IsLoaded(text));
    EXPECT_EQ(manager.GetWWW(text), nullptr);
    // The refusal is logged but not filed as a failed download, so callers that poll GetError
    // learn nothing of it.
    EXPECT_EQ(manager.GetError(text), std::nullopt);
    EXPECT_NO_THROW(manager.StopDownload(text));
    EXPECT_NO_THROW(manager.DisposeWWW(text));
  }
  EXPECT_TRUE(DownloadManagerPeer(manager).WaitingUrls().empty());
}

TEST_F(RequestsTest, ABundleWithABlankInItsNameIsDownloaded) {
  // The configuration holds names with plain blanks while the URLs carry %20. The lookup must
  // therefore use the unencoded name, and the parent's URL needs the same encoding as the
  // requested one.
  auto& manager = Configure({{"my base"}, {"my bundle", "my base"}});
  manager.StartDownload("my bundle.assetBundle");
  EXPECT_TRUE(Errors().empty()) << Errors().front();
  const std::string base = Url("my%20base.assetBundle");
  const std::string bundle = Url("my%20bundle.assetBundle");
  EXPECT_EQ(DownloadManagerPeer(manager).WaitingUrls(), (Strings{base, bundle}));
  Frame();
  Finish(base);
  Frame();
  Finish(bundle);
  Frame();
  EXPECT_EQ(StartedUrls(), (Strings{base, bundle}));
  EXPECT_NE(manager.GetWWW("my bundle.assetBundle"), nullptr);
  EXPECT_EQ(manager.ProgressOfBundles(Strings{"my bundle.assetBundle"}), 1.0f);
}

TEST_F(RequestsTest, OnlyTheLastPathSegmentCanMakeABundleUrl) {
  auto& manager = Configure({{"a"}});
  const DownloadManagerPeer peer(manager);
  // The suffix counts only at the end of the path. A slash inside the query starts no new segment,
  // so "x?y=a/b.assetBundle" still has x as its last one, and a URL without a path has no segment
  // to test.
  const struct {
    std::string url;
    bool bundle;
  } cases[] = {
      {Url("x?y=a.assetBundle"), false},   {Url("x#a.assetBundle"), false},
      {Url("x?y=a/b.assetBundle"), false}, {Url("dir.v2/x?a.assetBundle"), false},
      {Url("a.assetBundle"), true},        {"http://cdn.test", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(peer.isBundleUrl(c.url), c.bundle);
  }
  // So such a request is a plain file, not a refused bundle.
  manager.StartDownload("x?y=a.assetBundle");
  EXPECT_TRUE(Errors().empty()) << Errors().front();
  Frame();
  EXPECT_EQ(StartedUrls(), Strings{Url("x?y=a.assetBundle")});
}

TEST_F(RequestsTest, GetWWWUnderAnotherSpellingLoadsTheParentsOfTheBundle) {
  auto& manager = Configure({{"parent"}, {"child", "parent"}});
  manager.StartDownload("child.assetBundle");
  Frame();
  Finish(BundleUrl("parent"));
  Frame();
  Finish(BundleUrl("child"));
  Frame();
  // All three spellings resolve to the URL of the finished child. GetWWW has to find the
  // configured bundle from that URL, not from the text as written, or the parent would not be
  // loaded.
  for (const std::string& spelling :
       Strings{"./child.assetBundle", "x/../child.assetBundle", BundleUrl("child")}) {
    SCOPED_TRACE(spelling);
    log_.Clear();
    ASSERT_NE(manager.GetWWW(spelling), nullptr);
    EXPECT_TRUE(Errors().empty()) << Errors().front();
  }
  // Each of the three calls asks the parent's handle for its bundle once; nothing is remembered
  // between calls.
  EXPECT_EQ(counting_->BundleRequests(BundleUrl("parent")), 3);
}

TEST_F(RequestsTest, ARootWithAnEmptyPathGetsNoDoubledSlash) {
  const struct {
    const char* root;
    const char* expected;
  } cases[] = {
      {"http://cdn.test", "http://cdn.test/a.txt"},
      {"http://cdn.test:8080", "http://cdn.test:8080/a.txt"},
      {"http://cdn.test/", "http://cdn.test//a.txt"},  // written with its own '/'
      {"http://cdn.test/x", "http://cdn.test/x/a.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.root);
    Restart();
    // The manual URL is static and outlives the engine. It is set before the manager is first
    // created for this root and cleared after the round so that it does not leak into later ones.
    DownloadManager::SetManualUrl(c.root);
    auto& manager = Configure({});
    EXPECT_EQ(DownloadManagerPeer(manager).formatUrl("a.txt"), c.expected);
    DownloadManager::SetManualUrl("");
  }
}

TEST_F(RequestsTest, ADefaultSizeOfMinusOneWeighsNothingInProgress) {
  auto& manager = Configure({{"sized", "", 0, 100}, {"unsized", "", 0, -1}});
  manager.StartDownload("sized.assetBundle");
  Frame();
  Finish(BundleUrl("sized"));
  Frame();
  // Counted as it stands, -1 would give 100 / 99. Taken as no weight it leaves 100 / 100 here, and
  // a total of zero in the next line, which is answered with 0 instead of a division.
  EXPECT_EQ(manager.ProgressOfBundles(Strings{"sized.assetBundle", "unsized.assetBundle"}), 1.0f);
  EXPECT_EQ(manager.ProgressOfBundles(Strings{"unsized.assetBundle"}), 0.0f);
}

// The backend gets what the build state knows: the version and the CRC as
// the cache key (the CRC even when it is not checked, so a reused version
// never meets old bytes), whether to check the CRC, and the exact size.
TEST_F(RequestsTest, TheBackendGetsTheConfiguredVersionCrcAndSize) {
  // The bundle is the first row with a build state, so it has version 1 and CRC 1000 + 1. A size
  // of 0 is passed on as an exact size; a negative one means that no size is given.
  const struct {
    const char* label;
    bool useCache;
    bool useCRC;
    std::int64_t size;
  } cases[] = {
      {"cached, CRC checked", true, true, 100},
      {"cached, CRC unchecked", true, false, 100},
      {"cached, no size known", true, true, -1},
      {"uncached", false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Restart();
    BMConfiger config;
    config.useCache = c.useCache;
    config.useCRC = c.useCRC;
    // Two slots let the bundle and the plain file start in the same frame.
    config.downloadThreadsCount = 2;
    auto& manager = Configure({{"a", "", 0, c.size}}, config);
    manager.StartDownload("a.assetBundle");
    manager.StartDownload("plain.txt");
    Frame();
    const Engine::ScriptedTransfer bundle = backend_->Latest(BundleUrl("a"));
    EXPECT_EQ(bundle.IsCached(), c.useCache);
    EXPECT_EQ(bundle.Crc(), c.useCache ? std::optional<std::uint32_t>(1001) : std::nullopt);
    EXPECT_EQ(bundle.ChecksCrc(), c.useCache && c.useCRC);
    EXPECT_EQ(bundle.ExpectedSize(),
              c.size >= 0 ? std::optional<std::uint64_t>(c.size) : std::nullopt);
    const Engine::ScriptedTransfer plain = backend_->Latest(Url("plain.txt"));
    EXPECT_FALSE(plain.IsCached());
    EXPECT_EQ(plain.ExpectedSize(), std::nullopt);
  }
}

TEST_F(RequestsTest, AWrongLengthFailsAndIsRetriedLikeAnyError) {
  auto& manager = Configure({{"a", "", 0, 100}});
  manager.StartDownload("a.assetBundle");
  Frame();
  Fail(BundleUrl("a"), "body longer than expected: more than 100 bytes");
  Frame();
  // The frame that reports the failure also starts the second try, which must carry the same
  // expected size as the first.
  EXPECT_EQ(backend_->Transfers().size(), 2u) << "retried";
  EXPECT_EQ(backend_->Latest(BundleUrl("a")).ExpectedSize(), std::optional<std::uint64_t>(100));
}

// Forgetting a finished parent makes a waiting child wait for it again.
TEST_F(RequestsTest, DisposingAFinishedParentMakesItsWaitingChildUnready) {
  auto& manager = Configure({{"parent"}, {"child", "parent"}});
  manager.StartDownload("parent.assetBundle");
  Frame();
  Finish(BundleUrl("parent"));
  Frame();
  manager.StartDownload("busy.txt", 10);
  Frame();  // busy.txt fills the only slot
  // The parent is finished at this point, so the child is admitted as ready and the parent is not
  // queued with it. Only the occupied slot keeps the child waiting while the parent is disposed.
  manager.StartDownload("child.assetBundle");
  manager.DisposeWWW("parent.assetBundle");
  Finish(Url("busy.txt"));
  Frame();
  EXPECT_EQ(StartedUrls().back(), Url("busy.txt")) << "the child must not start";
  // The child stands earlier in the list but is passed over, so the parent gets the free slot.
  manager.StartDownload("parent.assetBundle");
  Frame();
  EXPECT_EQ(StartedUrls().back(), BundleUrl("parent"));
  Finish(BundleUrl("parent"));
  Frame();
  EXPECT_EQ(StartedUrls().back(), BundleUrl("child"));
}

// The same two levels down: with the middle bundle finished, forgetting the
// top one still holds the grandchild back, and finishing the top one again
// frees it through the finished middle.
TEST_F(RequestsTest, DisposingAFinishedGrandparentHoldsBackTheGrandchildUntilItFinishesAgain) {
  auto& manager = Configure({{"top"}, {"middle", "top"}, {"leaf", "middle"}});
  // Requesting the middle bundle queues the top one ahead of it; both are finished before the leaf
  // is requested.
  manager.StartDownload("middle.assetBundle");
  Frame();
  Finish(BundleUrl("top"));
  Frame();
  Finish(BundleUrl("middle"));
  Frame();
  manager.StartDownload("busy.txt", 10);
  Frame();  // busy.txt fills the only slot
  manager.StartDownload("leaf.assetBundle");
  // The leaf's direct parent stays finished, so readiness has to depend on the whole chain and not
  // on the nearest link.
  manager.DisposeWWW("top.assetBundle");
  Finish(Url("busy.txt"));
  Frame();
  EXPECT_EQ(StartedUrls().back(), Url("busy.txt")) << "the leaf must not start";
  manager.StartDownload("top.assetBundle");
  Frame();
  EXPECT_EQ(StartedUrls().back(), BundleUrl("top"));
  Finish(BundleUrl("top"));
  Frame();
  // The middle bundle is not downloaded again; the frame that files the top one starts the leaf
  // directly.
  EXPECT_EQ(StartedUrls().back(), BundleUrl("leaf"));
}

}  // namespace
}  // namespace Client
