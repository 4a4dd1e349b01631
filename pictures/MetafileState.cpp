// SPDX-License-Identifier: MIT
// The object table.
#include "MetafileState.h"

namespace {
// What an entry holds of the budget: the object, the table's node and what a pen, brush or font
// keeps beside it (a face name); a pattern's pixels hold a lease of their own. Where the budget
// has no room for it, the object is not made, as the system makes none without memory.
constexpr std::size_t kEntryBytes = sizeof(GdiObject) + 128;
}  // namespace

void ObjectTable::Put(std::uint32_t index, const GdiObject& object) {
    if (index >= capacity_) return;
    auto found = objects_.find(index);
    if (found != objects_.end()) {
        found->second.object = object;
        return;
    }
    if (!picture_memory::Fits(kEntryBytes)) return;
    objects_.emplace(index, Entry{object, MemoryLease(kEntryBytes)});
}

void ObjectTable::PutInLowestFree(const GdiObject& object) {
    std::uint32_t index;
    if (!picture_memory::Fits(kEntryBytes)) return;
    if (!freed_.empty()) {
        index = *freed_.begin();
        freed_.erase(freed_.begin());
    } else if (end_ < capacity_) {
        index = end_++;
    } else {
        return;  // the table is full: the object is not made
    }
    objects_.emplace(index, Entry{object, MemoryLease(kEntryBytes)});
}

const GdiObject* ObjectTable::Find(std::uint32_t index) const {
    const auto it = objects_.find(index);
    return it == objects_.end() ? nullptr : &it->second.object;
}

void ObjectTable::Delete(std::uint32_t index) {
    if (objects_.erase(index) != 0 && index < end_) freed_.insert(index);
}
