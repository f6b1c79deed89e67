/*
 * Checks callback identity first, then the list that relies on it. Badge counts true and false
 * calls apart, so a test sees both that a callback ran and which value it got. The list tests look
 * up and remove with freshly bound values, which works because equality compares operation and
 * receiver. The last test changes a list from inside its own call loop.
 */
#include "clientcore/reddot/listener.h"

#include <gtest/gtest.h>

#include "clientcore/platform/errors.h"
#include "clientcore/reddot/listener_list.h"

namespace Client {
namespace {

struct Badge {
  int shows = 0;
  int hides = 0;
  void OnRedDot(bool isShow) { ++(isShow ? shows : hides); }
  // The same body as OnRedDot: still another operation.
  void OnOther(bool isShow) { ++(isShow ? shows : hides); }
};

// A free operation can only count in a global; tests compare before and after.
int freeCalls = 0;
void CountCall(bool) { ++freeCalls; }

TEST(ListenerTest, CallsTheBoundOperationOnItsReceiver) {
  Badge badge;
  const Listener listener = Listener::Bind<&Badge::OnRedDot>(&badge);
  listener(true);
  listener(false);
  listener(true);
  EXPECT_EQ(badge.shows, 2);
  EXPECT_EQ(badge.hides, 1);
  const int before = freeCalls;
  Listener::Bind<&CountCall>()(true);
  EXPECT_EQ(freeCalls, before + 1);
}

TEST(ListenerTest, EqualWhenOperationAndReceiverAreEqual) {
  Badge badge, other;
  const struct {
    const char* name;
    Listener left, right;
    bool equal;
  } cases[] = {
      {"made afresh", Listener::Bind<&Badge::OnRedDot>(&badge),
       Listener::Bind<&Badge::OnRedDot>(&badge), true},
      {"other receiver", Listener::Bind<&Badge::OnRedDot>(&badge),
       Listener::Bind<&Badge::OnRedDot>(&other), false},
      {"other operation", Listener::Bind<&Badge::OnRedDot>(&badge),
       Listener::Bind<&Badge::OnOther>(&badge), false},
      {"free operation", Listener::Bind<&CountCall>(), Listener::Bind<&CountCall>(), true},
      {"absent", Listener(), Listener(), true},
      {"absent and bound", Listener(), Listener::Bind<&CountCall>(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.left == c.right, c.equal);
  }
  EXPECT_FALSE(static_cast<bool>(Listener()));
  EXPECT_TRUE(static_cast<bool>(Listener::Bind<&CountCall>()));
}

TEST(ListenerListTest, KeepsRegistrationOrderAndRemovesTheFirstEqual) {
  Badge a, b;
  ListenerList list;
  list.Append(Listener::Bind<&Badge::OnRedDot>(&a));
  list.Append(Listener::Bind<&Badge::OnRedDot>(&b));
  // Append does not filter duplicates, so the list holds a, b, a; the removal below takes index 0
  // and leaves b, a.
  list.Append(Listener::Bind<&Badge::OnRedDot>(&a));
  EXPECT_TRUE(list.RemoveFirst(Listener::Bind<&Badge::OnRedDot>(&a)));
  ASSERT_EQ(list.Size(), 2u);
  EXPECT_EQ(list[0], Listener::Bind<&Badge::OnRedDot>(&b));
  EXPECT_EQ(list[1], Listener::Bind<&Badge::OnRedDot>(&a));
  // Same receiver and an identical body, yet a different operation, so nothing matches and the
  // list stays as it was.
  EXPECT_FALSE(list.RemoveFirst(Listener::Bind<&Badge::OnOther>(&a)));
  EXPECT_TRUE(list.Contains(Listener::Bind<&Badge::OnRedDot>(&b)));
  list.InvokeAll(true);
  // One call each for the remaining b and a: 1 + 1 = 2.
  EXPECT_EQ(a.shows + b.shows, 2);
}

struct SelfRemover {
  ListenerList* list;
  int calls = 0;
  void OnChange(bool) {
    ++calls;
    // The value bound here equals the registered one, so the removal succeeds and changes the
    // version while InvokeAll is still looping.
    list->RemoveFirst(Listener::Bind<&SelfRemover::OnChange>(this));
  }
};

TEST(ListenerListTest, AChangeDuringTheCallsEndsThemWithInvalidOperation) {
  ListenerList list;
  SelfRemover remover{&list};
  Badge later;
  list.Append(Listener::Bind<&SelfRemover::OnChange>(&remover));
  list.Append(Listener::Bind<&Badge::OnRedDot>(&later));
  EXPECT_THROW(list.InvokeAll(true), Platform::InvalidOperationException);
  EXPECT_EQ(remover.calls, 1);
  EXPECT_EQ(later.shows, 0);
  // The removal stands although the loop threw: 2 - 1 = 1, the badge's listener.
  EXPECT_EQ(list.Size(), 1u);
}

}  // namespace
}  // namespace Client
