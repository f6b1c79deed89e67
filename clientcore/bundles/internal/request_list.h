// RequestList: requests in a list order, each URL at most once, with an index
// by URL so that lookups and removals by URL take constant time.
//
// WaitingList keeps the list in descending priority, first come first within
// equal priority, and finds the insertion point through the first request of
// each priority, so that insertion takes logarithmic time in the number of
// distinct priorities rather than linear time in the number of requests.
// Thread-safety: engine main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <string_view>
#include <unordered_map>

#include "clientcore/bundles/www_request.h"

namespace Client::internal {

class RequestList {
 public:
  using iterator = std::list<WWWRequest>::iterator;

  bool Contains(std::string_view url) const { return index_.contains(url); }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  iterator begin() { return items_.begin(); }
  iterator end() { return items_.end(); }

  // Inserts `request` before `position`. REQUIRES: !Contains(request.url).
  iterator Insert(iterator position, WWWRequest&& request) {
    const iterator inserted = items_.insert(position, std::move(request));
    index_.emplace(inserted->url, inserted);
    return inserted;
  }
  // The request filed under `url`, or end().
  iterator Find(std::string_view url) {
    const auto found = index_.find(url);
    return found == index_.end() ? items_.end() : found->second;
  }
  // Removes the request at `position` and hands it out.
  WWWRequest Extract(iterator position) {
    index_.erase(std::string_view(position->url));
    WWWRequest request = std::move(*position);
    items_.erase(position);
    return request;
  }
  void Clear() {
    index_.clear();
    items_.clear();
  }

 private:
  // Keys view the `url` of the list nodes, which neither move nor change
  // while listed.
  std::list<WWWRequest> items_;
  std::unordered_map<std::string_view, iterator> index_;
};

class WaitingList {
 public:
  using iterator = RequestList::iterator;

  bool Contains(std::string_view url) const { return list_.Contains(url); }
  std::size_t size() const { return list_.size(); }
  bool empty() const { return list_.empty(); }
  iterator begin() { return list_.begin(); }
  iterator end() { return list_.end(); }

  // Inserts `request` before the first request of strictly lower priority.
  // REQUIRES: !Contains(request.url).
  iterator Insert(WWWRequest&& request) {
    const std::int32_t priority = request.priority;
    // Keys run in descending order, so this is the first lower priority.
    const auto lower = firstOfPriority_.upper_bound(priority);
    const iterator position = lower == firstOfPriority_.end() ? list_.end() : lower->second;
    const iterator inserted = list_.Insert(position, std::move(request));
    firstOfPriority_.try_emplace(priority, inserted);
    return inserted;
  }
  iterator Find(std::string_view url) { return list_.Find(url); }
  WWWRequest Extract(iterator position) {
    const auto first = firstOfPriority_.find(position->priority);
    if (first->second == position) {
      const iterator next = std::next(position);
      if (next != list_.end() && next->priority == position->priority) {
        first->second = next;
      } else {
        firstOfPriority_.erase(first);
      }
    }
    return list_.Extract(position);
  }
  void Clear() {
    firstOfPriority_.clear();
    list_.Clear();
  }

 private:
  RequestList list_;
  std::map<std::int32_t, iterator, std::greater<>> firstOfPriority_;
};

}  // namespace Client::internal
