/*
 * Registers member functions and a free function on a channel and compares the order of their
 * calls with an expected list. The listeners write to one shared log, which a test must clear
 * before it invokes anything.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/event_channel.h"

namespace {

std::vector<std::string> g_log;

struct Listener {
  std::string name;
  // Needed just by a listener that removes itself; the others leave it null.
  engine::EventChannel<int>* channel = nullptr;
  void Hear(int v) { g_log.push_back(name + ":" + std::to_string(v)); }
  void Other(int v) { g_log.push_back(name + ".other:" + std::to_string(v)); }
  // Changes the listener list from inside Invoke, while the channel is still going through it.
  void LeaveWhenHearing(int) {
    g_log.push_back(name + ".leaves");
    channel->RemoveListener<&Listener::LeaveWhenHearing>(*this);
  }
};

void Free(int v) { g_log.push_back("free:" + std::to_string(v)); }

TEST(EventChannelTest, InvokesInOrderAddedAndRemovesByObjectAndOperation) {
  g_log.clear();
  engine::EventChannel<int> channel;
  Listener a{"a"}, b{"b"};
  channel.AddListener<&Listener::Hear>(a);
  channel.AddListener(&Free);
  channel.AddListener<&Listener::Hear>(b);
  channel.AddListener<&Listener::Other>(a);
  channel.Invoke(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:1", "free:1", "b:1", "a.other:1"}));

  g_log.clear();
  // An entry is found by object and operation together, so b's Hear and a's Other both stay.
  channel.RemoveListener<&Listener::Hear>(a);  // a's other operation stays
  channel.RemoveListener<&Listener::Hear>(a);  // nothing left to remove: no effect
  channel.RemoveListener(&Free);
  channel.Invoke(2);
  EXPECT_EQ(g_log, (std::vector<std::string>{"b:2", "a.other:2"}));
}

TEST(EventChannelTest, ListenerMayRemoveItselfWhileTheChannelRuns) {
  g_log.clear();
  engine::EventChannel<int> channel;
  Listener a{"a", &channel}, b{"b"};
  channel.AddListener<&Listener::LeaveWhenHearing>(a);
  channel.AddListener<&Listener::Hear>(b);
  channel.Invoke(1);
  channel.Invoke(2);
  // "b:1" shows that a's removal did not make the running Invoke skip the listener after it.
  EXPECT_EQ(g_log, (std::vector<std::string>{"a.leaves", "b:1", "b:2"}));
  EXPECT_EQ(channel.ListenerCount(), 1u);
}

}  // namespace
