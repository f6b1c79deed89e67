// ListenerList: the listeners registered on one red-dot key, in registration
// order. The registry owns every list; the copies of a key's record share it.
//
// InvokeAll calls the listeners in order. A listener must not add or remove
// listeners of the list being called: such a change ends the calls with
// Platform::InvalidOperationException (after the listener that made it
// returns). An error raised by a listener ends the calls and passes through.
// Thread-safety: none; used from the engine's main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "clientcore/reddot/listener.h"

namespace Client {

class ListenerList {
 public:
  std::size_t Size() const { return listeners_.size(); }
  [[nodiscard]] bool Empty() const { return listeners_.empty(); }
  // REQUIRES: index < Size().
  const Listener& operator[](std::size_t index) const { return listeners_[index]; }

  [[nodiscard]] bool Contains(const Listener& listener) const;
  void Append(const Listener& listener);
  // Removes the first listener equal to `listener`; false when there is none.
  bool RemoveFirst(const Listener& listener);

  void InvokeAll(bool isShow) const;

 private:
  std::vector<Listener> listeners_;
  std::uint32_t version_ = 0;  // changes with every Append and removal
};

}  // namespace Client
