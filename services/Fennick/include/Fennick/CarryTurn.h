// The carry turn: the one door through which every write that an interlock checks, or that an
// interlock may read, reaches the real-time database, one at a time for the whole installation
// (every process of every workstation on one KVROOT).
//
// An interlock decides on the "Value" of points of "digital" and "analog" as it reads them then
// (ControlChecks.h); its verdict holds only while no other command changes them between its check
// and the write it lets through. So these writes are carried out in the turn:
// - a discrete control and a virtual point's write: their interlock is run again in the turn;
// - a set point or raise/lower (TapControl): it writes the analog value an interlock reads;
// - a manual entry: the value entered by hand stands for the point's value for every reader until
//   it is activated again, interlocks included;
// - the runtime's own writes of "digital" and "analog" (a display script's setdval, setaval);
// - every read-modify-write of a point's status word (the real-time database's own account of a
//   status command, a manual entry's bit): two workstations setting bits of one word would
//   otherwise each write back a word without the other's bit.
// No interlock reads status words (flashing, alarms, bypass, the end of a manual value), tags,
// protection settings or "digital_vp": commands that write only those are not carried out in the
// turn as a whole; only their read and write of the status word is, as one step. Nor do the
// plant's own values (acquisition, the simulator) or an administrator's rtdb tool: they are the
// plant, not commands.
//
// Order: writes are carried out in the order they fall due (a command falls due when the command
// delay after its acceptance has passed), whichever process accepted them. A command takes its
// place in the order when it is accepted, so that one due earlier goes first even while its
// process is still busy with another. A place whose process has ended is dropped at once; one
// whose process does not come for it (stopped, or busy with other work) stops holding up the
// places behind it a short while after it fell due.
//
// A waiting write is refused only when the turn is stuck: its holder, alive, has held it longer
// than the bound it declared (its own interlock scripts' bound and its write's), as a process
// stopped by a signal does; or a process has kept the order's guard (held only for a look at the
// order) 2 s; or the order is full and no place has gone for 2 s. The refusal names the process in
// the way (its id and program), and a process meets such a stopped process once: its next writes
// are refused at once while it stays. While the holders keep changing, a write waits however long
// the queue ahead of it is; a waiting write sleeps until a place goes. A holder that ended gives
// the turn up.
//
// The turn lives in the installation's named objects (compat/sys): the named mutex
// FENNICK_CONTROL_CARRY guards the order kept in the named mapping FENNICK_CONTROL_CARRY_ORDER.
// When they cannot be made (a full disk, a folder another user holds), the write is refused with
// words that name the cause. Texts are GBK.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fennick {

using CarryClock = std::chrono::steady_clock;

// How long a carry may hold the turn: its write (and whatever it reads to make it), and each
// interlock script it runs (a script is ended at its own bound, kInterlockRunBound).
constexpr std::chrono::milliseconds kCarryWriteBound{2000};
std::chrono::milliseconds CarryHoldBound(std::size_t interlockScripts);

// A place in the installation's order, for a write due at `due`. It is taken when made (waiting a
// moment at most; a place that cannot be taken then is taken when the write's turn is asked for)
// and given up when the write has been carried out or refused, or when the place goes.
class CarryPlace {
 public:
  explicit CarryPlace(CarryClock::time_point due);
  ~CarryPlace();
  CarryPlace(const CarryPlace&) = delete;
  CarryPlace& operator=(const CarryPlace&) = delete;

  CarryClock::time_point Due() const { return due_; }

 private:
  friend bool RunInCarryTurn(CarryPlace& place, std::chrono::milliseconds holdBound,
                             const std::function<void()>& write, std::string* refusal);
  CarryClock::time_point due_;
  std::uint64_t ticket_ = 0;  // 0: not in the order
};

// Waits until the place's turn has come (it is due, no one holds the turn and no place due
// earlier still waits for it), then runs write holding the turn, at most holdBound by its own
// promise, and gives turn and place up. False, with the refusal in *refusal, when the turn cannot
// be had: it is stuck, or the named objects cannot be made or used; write has not run then. A
// thread that already holds the turn runs write at once.
bool RunInCarryTurn(CarryPlace& place, std::chrono::milliseconds holdBound, const std::function<void()>& write,
                    std::string* refusal);

// Whether the calling thread holds the turn now (runs the write of a RunInCarryTurn).
bool ThisThreadHoldsCarryTurn();

// One place of the order as it stands, for the tools and tests that watch it.
struct CarryOrderEntry {
  int pid = 0;
  CarryClock::time_point due;
  bool holding = false;
  std::chrono::milliseconds held{0};   // how long it has held the turn, when holding
  std::chrono::milliseconds bound{0};  // how long it may, when holding
};
// The places, in the order they are carried out; false with the reason (GBK) when the order
// cannot be read.
bool ReadCarryOrder(std::vector<CarryOrderEntry>& entries, std::string* why);

}  // namespace fennick
