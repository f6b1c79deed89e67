// Download scheduling on the scripted backend: every frame is deterministic.
#include <gtest/gtest.h>

#include "clientcore/bundles/download_manager.h"
#include "clientcore/bundles/download_manager_fixture.h"
#include "clientcore/platform/errors.h"

namespace Client {
namespace {

using testing_support::BundleRow;
using testing_support::DownloadManagerTest;
using Strings = std::vector<std::string>;

// Drives the manager frame by frame and checks which transfer starts when, what happens to failed
// and withdrawn requests, and how waiting routines end. Requests enter a list ordered by priority,
// then by order of request; at a frame, ended transfers are filed or retried and free slots go to
// the first requests whose ancestors are finished. A scripted finish or failure therefore shows
// its effect, including the next start, after the following frame. Tests that set no thread count
// run with a single slot.
class SchedulingTest : public DownloadManagerTest {
 protected:
  // grandparent <- parent <- child, each at its own priority.
  const std::vector<BundleRow> family_ = {
      {"grand", "", 0}, {"parent", "grand", 0}, {"child", "parent", 0}};
};

TEST_F(SchedulingTest, ParentChainRunsFarthestFirstAndEachAfterItsParent) {
  auto& manager = Configure(family_);
  manager.StartDownload("child.assetBundle");
  EXPECT_EQ(DownloadManagerPeer(manager).WaitingUrls(),
            (Strings{BundleUrl("grand"), BundleUrl("parent"), BundleUrl("child")}));

  Frame();
  EXPECT_EQ(StartedUrls(), Strings{BundleUrl("grand")});
  Frame();  // nothing finished: nothing else starts
  EXPECT_EQ(StartedUrls().size(), 1u);

  Finish(BundleUrl("grand"));
  // One frame does both steps: it files the finished parent and hands the freed slot to the bundle
  // that waited for it.
  Frame();
  EXPECT_EQ(StartedUrls(), (Strings{BundleUrl("grand"), BundleUrl("parent")}));
  EXPECT_TRUE(manager.IsLoaded("grand.assetBundle"));

  Finish(BundleUrl("parent"));
  Frame();
  EXPECT_EQ(StartedUrls(), (Strings{BundleUrl("grand"), BundleUrl("parent"), BundleUrl("child")}));
  Finish(BundleUrl("child"));
  Frame();
  EXPECT_TRUE(manager.IsLoaded("child.assetBundle"));
  EXPECT_NE(manager.GetWWW("child.assetBundle"), nullptr);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(SchedulingTest, AncestorsTakeTheirOwnPriorityNotTheRequests) {
  auto& manager = Configure(family_);
  manager.StartDownload("other.txt", 1);
  manager.StartDownload("child.assetBundle", 100);
  DownloadManagerPeer peer(manager);
  // The priority of 100 applies to the child alone. Its ancestors queue at the 0 of their own rows
  // and so land behind other.txt with its 1.
  EXPECT_EQ(peer.WaitingUrls(), (Strings{BundleUrl("child"), Url("other.txt"), BundleUrl("grand"),
                                         BundleUrl("parent")}));
  EXPECT_EQ(peer.WaitingPriority(BundleUrl("grand")), 0);
  EXPECT_EQ(peer.WaitingPriority(BundleUrl("child")), 100);
  Frame();
  // The child heads the list but cannot start before its ancestors, so the slot goes to the next
  // request that can.
  EXPECT_EQ(StartedUrls(), Strings{Url("other.txt")});
}

TEST_F(SchedulingTest, EqualPrioritiesKeepRequestOrderAndHigherOnesGoAhead) {
  auto& manager = Configure({});
  for (const char* file : {"a.txt", "b.txt", "c.txt"}) manager.StartDownload(file);
  manager.StartDownload("d.txt", 1);
  manager.StartDownload("e.txt", 0);
  Strings order;
  // Each frame files the transfer finished in the round before and starts one more, so five rounds
  // reveal the full order. An explicit priority of 0 ranks like the default: e.txt stays behind
  // c.txt.
  for (int i = 0; i < 5; ++i) {
    Frame();
    order.push_back(StartedUrls().back());
    Finish(order.back());
  }
  EXPECT_EQ(order, (Strings{Url("d.txt"), Url("a.txt"), Url("b.txt"), Url("c.txt"), Url("e.txt")}));
}

TEST_F(SchedulingTest, ChildWithHighPriorityWaitsForItsParentBehindOthers) {
  auto& manager = Configure({{"parent", "", 0}, {"child", "parent", 0}});
  manager.StartDownload("o1.txt", 50);
  manager.StartDownload("o2.txt", 50);
  manager.StartDownload("child.assetBundle", 100);
  // The parent is not lifted to the priority of its waiting child. A request at 100 can thus
  // finish after requests at 50, as the order below shows.
  EXPECT_EQ(DownloadManagerPeer(manager).WaitingUrls(),
            (Strings{BundleUrl("child"), Url("o1.txt"), Url("o2.txt"), BundleUrl("parent")}));
  Strings order;
  for (int i = 0; i < 4; ++i) {
    Frame();
    order.push_back(StartedUrls().back());
    Finish(order.back());
  }
  EXPECT_EQ(order,
            (Strings{Url("o1.txt"), Url("o2.txt"), BundleUrl("parent"), BundleUrl("child")}));
}

TEST_F(SchedulingTest, RequestingAKnownUrlAgainChangesNothing) {
  auto& manager = Configure({});
  manager.StartDownload("a.txt");
  manager.StartDownload("b.txt");
  // A higher priority on a repeated request does not move it up. To raise a waiting URL a caller
  // has to withdraw it and request it anew.
  manager.StartDownload("b.txt", 10);  // waiting: keeps place and priority
  DownloadManagerPeer peer(manager);
  EXPECT_EQ(peer.WaitingUrls(), (Strings{Url("a.txt"), Url("b.txt")}));
  EXPECT_EQ(peer.WaitingPriority(Url("b.txt")), 0);

  Frame();
  manager.StartDownload("a.txt", 10);  // running
  EXPECT_EQ(peer.WaitingUrls(), Strings{Url("b.txt")});
  Finish(Url("a.txt"));
  Frame();
  manager.StartDownload("./a.txt");  // finished, other spelling
  Finish(Url("b.txt"));
  Frame();
  // One more frame with a free slot would start a second transfer of a.txt if the respelled
  // request had been queued.
  Frame();
  EXPECT_EQ(StartedUrls(), (Strings{Url("a.txt"), Url("b.txt")}));
}

TEST_F(SchedulingTest, HandlesUseTheCacheOnlyForBundlesWithBuildStates) {
  struct Case {
    const char* name;
    bool useCache;
    bool useCRC;
    bool cached;
    // Empty when the download bypasses the cache; otherwise 1000 + version, which is 1001 for the
    // first row.
    std::optional<std::uint32_t> crc;
  };
  // The CRC goes with every cached download as part of its key; useCRC
  // decides whether the body is checked against it.
  const Case cases[] = {{"cache and CRC", true, true, true, 1001u},
                        {"cache only", true, false, true, 1001u},
                        {"no cache", false, true, false, std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    BMConfiger config;
    config.useCache = c.useCache;
    config.useCRC = c.useCRC;
    // Both requests start in one frame and in request order, so index 0 is the bundle and index 1
    // the plain file.
    config.downloadThreadsCount = 2;
    auto& manager = Configure({{"a"}}, config);
    manager.StartDownload("a.assetBundle");
    manager.StartDownload("notes.txt");
    Frame();
    const auto transfers = backend_->Transfers();
    ASSERT_EQ(transfers.size(), 2u);
    EXPECT_EQ(transfers[0].IsCached(), c.cached);
    if (c.cached) {
      EXPECT_EQ(transfers[0].Version(), 1u);
    }
    EXPECT_EQ(transfers[0].Crc(), c.crc);
    EXPECT_EQ(transfers[0].ChecksCrc(), c.useCache && c.useCRC);
    EXPECT_FALSE(transfers[1].IsCached());
  }
}

TEST_F(SchedulingTest, PlainFileWithDefaultPriorityGetsZero) {
  auto& manager = Configure({});
  manager.StartDownload("config.json");
  // The peer answers an empty optional for a URL that is not waiting, so comparing with 0 also
  // proves that the file was queued.
  EXPECT_EQ(DownloadManagerPeer(manager).WaitingPriority(Url("config.json")), 0);
}

TEST_F(SchedulingTest, BundleNamesMustBeConfigured) {
  auto& manager = Configure(family_);
  manager.StartDownload("missing.assetBundle");
  // StartDownload takes the bundle name from the text as written, so an absolute URL matches no
  // configured name. GetWWW, by contrast, accepts a finished bundle under its absolute URL.
  manager.StartDownload(BundleUrl("child"));  // by absolute URL: the name is the whole URL
  EXPECT_EQ(Errors(), (Strings{"Cannot download bundle [missing]. It's not in the bundle config.",
                               "Cannot download bundle [" + Url("child") +
                                   "]. It's not in the bundle config."}));
  EXPECT_TRUE(DownloadManagerPeer(manager).WaitingUrls().empty());
}

TEST_F(SchedulingTest, BundleWithoutBuildStateIsRaisedAfterItsAncestorsQueued) {
  auto& manager = Configure({{"root"}, {"leaf", "root", 0, 100, false}});
  // The ancestors are queued before the build state of the leaf is looked up, and the exception
  // does not take them back. A caller that catches it still has root waiting to be downloaded.
  EXPECT_THROW(manager.StartDownload("leaf.assetBundle"), Platform::KeyNotFoundException);
  EXPECT_EQ(DownloadManagerPeer(manager).WaitingUrls(), Strings{BundleUrl("root")});
}

TEST_F(SchedulingTest, RetriesUpToTheRetryTimeThenFilesTheFailure) {
  struct Case {
    std::int32_t retries;
    // The first try plus the retries: 0 gives 1, 2 gives 3.
    int tries;
  };
  for (const Case c : {Case{0, 1}, Case{2, 3}}) {
    SCOPED_TRACE(c.retries);
    Restart();
    BMConfiger config;
    config.downloadRetryTime = c.retries;
    auto& manager = Configure({}, config);
    log_.Clear();
    manager.StartDownload("bad.txt");
    Frame();
    for (int i = 0; i < c.tries; ++i) {
      EXPECT_FALSE(manager.IsLoaded("bad.txt"));
      Fail(Url("bad.txt"), "HTTP 404");
      Frame();  // the retry, if any, starts in this same frame
      // Each failure but the last starts another transfer at once. With 3 tries the count after
      // each failure is 2, 3, 3; with a single try it stays 1.
      EXPECT_EQ(backend_->Transfers().size(), static_cast<std::size_t>(std::min(i + 2, c.tries)));
    }
    EXPECT_EQ(Errors(), Strings{"Download " + Url("bad.txt") + " failed for " +
                                std::to_string(c.tries) + " times.\nError: HTTP 404"});
    // IsLoaded means that the download has ended, not that it succeeded. After a failure GetWWW is
    // null and GetError holds the text, so callers must check one of them.
    EXPECT_TRUE(manager.IsLoaded("bad.txt"));
    EXPECT_EQ(manager.GetWWW("bad.txt"), nullptr);
    EXPECT_EQ(manager.GetError("bad.txt"), "HTTP 404");
    EXPECT_TRUE(manager.IsUrlRequested("bad.txt"));
  }
}

TEST_F(SchedulingTest, ThreeSlotsStartThreeOfFiveInListOrder) {
  BMConfiger config;
  config.downloadThreadsCount = 3;
  auto& manager = Configure({}, config);
  for (const char* file : {"1.txt", "2.txt", "3.txt", "4.txt", "5.txt"})
    manager.StartDownload(file);
  Frame();
  EXPECT_EQ(StartedUrls(), (Strings{Url("1.txt"), Url("2.txt"), Url("3.txt")}));
  // Finishing out of order frees just one slot, and the next in the list takes it while 1.txt and
  // 3.txt run on.
  Finish(Url("2.txt"));
  Frame();
  EXPECT_EQ(StartedUrls().back(), Url("4.txt"));
  EXPECT_EQ(StartedUrls().size(), 4u);
  Finish(Url("1.txt"));
  Finish(Url("3.txt"));
  // Two slots come free but a single request is left, so the total ends at five.
  Frame();
  EXPECT_EQ(StartedUrls().back(), Url("5.txt"));
  EXPECT_EQ(StartedUrls().size(), 5u);
}

TEST_F(SchedulingTest, RequestThatMayNotStartKeepsItsPlaceWhileOthersPass) {
  BMConfiger config;
  config.downloadThreadsCount = 2;
  auto& manager = Configure({{"root"}, {"leaf", "root", 5}}, config);
  // Requested without a priority, a bundle takes that of its row. The leaf therefore queues at 5,
  // ahead of the root it depends on.
  manager.StartDownload("leaf.assetBundle");
  manager.StartDownload("x.txt");
  EXPECT_EQ(DownloadManagerPeer(manager).WaitingUrls(),
            (Strings{BundleUrl("leaf"), BundleUrl("root"), Url("x.txt")}));
  Frame();
  EXPECT_EQ(StartedUrls(), (Strings{BundleUrl("root"), Url("x.txt")}));
  // Being passed over does not remove or reorder the leaf; it keeps its place for a later frame.
  EXPECT_EQ(DownloadManagerPeer(manager).WaitingUrls(), Strings{BundleUrl("leaf")});
}

TEST_F(SchedulingTest, FailedUrlIsQueuedAgainWithAFreshTryCount) {
  BMConfiger config;
  config.downloadRetryTime = 0;
  auto& manager = Configure({}, config);
  manager.StartDownload("a.txt");
  Frame();
  Fail(Url("a.txt"), "first");
  Frame();
  EXPECT_EQ(manager.GetError("a.txt"), "first");

  // A filed failure does not block a new request, unlike a URL that is waiting, running or
  // finished.
  manager.StartDownload("a.txt");
  EXPECT_TRUE(manager.IsUrlRequested("a.txt"));
  Frame();
  EXPECT_EQ(backend_->Transfers().size(), 2u);
  Fail(Url("a.txt"), "second");
  Frame();
  // The older failure stays filed; the newer one is dropped.
  EXPECT_EQ(manager.GetError("a.txt"), "first");
  // The count in the message is 1 again, so tries are counted per request and not per URL.
  EXPECT_EQ(Errors().back(), "Download " + Url("a.txt") + " failed for 1 times.\nError: second");

  manager.StartDownload("a.txt");
  Frame();
  Finish(Url("a.txt"));
  Frame();
  EXPECT_NE(manager.GetWWW("a.txt"), nullptr);
  // A later success does not clear the older failure. GetWWW and GetError can both answer for one
  // URL, so an error text alone does not prove that no download is available.
  EXPECT_EQ(manager.GetError("a.txt"), "first");

  // One call drops both records of the URL, the finished download and the filed failure. Transfers
  // 0 and 2 are the first failure and the success, and both handles must be disposed.
  manager.DisposeWWW("a.txt");
  EXPECT_FALSE(manager.IsUrlRequested("a.txt"));
  EXPECT_EQ(manager.GetError("a.txt"), std::nullopt);
  EXPECT_TRUE(backend_->Transfers()[0].IsDisposed());
  EXPECT_TRUE(backend_->Transfers()[2].IsDisposed());
}

TEST_F(SchedulingTest, FailedAncestorIsAdmittedAgainByALaterChild) {
  BMConfiger config;
  config.downloadRetryTime = 0;
  auto& manager = Configure({{"root"}, {"leaf", "root"}}, config);
  manager.StartDownload("root.assetBundle");
  Frame();
  Fail(BundleUrl("root"), "gone");
  Frame();
  // A failed ancestor does not count as finished, so the new request queues it again ahead of the
  // leaf.
  manager.StartDownload("leaf.assetBundle");
  EXPECT_EQ(DownloadManagerPeer(manager).WaitingUrls(),
            (Strings{BundleUrl("root"), BundleUrl("leaf")}));
}

TEST_F(SchedulingTest, ChildOfAFailedParentWaitsUntilWithdrawn) {
  BMConfiger config;
  config.downloadRetryTime = 0;
  config.downloadThreadsCount = 2;
  auto& manager = Configure({{"root"}, {"leaf", "root"}}, config);
  manager.StartDownload("leaf.assetBundle");
  Frame();
  Fail(BundleUrl("root"), "gone");
  // Two slots are configured and none is in use after the failure, so it is the missing parent,
  // not a lack of slots, that holds the leaf back. The parent's failure is not passed on to the
  // child, which counts as requested until someone withdraws it.
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(backend_->Transfers().size(), 1u);
  EXPECT_TRUE(manager.IsUrlRequested("leaf.assetBundle"));
  EXPECT_FALSE(manager.IsLoaded("leaf.assetBundle"));
  manager.StopDownload("leaf.assetBundle");
  EXPECT_FALSE(manager.IsUrlRequested("leaf.assetBundle"));
}

TEST_F(SchedulingTest, StopDownloadDisposesARunningHandle) {
  auto& manager = Configure({});
  manager.StartDownload("a.txt");
  manager.StartDownload("b.txt");
  Frame();
  manager.StopDownload("a.txt");
  EXPECT_TRUE(backend_->Latest(Url("a.txt")).IsDisposed());
  EXPECT_FALSE(manager.IsUrlRequested("a.txt"));
  manager.StopDownload("b.txt");  // waiting
  EXPECT_FALSE(manager.IsUrlRequested("b.txt"));
  Frame();
  // The one transfer is the withdrawn a.txt. The slot it gave up stays empty because b.txt left
  // the list too.
  EXPECT_EQ(backend_->Transfers().size(), 1u);
  manager.StopDownload("never.txt");
  EXPECT_TRUE(Errors().empty());
}

TEST_F(SchedulingTest, StopDownloadLeavesFinishedAndFailedAndQueuedAncestors) {
  BMConfiger config;
  config.downloadRetryTime = 0;
  auto& manager = Configure({{"root"}, {"leaf", "root"}}, config);
  manager.StartDownload("done.txt");
  Frame();
  Finish(Url("done.txt"));
  Frame();
  // Stopping acts on requests that wait or run; a finished download has to be released with
  // DisposeWWW.
  manager.StopDownload("done.txt");
  EXPECT_TRUE(manager.IsUrlRequested("done.txt"));
  EXPECT_NE(manager.GetWWW("done.txt"), nullptr);

  manager.StartDownload("leaf.assetBundle");
  manager.StopDownload("leaf.assetBundle");
  // Only the named bundle is withdrawn. The root that was queued on its behalf stays and will be
  // downloaded unless it is stopped as well.
  EXPECT_EQ(DownloadManagerPeer(manager).WaitingUrls(), Strings{BundleUrl("root")});
}

TEST_F(SchedulingTest, StopAllKeepsFinishedDownloads) {
  BMConfiger config;
  config.downloadThreadsCount = 2;
  auto& manager = Configure({}, config);
  for (const char* file : {"a.txt", "b.txt", "c.txt"}) manager.StartDownload(file);
  Frame();
  Finish(Url("a.txt"));
  Frame();  // a filed, c starts
  manager.StartDownload("d.txt");
  // Here a.txt is finished, b.txt and c.txt are running and d.txt is waiting, so one call meets
  // all three states.
  manager.StopAll();
  EXPECT_TRUE(backend_->Latest(Url("b.txt")).IsDisposed());
  EXPECT_TRUE(backend_->Latest(Url("c.txt")).IsDisposed());
  EXPECT_FALSE(backend_->Latest(Url("a.txt")).IsDisposed());
  EXPECT_NE(manager.GetWWW("a.txt"), nullptr);
  for (const char* file : {"b.txt", "c.txt", "d.txt"}) EXPECT_FALSE(manager.IsUrlRequested(file));
  Frame();
  // The three transfers are a, b and c; d.txt was dropped from the list before it could start.
  EXPECT_EQ(backend_->Transfers().size(), 3u);
}

TEST_F(SchedulingTest, GetWWWOfABundleLoadsItsFinishedAncestorsFirst) {
  BMConfiger config;
  config.downloadThreadsCount = 3;
  auto& manager = Configure(family_, config);
  manager.StartDownload("plain.txt");
  manager.StartDownload("child.assetBundle");
  // Each round starts the next link of the chain, since a link becomes ready when the one before
  // it is filed. The plain file holds one of the three slots throughout.
  for (const std::string name : {"grand", "parent", "child"}) {
    Frame();
    Finish(BundleUrl(name));
  }
  Finish(Url("plain.txt"));
  Frame();
  ASSERT_NE(manager.GetWWW("plain.txt"), nullptr);
  // Finishing a download does not load its bundle. Nothing has been asked of any handle until a
  // bundle is fetched.
  for (const auto& url : StartedUrls()) EXPECT_EQ(counting_->BundleRequests(url), 0);

  Engine::IDownloadHandle* child = manager.GetWWW("child.assetBundle");
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->Url(), BundleUrl("child"));
  EXPECT_EQ(counting_->BundleRequests(BundleUrl("grand")), 1);
  EXPECT_EQ(counting_->BundleRequests(BundleUrl("parent")), 1);
  // GetWWW loads the ancestors but leaves the requested bundle itself to the caller, who gets it
  // from the returned handle.
  EXPECT_EQ(counting_->BundleRequests(BundleUrl("child")), 0);
}

TEST_F(SchedulingTest, QueriesOnUnknownUrlsAnswerNothing) {
  auto& manager = Configure({});
  EXPECT_FALSE(manager.IsUrlRequested("x.txt"));
  EXPECT_FALSE(manager.IsLoaded("x.txt"));
  EXPECT_EQ(manager.GetWWW("x.txt"), nullptr);
  EXPECT_EQ(manager.GetError("x.txt"), std::nullopt);
  manager.DisposeWWW("x.txt");
  manager.StopDownload("x.txt");
  EXPECT_TRUE(Errors().empty());
  // The one warning comes from the configuration step; the queries themselves add none.
  EXPECT_EQ(Warnings(), Strings{"Init bundle data by original config."});
}

TEST_F(SchedulingTest, ParentChainWalks) {
  auto& manager =
      Configure({{"top"}, {"mid", "top"}, {"low", "mid"}, {"orphan", "gone"}, {"lost", "orphan"}});
  DownloadManagerPeer peer(manager);
  // An empty list means a bundle without parents. An unconfigured manager would give an empty
  // optional, which does not compare equal to it.
  EXPECT_EQ(peer.getDependList("top"), Strings{});
  EXPECT_EQ(peer.getDependList("low"), (Strings{"top", "mid"}));
  EXPECT_TRUE(Errors().empty());

  // The walk stops at the missing name and keeps what it has found, so the chain of lost is orphan
  // alone.
  EXPECT_EQ(peer.getDependList("lost"), Strings{"orphan"});
  EXPECT_EQ(Errors(),
            Strings{"Cannot find parent bundle [gone], Please check your bundle config."});
  EXPECT_EQ(peer.getDependList("nobody"), Strings{});
  EXPECT_EQ(Errors().back(),
            "Cannot find parent bundle [nobody], Please check your bundle config.");
}

// Readiness is kept up to date as downloads finish, not walked every frame,
// so the missing grandparent is reported when a request is admitted.
TEST_F(SchedulingTest, MissingGrandparentIsReportedAtEveryAdmission) {
  auto& manager = Configure({{"parent", "gone"}, {"child", "parent"}, {"other", "parent"}});
  manager.StartDownload("child.assetBundle");
  EXPECT_EQ(DownloadManagerPeer(manager).WaitingUrls(),
            (Strings{BundleUrl("parent"), BundleUrl("child")}));
  const std::string error = "Cannot find parent bundle [gone], Please check your bundle config.";
  EXPECT_EQ(Errors(), Strings{error});
  Frame();
  Finish(BundleUrl("parent"));
  Frame();
  // The missing grandparent is reported but does not hold anything back; the child needs only the
  // ancestors that exist.
  EXPECT_EQ(StartedUrls().back(), BundleUrl("child"));
  EXPECT_EQ(Errors(), Strings{error}) << "no walk per frame";
  // The parent is already finished, yet admitting another child walks the chain again and repeats
  // the error.
  manager.StartDownload("other.assetBundle");
  EXPECT_EQ(Errors(), (Strings{error, error}));
}

TEST_F(SchedulingTest, CycleInTheParentLinksIsRefusedNamingIt) {
  auto& manager = Configure({{"a", "b"}, {"b", "a"}, {"c", "a"}, {"self", "self"}});
  manager.StartDownload("a.assetBundle");
  // c is not part of the cycle but its chain leads into it, and that is enough for a refusal. The
  // message names the requested bundle and then the cycle alone.
  manager.StartDownload("c.assetBundle");
  manager.StartDownload("self.assetBundle");
  EXPECT_EQ(Errors(),
            (Strings{"The parent chain of bundle [a] runs into a cycle: a -> b -> a. Please check "
                     "your bundle config.",
                     "The parent chain of bundle [c] runs into a cycle: a -> b -> a. Please check "
                     "your bundle config.",
                     "The parent chain of bundle [self] runs into a cycle: self -> self. Please "
                     "check your bundle config."}));
  EXPECT_TRUE(DownloadManagerPeer(manager).WaitingUrls().empty());
  // From c the walk takes a, then b, and ends where a would come up again. Farthest first, that
  // reads b, a.
  EXPECT_EQ(DownloadManagerPeer(manager).getDependList("c"), (Strings{"b", "a"}));
}

// Runs the manager's wait routines on a component of their own, as game code would, so a wait does
// not end merely because its owner is the manager.
class WaitRoutineTest : public SchedulingTest {
 protected:
  // A component for the game code's routines.
  class Waiter : public Engine::Component {};

  // The component is created on first use and shared by later calls. The routine takes its first
  // step inside StartRoutine, so a wait with nothing to wait for has already ended when this
  // returns.
  Engine::RoutineHandle Start(Engine::Routine routine) {
    if (!waiter_) waiter_ = Engine::SceneObject::Create("Waiter").AddComponent<Waiter>();
    return waiter_->StartRoutine(std::move(routine));
  }

  Engine::ComponentRef<Waiter> waiter_;
};

TEST_F(WaitRoutineTest, EndsWhenTheDownloadFinishes) {
  auto& manager = Configure(family_);
  const auto wait = Start(manager.WaitDownload("child.assetBundle"));
  EXPECT_TRUE(wait.IsRunning());
  for (const std::string name : {"grand", "parent", "child"}) {
    Frame();
    EXPECT_TRUE(wait.IsRunning());
    Finish(BundleUrl(name));
  }
  // The frame that files the child also ends the wait; no extra frame passes in between.
  Frame();
  EXPECT_FALSE(wait.IsRunning());
  EXPECT_TRUE(manager.IsLoaded("child.assetBundle"));
}

TEST_F(WaitRoutineTest, WithPriorityQueuesAtThatPriority) {
  auto& manager = Configure({});
  manager.StartDownload("first.txt");
  const auto wait = Start(manager.WaitDownload("urgent.txt", 9));
  EXPECT_EQ(DownloadManagerPeer(manager).WaitingUrls(),
            (Strings{Url("urgent.txt"), Url("first.txt")}));
  // The plan is set before the first frame, while the request is still waiting, so it is in place
  // for the first try. No retry count is configured here, and the default allows three tries:
  // frame 1 starts the first, frames 2 and 3 each see a failure and start the next, and frame 4
  // sees the last one fail.
  backend_->SetPlans(Url("urgent.txt"), {Engine::ScriptedPlan::Fail(1, "x")});
  for (int i = 0; i < 3; ++i) {
    Frame();
    EXPECT_TRUE(wait.IsRunning());
  }
  Frame();  // the third try fails for good
  EXPECT_FALSE(wait.IsRunning());
  EXPECT_EQ(backend_->TransferCount(Url("urgent.txt")), 3u);
  // The wait reports no result. It ends on failure as it does on success, and the caller has to
  // look at GetError.
  EXPECT_TRUE(manager.GetError("urgent.txt").has_value());
}

TEST_F(WaitRoutineTest, AlreadyFinishedUrlEndsAtTheFirstStep) {
  auto& manager = Configure({});
  manager.StartDownload("a.txt");
  Frame();
  Finish(Url("a.txt"));
  Frame();
  EXPECT_FALSE(Start(manager.WaitDownload("a.txt")).IsRunning());
  EXPECT_FALSE(Start(manager.WaitDownload("a.txt", 3)).IsRunning());
  // A refused request is never queued, so the wait must end at once instead of waiting for a
  // download that cannot come.
  EXPECT_FALSE(Start(manager.WaitDownload("missing.assetBundle")).IsRunning());
}

TEST_F(WaitRoutineTest, EndsWhenTheRequestIsWithdrawn) {
  auto& manager = Configure({});
  const auto wait = Start(manager.WaitDownload("a.txt"));
  Frame();
  EXPECT_TRUE(wait.IsRunning());
  // A withdrawn download will never finish, so the wait also has to end when its URL is no longer
  // requested.
  manager.StopDownload("a.txt");
  Frame();
  EXPECT_FALSE(wait.IsRunning());
}

TEST_F(WaitRoutineTest, EndsWhenTheManagerIsDestroyed) {
  auto& manager = Configure({});
  const auto wait = Start(manager.WaitDownload("a.txt", 0));
  Frame();
  // The routine belongs to the waiter and outlives the manager, so its next step must notice that
  // the manager is gone. The reference above must not be used from here on.
  Engine::SceneObject::Find("Download Manager").Destroy();
  Frame();
  EXPECT_FALSE(wait.IsRunning());
}

}  // namespace
}  // namespace Client
