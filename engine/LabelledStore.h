#ifndef BW_LABELLED_STORE_H
#define BW_LABELLED_STORE_H

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace bw {

/// Resources of one kind under unique labels, in the order they were added, up to a fixed
/// capacity. Owns what it holds; the pointers it hands out stay valid until the resource is
/// removed or the store cleared. T has `setLabel` and `getLabel`.
template <typename T>
class LabelledStore {
 public:
  /// Holds at most new_capacity items.
  explicit LabelledStore(int new_capacity) : capacity(new_capacity) {}

  /// Whether it holds as many as it can.
  bool isFull() const { return static_cast<int>(items.size()) >= capacity; }

  /// The first resource with the label, or null.
  T *get(const std::string &label) const {
    for (const std::unique_ptr<T> &item : items) {
      if (item->getLabel() == label) {
        return item.get();
      }
    }
    return nullptr;
  }

  /// Labels the resource and stores it last; the caller has checked that the store is not
  /// full and that the label is free.
  void add(std::unique_ptr<T> item, std::string label) {
    item->setLabel(std::move(label));
    items.push_back(std::move(item));
  }

  /// Deletes the resource with the label, keeping the order of the others; false when there
  /// is none.
  bool remove(const std::string &label) {
    for (auto it = items.begin(); it != items.end(); ++it) {
      if ((*it)->getLabel() == label) {
        items.erase(it);
        return true;
      }
    }
    return false;
  }

  /// Deletes every resource.
  void clear() { items.clear(); }

  /// Calls visit with each resource, in the order they were added.
  template <typename Visit>
  void forEach(Visit visit) const {
    for (const std::unique_ptr<T> &item : items) visit(*item);
  }

 private:
  int capacity;
  std::vector<std::unique_ptr<T>> items;
};

}  // namespace bw

#endif
