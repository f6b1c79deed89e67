/*
 * Drives a red-dot registry through its public calls and checks what listeners hear, what sums
 * come back and what reaches the error log. Listeners are recorders that append to one shared
 * journal, so its contents show who was called, in what order and with which state. A captured log
 * sink collects the messages that the registry and its map write. Tests usually register first,
 * refresh next, and then compare the whole journal, so an extra call fails them as surely as a
 * missing one.
 */
#include "clientcore/reddot/rd_tips_mgr.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "clientcore/platform/errors.h"
#include "clientcore/platform/log.h"

namespace Client {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Writes "<name>+" or "<name>-" to a shared journal on every call.
struct Recorder {
  Recorder(std::string label, std::vector<std::string>& into)
      : name(std::move(label)), journal(&into) {}
  void OnChange(bool isShow) { journal->push_back(name + (isShow ? "+" : "-")); }
  // Binds to this very object, so the recorder must outlive the registration. Two calls on one
  // recorder are expected to give equal listeners, which the duplicate and Deregister tests depend
  // on.
  Listener Make() { return Listener::Bind<&Recorder::OnChange>(this); }

  std::string name;
  // Not owned; several recorders point at the same vector, which keeps the order of calls across
  // them visible.
  std::vector<std::string>* journal;
};

// GoogleTest builds a new fixture for each test, so counts, listeners and journal entries do not
// carry over between the tests that use it.
class RDTipsMgrTest : public ::testing::Test {
 protected:
  std::vector<std::string> Errors() const { return sink_.Messages(Platform::LogLevel::Error); }
  void ClearLog() { sink_.Clear(); }
  // Wipes the captured log first, so that only this DebugPrint is counted. It gives the text when
  // exactly one error was logged; otherwise it gives a marker such as "<2 entries>", which makes
  // the caller's comparison fail with a readable value.
  std::string DebugText(std::string_view key, bool logAll) {
    ClearLog();
    registry_.DebugPrint(key, logAll);
    const auto errors = Errors();
    return errors.size() == 1 ? errors[0] : "<" + std::to_string(errors.size()) + " entries>";
  }

  RDTipsMgr registry_;
  std::vector<std::string> journal_;
  Recorder m_{"m", journal_};
  Recorder mx_{"mx", journal_};
  Recorder mxy_{"mxy", journal_};

 private:
  Platform::CapturingLogSink sink_;
  // Declared after sink_ because it refers to it: members are built in order and destroyed in
  // reverse, so the sink exists for as long as it is installed.
  Platform::ScopedLogSink install_{sink_};
};

TEST_F(RDTipsMgrTest, ListenersHearTheChangedKeysOwnStateNotTheSum) {
  registry_.Register("m", m_.Make());
  registry_.Fresh("mx", 2);
  EXPECT_THAT(journal_, ElementsAre("m+"));
  registry_.Fresh("my", 1);
  EXPECT_THAT(journal_, ElementsAre("m+", "m+"));
  EXPECT_EQ(registry_.CanShowCount("m"), 3);
  // The sum under "m" is still 0 + 1 = 1, yet its listener hears false, because the state passed
  // on is that of "mx", whose own count is now 0.
  registry_.Fresh("mx", 0);
  EXPECT_THAT(journal_, ElementsAre("m+", "m+", "m-"));
  EXPECT_EQ(registry_.CanShowCount("m"), 1);
  EXPECT_TRUE(registry_.CanShow("m"));
  EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(RDTipsMgrTest, OnlyChangesAndNewKeysAreAnnounced) {
  registry_.Register("m", m_.Make());
  registry_.Fresh("mx", 2);
  // The stored count is already 2, so this call must stay silent.
  registry_.Fresh("mx", 2);
  EXPECT_THAT(journal_, ElementsAre("m+"));
  registry_.Fresh("mz", 0);
  EXPECT_THAT(journal_, ElementsAre("m+", "m-")) << "a new key is announced, also at 0";
}

TEST_F(RDTipsMgrTest, KeysBelowTheChangedKeyAreNotNotified) {
  registry_.Register("mx", mx_.Make());
  // "mx" extends "m", and notification goes only towards shorter keys.
  registry_.Fresh("m", 3);
  EXPECT_THAT(journal_, IsEmpty());
}

TEST_F(RDTipsMgrTest, NotificationRunsFromTheKeyUpToItsShortestPrefix) {
  Recorder second{"m2", journal_};
  registry_.Register("m", m_.Make());
  registry_.Register("m", second.Make());
  registry_.Register("mx", mx_.Make());
  registry_.Register("mxy", mxy_.Make());
  registry_.Fresh("mxy", 4);
  EXPECT_THAT(journal_, ElementsAre("mxy+", "mx+", "m+", "m2+"));
}

TEST_F(RDTipsMgrTest, DisabledRefreshesStoreZero) {
  registry_.Register("m", m_.Make());
  registry_.Fresh("m", 4);
  registry_.Enable = false;
  // Stored as 0 instead of 7. Going from 4 to 0 is a change, hence "m-"; the same call two lines
  // on goes from 0 to 0 and is silent.
  registry_.Fresh("m", 7);
  EXPECT_EQ(registry_.CanShowCount("m"), 0);
  registry_.Fresh("m", 7);
  EXPECT_THAT(journal_, ElementsAre("m+", "m-"));
  registry_.Enable = true;
  EXPECT_EQ(registry_.CanShowCount("m"), 0) << "turning it on changes nothing until a refresh";
  registry_.Fresh("m", 7);
  EXPECT_EQ(registry_.CanShowCount("m"), 7);
}

TEST_F(RDTipsMgrTest, BoolRefreshesAreCountsOfOneAndZero) {
  registry_.Register("m", m_.Make());
  registry_.Fresh("m", true);
  EXPECT_EQ(registry_.CanShowCount("m"), 1);
  // The true above was stored as 1, so an equal count is no change and adds nothing to the
  // journal.
  registry_.Fresh("m", std::int32_t{1});
  registry_.Fresh("m", false);
  EXPECT_EQ(registry_.CanShowCount("m"), 0);
  EXPECT_THAT(journal_, ElementsAre("m+", "m-"));
}

TEST_F(RDTipsMgrTest, CollectionRefreshesGoInTheCollectionsOrder) {
  registry_.Register("a", m_.Make());
  // A vector of pairs, not a map, because "ab" must appear twice: its second true equals the
  // stored 1, so three pairs give only two calls.
  const std::vector<std::pair<std::string, bool>> flags = {
      {"ab", true}, {"ac", false}, {"ab", true}};
  registry_.Fresh(flags);
  EXPECT_THAT(journal_, ElementsAre("m+", "m-"));
  // "ab" goes from 1 to 5 and "ad" is new, so both are announced, the negative one as true too.
  // With "ac" at 0 the sum is 5 + 0 - 2 = 3.
  const std::map<std::string, std::int32_t> counts = {{"ab", 5}, {"ad", -2}};
  registry_.Fresh(counts);
  EXPECT_EQ(registry_.CanShowCount("a"), 3);
  EXPECT_THAT(journal_, ElementsAre("m+", "m-", "m+", "m+"));
}

TEST_F(RDTipsMgrTest, RegistrationKeepsOneCopyAndCreatesAnEmptyEntry) {
  registry_.Register("mx", mx_.Make());
  registry_.Register("mx", mx_.Make());
  EXPECT_THAT(journal_, IsEmpty());
  EXPECT_EQ(DebugText("m", true), "'m'总红点数：0 eventCount：1\nmx Count：0\n");
  registry_.Fresh("mx", 1);
  EXPECT_THAT(journal_, ElementsAre("mx+"));
  registry_.Register("my", Listener());
  EXPECT_EQ(DebugText("m", true), "'m'总红点数：1 eventCount：2\nmx Count：1\nmy Count：0\n")
      << "an absent listener still creates the entry";
}

TEST_F(RDTipsMgrTest, DeregisterRemovesTheListenerAndKeepsTheEntry) {
  registry_.Register("mx", mx_.Make());
  // The recorder m_ listens on "mx" here, so "m+" in the journal names the recorder, not the key.
  registry_.Register("mx", m_.Make());
  registry_.Fresh("mx", 2);
  registry_.Deregister("mx", mx_.Make());
  registry_.Fresh("mx", 3);
  EXPECT_THAT(journal_, ElementsAre("mx+", "m+", "m+"));
  EXPECT_EQ(registry_.CanShowCount("mx"), 3);

  registry_.Deregister("never", mx_.Make());
  EXPECT_EQ(DebugText("never", true), "找不到的红点前缀never") << "deregistering creates nothing";
}

TEST_F(RDTipsMgrTest, NegativeCountsAnnounceTrueAndLowerTheSums) {
  registry_.Register("m", m_.Make());
  registry_.Fresh("mx", 1);
  // -3 is not 0, so the listener hears true, although CanShow("my") is false because it asks for a
  // count above 0. The sum under "m" becomes 1 - 3 = -2.
  registry_.Fresh("my", -3);
  EXPECT_THAT(journal_, ElementsAre("m+", "m+"));
  const struct {
    std::string key;
    std::int32_t count;
    bool show;
  } cases[] = {{"m", -2, false}, {"mx", 1, true}, {"my", -3, false}, {"mz", 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(registry_.CanShowCount(c.key), c.count);
    EXPECT_EQ(registry_.CanShow(c.key), c.show);
  }
  EXPECT_THAT(Errors(), IsEmpty()) << "a key not in the trie counts 0 without a message";
}

TEST_F(RDTipsMgrTest, SumsWrapAroundLikeThirtyTwoBitArithmetic) {
  registry_.Fresh("mx", INT32_MAX);
  registry_.Fresh("my", 2);
  // 2147483647 + 2 wraps to -2147483647, which is INT32_MIN + 1. Being negative, it also makes
  // CanShow false.
  EXPECT_EQ(registry_.CanShowCount("m"), INT32_MIN + 1);
  EXPECT_FALSE(registry_.CanShow("m"));
  EXPECT_EQ(DebugText("m", false),
            "'m'总红点数：-2147483647 eventCount：2\nmx Count：2147483647\nmy Count：2\n");
}

TEST_F(RDTipsMgrTest, DebugPrintReportsTheKeysStrictlyBelow) {
  registry_.Fresh("m", 2);
  registry_.Fresh("mx", 3);
  registry_.Fresh("my", 0);
  registry_.Fresh("myz", -1);
  // The total 2 is 3 + 0 - 1, not the own count of "m", which is left out. All three keys below
  // are counted, but only "mx" is listed, as the others are not above 0.
  EXPECT_EQ(DebugText("m", false), "'m'总红点数：2 eventCount：3\nmx Count：3\n");
  EXPECT_EQ(DebugText("m", true),
            "'m'总红点数：2 eventCount：3\nmx Count：3\nmy Count：0\nmyz Count：-1\n");
  // "mx" has a node with nothing below it, so zeros are reported; "q" has no node and gets the
  // not-found text instead.
  EXPECT_EQ(DebugText("mx", true), "'mx'总红点数：0 eventCount：0\n");
  EXPECT_EQ(DebugText("q", true), "找不到的红点前缀q");
}

TEST_F(RDTipsMgrTest, EmptyKeysAreLoggedByTheMapAndStoreNothing) {
  registry_.Register("m", m_.Make());
  // Fresh and Register expect two messages, one from the lookup and one from the attempt to add an
  // entry. Deregister only looks up, so it expects one.
  const struct {
    std::string name;
    std::function<void()> call;
    std::vector<std::string> messages;
  } cases[] = {
      {"Fresh",
       [&] { registry_.Fresh("", 3); },
       {"Word is either null or empty. ", "Word is empty or null"}},
      {"Register",
       [&] { registry_.Register("", mx_.Make()); },
       {"Word is either null or empty. ", "Word is empty or null"}},
      {"Deregister",
       [&] { registry_.Deregister("", m_.Make()); },
       {"Word is either null or empty. "}},
      {"CanShowCount",
       [&] { EXPECT_EQ(registry_.CanShowCount(""), 0); },
       {"Prefix is either null or empty. "}},
      {"DebugPrint",
       [&] { registry_.DebugPrint("", true); },
       {"Prefix is either null or empty. ", "找不到的红点前缀"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearLog();
    c.call();
    EXPECT_EQ(Errors(), c.messages);
  }
  EXPECT_THAT(journal_, IsEmpty());
  EXPECT_EQ(DebugText("m", true), "'m'总红点数：0 eventCount：0\n");
}

TEST_F(RDTipsMgrTest, AListenerErrorEndsTheRefreshAfterTheCountIsStored) {
  struct Thrower {
    void OnChange(bool) { throw std::runtime_error("listener failed"); }
  } thrower;
  // The throwing listener sits on the changed key itself, whose list runs before that of "m". The
  // error therefore cuts off both the prefix walk and the pair for "my".
  registry_.Register("mx", Listener::Bind<&Thrower::OnChange>(&thrower));
  registry_.Register("m", m_.Make());
  const std::vector<std::pair<std::string, std::int32_t>> counts = {{"mx", 4}, {"my", 1}};
  EXPECT_THROW(registry_.Fresh(counts), std::runtime_error);
  EXPECT_EQ(registry_.CanShowCount("mx"), 4);
  EXPECT_EQ(registry_.CanShowCount("my"), 0) << "the remaining pairs are not processed";
  EXPECT_THAT(journal_, IsEmpty()) << "the remaining listeners are not called";
}

// Registers or deregisters a listener from inside a notification.
struct Meddler {
  RDTipsMgr* registry;
  std::string key;
  Listener other;
  bool deregister = false;
  int calls = 0;
  void OnChange(bool) {
    ++calls;
    if (deregister) {
      registry->Deregister(key, other);
    } else {
      registry->Register(key, other);
    }
  }
};

TEST_F(RDTipsMgrTest, ChangingTheListenersBeingCalledEndsTheNotification) {
  const struct {
    std::string name;
    bool deregister;
  } cases[] = {{"register", false}, {"deregister", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A registry of its own for each case keeps the first case's listeners and counts out of the
    // second.
    RDTipsMgr registry;
    Meddler meddler{&registry, "mx", mx_.Make(), c.deregister};
    registry.Register("mx", Listener::Bind<&Meddler::OnChange>(&meddler));
    // Removing an absent listener would change nothing, so this case needs mx_ in the list
    // beforehand.
    if (c.deregister) registry.Register("mx", mx_.Make());
    registry.Register("m", m_.Make());
    journal_.clear();
    EXPECT_THROW(registry.Fresh("mx", 1), Platform::InvalidOperationException);
    EXPECT_EQ(meddler.calls, 1);
    EXPECT_THAT(journal_, IsEmpty());
    EXPECT_EQ(registry.CanShowCount("mx"), 1);
  }
}

TEST_F(RDTipsMgrTest, ListenersMayChangeOtherKeysAndRefreshThemNested) {
  // "other" is not a prefix of "mx", so its list is not being called when the listener adds to it.
  Meddler meddler{&registry_, "other", mxy_.Make()};
  registry_.Register("mx", Listener::Bind<&Meddler::OnChange>(&meddler));
  registry_.Register("m", m_.Make());
  registry_.Fresh("mx", 1);
  EXPECT_EQ(meddler.calls, 1);
  EXPECT_THAT(journal_, ElementsAre("m+"));

  struct Nester {
    RDTipsMgr* registry;
    void OnChange(bool) {
      // The count under "n" is 0 on the first call, so "nested" is refreshed; once it holds 1,
      // further calls do nothing.
      if (registry->CanShowCount("n") == 0) registry->Fresh("nested", 1);
    }
  } nester{&registry_};
  registry_.Register("mz", Listener::Bind<&Nester::OnChange>(&nester));
  registry_.Register("n", mx_.Make());
  registry_.Fresh("mz", 2);
  // "mx+" comes from the nested refresh reaching "n". It precedes the last "m+" because the inner
  // refresh finishes before the outer one moves from "mz" up to "m".
  EXPECT_THAT(journal_, ElementsAre("m+", "mx+", "m+"));
  EXPECT_EQ(registry_.CanShowCount("n"), 1);
}

// A key outside 7-bit ASCII is refused by every operation, loudly: before,
// its refresh was stored under a lossy path and its notification lost.
TEST_F(RDTipsMgrTest, KeysOutsideSevenBitAsciiAreRefusedWithAnErrorNamingThem) {
  const std::string key = "m\xc3\xa9";  // mé
  const std::string refused = "Red-dot key [" + key + "] is not 7-bit ASCII; it is refused.";
  registry_.Register("m", m_.Make());
  // If a refused key slipped through to that path, Fresh(key, 1) would overwrite this 3 and the
  // final checks would show it.
  registry_.Fresh("m?", 3);  // the path the lossy mapping would have used
  // The refresh above already called the listener on "m", so its entry must go before the journal
  // can prove silence.
  journal_.clear();
  const struct {
    const char* label;
    std::function<void()> call;
  } operations[] = {
      {"fresh", [&] { registry_.Fresh(key, 1); }},
      {"fresh bool", [&] { registry_.Fresh(key, true); }},
      {"register", [&] { registry_.Register(key, mx_.Make()); }},
      {"deregister", [&] { registry_.Deregister(key, m_.Make()); }},
      {"count", [&] { EXPECT_EQ(registry_.CanShowCount(key), 0); }},
      {"show", [&] { EXPECT_FALSE(registry_.CanShow(key)); }},
      {"debug print", [&] { registry_.DebugPrint(key, true); }},
      {"stored keys", [&] { EXPECT_TRUE(registry_.StoredKeys(key).empty()); }},
  };
  for (const auto& operation : operations) {
    SCOPED_TRACE(operation.label);
    ClearLog();
    operation.call();
    // Exactly one message: the refusal comes before the map could log anything, and the bool
    // overload does not report twice.
    EXPECT_EQ(Errors(), std::vector<std::string>{refused});
  }
  EXPECT_THAT(journal_, IsEmpty()) << "no listener is called";
  EXPECT_EQ(registry_.CanShowCount("m"), 3) << "nothing is stored";
  EXPECT_EQ(registry_.StoredKeys(""), (std::vector<RDTipsMgr::StoredKey>{{"m", 0}, {"m?", 3}}));
}

TEST(RDTipsMgrInstTest, IsOneRegistryForTheProcess) {
  // Only reads the shared registry, since changes to it would last for the rest of the process.
  EXPECT_EQ(&RDTipsMgr::Inst(), &RDTipsMgr::Inst());
  EXPECT_TRUE(RDTipsMgr::Inst().Enable);
}

}  // namespace
}  // namespace Client
