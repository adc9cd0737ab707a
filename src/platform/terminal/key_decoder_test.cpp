/*
 * Feeds byte strings to a KeyDecoder and compares the keys that arrive in its KeyQueue, then tries
 * the queue's ring by itself. Keys() acts as a caller whose input has gone quiet: it feeds
 * everything, flushes what is unfinished and empties the queue.
 */
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keyboard.h"

namespace podium {
namespace {

// The keys the bytes make, with the wait for more bytes over at the end.
std::vector<int> Keys(const std::string& bytes) {
  KeyDecoder decoder;
  KeyQueue queue;
  for (char c : bytes) {
    // The cast keeps 0x82 at 130 where char is signed, instead of a negative value.
    decoder.Feed(static_cast<std::uint8_t>(c), queue);
  }
  decoder.Flush(queue);
  std::vector<int> keys;
  while (!queue.empty()) {
    keys.push_back(queue.Pop());
  }
  return keys;
}

TEST(KeyDecoder, SplitsBytesIntoKeys) {
  constexpr int kEsc = kEscapeKey;
  constexpr int kSeq = kSequenceKey;
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<int> keys;
  };
  // With "ESC ESC [ B" the second Escape pushes the first as a key and stays pending itself, so it
  // can still begin the arrow's sequence.
  const Case cases[] = {
      {"plain bytes", "aZ\r", {'a', 'Z', '\r'}},
      {"high bytes are keys", "\x82\xff", {0x82, 0xFF}},
      {"lone Escape", "\x1b", {kEsc}},
      {"up arrow", "\x1b[A", {kSeq}},
      {"arrow in application mode", "\x1bOA", {kSeq}},
      {"F1 of xterm", "\x1bOP", {kSeq}},
      {"F5 with parameters", "\x1b[15~", {kSeq}},
      {"shifted arrow", "\x1b[1;2A", {kSeq}},
      {"F1 of the Linux console", "\x1b[[A", {kSeq}},
      {"Alt with a key", "\x1bx", {kSeq}},
      {"Escape twice", "\x1b\x1b", {kEsc, kEsc}},
      {"Escape then an arrow", "\x1b\x1b[B", {kEsc, kSeq}},
      {"arrows back to back", "\x1b[A\x1b[B", {kSeq, kSeq}},
      {"key after a sequence", "\x1b[Cq", {kSeq, 'q'}},
      {"sequence cut short", "\x1b[1;", {kSeq}},
      {"control byte ends a sequence and stays a key", "\x1b[1\r", {kSeq, '\r'}},
      {"Escape inside a sequence starts the next key", "\x1b[1\x1b", {kSeq, kEsc}},
      // 32 bytes after "ESC [" are one key; the 8 after them are keys of their own.
      {"runaway sequence ends at its limit",
       "\x1b[" + std::string(40, '1'),
       {kSeq, '1', '1', '1', '1', '1', '1', '1', '1'}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Keys(c.bytes), c.keys) << c.what;
  }
}

TEST(KeyDecoder, EscapeIsPendingUntilFlushedOrFollowed) {
  KeyDecoder decoder;
  KeyQueue queue;
  decoder.Feed(27, queue);
  EXPECT_TRUE(decoder.Pending());
  EXPECT_TRUE(queue.empty());
  decoder.Feed('[', queue);
  EXPECT_TRUE(decoder.Pending());
  // The final letter completes the sequence, so the key is there without a Flush.
  decoder.Feed('A', queue);
  EXPECT_FALSE(decoder.Pending());
  ASSERT_FALSE(queue.empty());
  EXPECT_EQ(queue.Pop(), kSequenceKey);
}

TEST(KeyQueue, KeepsOrderAcrossTheRingAndDropsWhatDoesNotFit) {
  KeyQueue queue;
  // Each round moves the ring's start by 200 places, so the second round begins at place 200 and
  // crosses the end after 56 keys.
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 200; ++i) {
      queue.Push(i);
    }
    for (int i = 0; i < 200; ++i) {
      ASSERT_EQ(queue.Pop(), i);
    }
  }
  // The start is now at 600 % 256 = 88, so the fill wraps as well. Keys 256 to 265 find the queue
  // full and are dropped, while the older ones stay.
  for (std::size_t i = 0; i < KeyQueue::kCapacity + 10; ++i) {
    queue.Push(static_cast<int>(i));
  }
  EXPECT_EQ(queue.room(), 0u);
  std::size_t count = 0;
  while (!queue.empty()) {
    EXPECT_EQ(queue.Pop(), static_cast<int>(count++));
  }
  EXPECT_EQ(count, KeyQueue::kCapacity);
}

}  // namespace
}  // namespace podium
