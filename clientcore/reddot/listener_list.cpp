/*
 * Keeps callbacks in a vector beside a version number that changes with it, so a running call loop
 * can notice that its own list was altered.
 */
#include "clientcore/reddot/listener_list.h"

#include <algorithm>

#include "clientcore/reddot/internal/collection_modified.h"

namespace Client {

bool ListenerList::Contains(const Listener& listener) const {
  return std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end();
}

void ListenerList::Append(const Listener& listener) {
  listeners_.push_back(listener);
  ++version_;
}

bool ListenerList::RemoveFirst(const Listener& listener) {
  const auto found = std::find(listeners_.begin(), listeners_.end(), listener);
  if (found == listeners_.end()) return false;
  listeners_.erase(found);
  ++version_;
  return true;
}

void ListenerList::InvokeAll(bool isShow) const {
  const std::uint32_t version = version_;
  for (std::size_t i = 0; i < listeners_.size(); ++i) {
    // A copy: the call may change the vector that holds the listener.
    const Listener listener = listeners_[i];
    listener(isShow);
    // Tested after the call, so a listener that removes itself still finishes; the throw follows
    // even when that listener was the last one.
    if (version_ != version) internal::ThrowCollectionModified();
  }
}

}  // namespace Client
