#pragma once

#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>

#include "platform/keyboard.h"
#include "platform/pacer.h"
#include "platform/terminal/key_decoder.h"

namespace podium {

// What the POSIX and the Windows keyboard share: the keys read so far, Poll's
// pace, the end request that ends the run until KeepRunStatus, and the reading
// of bytes through the key decoder. A system's keyboard says how an end request
// is seen, how pending input is read and how a wait for input is made.
//
// A pass polls once per record (PollTakesEscape), so a poll asks the system at
// most once a millisecond (and reads the clock only every few polls to know
// when) and otherwise answers from the keys read before. Bytes that follow an
// Escape within kSequenceGap belong to the same key. Every call but the quiet
// record polls first looks for an end request and, until KeepRunStatus, throws
// EndOfRun with its exit status.
class SystemKeyboard : public Keyboard {
 public:
  static constexpr std::chrono::milliseconds kSequenceGap{50};

  int Poll() override;
  int PollNow() override;
  // Blocks until a key, the end of input (kEndOfInput) or an end request.
  int WaitKey() override;
  void CheckEndRequest() override;
  void KeepRunStatus() override { keepStatus_ = true; }

 protected:
  // `attention` is nonzero whenever PendingEndStatus may be nonzero or
  // BeforeLook may have work; no quiet record polls are granted while it is.
  // A system that cannot tell leaves it at the one that is always nonzero.
  explicit SystemKeyboard(const volatile std::sig_atomic_t& attention = kAlwaysLook)
      : attention_(&attention) {}

  // The exit status of a pending end request; 0 when none is pending.
  virtual int PendingEndStatus() const = 0;
  // Done first by every poll and wait (the POSIX keyboard takes the terminal
  // again after a stop and continue).
  virtual void BeforeLook() {}
  // Reads what input is pending, without waiting but for the rest of a sequence.
  virtual void ReadPending() = 0;
  // Blocks until input or an end request may have come.
  virtual void WaitForInput() = 0;
  // For an input of bytes: reads once if bytes come within
  // `timeoutMilliseconds`, feeding them to Feed; false if none came.
  virtual bool ReadBytes(int timeoutMilliseconds);

  // ReadPending for an input of bytes: all that ReadBytes has at once, then the
  // rest of an unfinished sequence, which ends as a key of its own when no byte
  // comes within kSequenceGap.
  void ReadPendingBytes();
  // How many bytes a read may take: a byte makes at most one key (a sequence
  // makes one for all its bytes), so reading no more than there is room for
  // loses none; the rest waits in the system for the next read.
  std::size_t ByteRoom() const;
  void Feed(const std::uint8_t* bytes, std::size_t count);
  // No key will come any more.
  void EndInput();
  bool ended() const { return ended_; }
  KeyQueue& keys() { return keys_; }

 private:
  // True when an end request is pending and the run keeps its status; throws
  // EndOfRun with the request's status when one is pending before that.
  bool EndRequestSeen() const;

  // The poll after the quiet ones: it settles them, polls, and grants the next
  // quiet polls: as many as keys before the first Escape among those read
  // before, or, with none read, the polls before the pacer looks at the clock;
  // none while a signal asks for attention.
  bool PollPastQuiet() override;
  // Does to the keys and the pacer what the quiet polls used so far would
  // have done one by one, and ends their run (before any other call).
  void SettleQuietPolls();
  static const volatile std::sig_atomic_t kAlwaysLook;
  int TakeKey() { return keys_.empty() ? kNoKey : keys_.Pop(); }

  const volatile std::sig_atomic_t* attention_;
  KeyDecoder decoder_;
  KeyQueue keys_;
  bool ended_ = false;
  Pacer pacer_{kKeyPollInterval, kPollsPerClockLook};
  bool keepStatus_ = false;
  // The quiet polls last granted (quietPolls_ counts them down), and whether
  // each takes a key read before (else it is one of the pacer's events).
  int quietGranted_ = 0;
  bool quietTakesKeys_ = false;
};

}  // namespace podium
