// SPDX-License-Identifier: MIT
// The object table.
#include "MetafileState.h"

void ObjectTable::PutInLowestFree(const GdiObject& object) {
    std::uint32_t index;
    if (!freed_.empty()) {
        index = *freed_.begin();
        freed_.erase(freed_.begin());
    } else if (end_ < kMaxWindowsObjects) {
        index = end_++;
    } else {
        return;  // the table is full: the object is not made
    }
    objects_[index] = object;
}

const GdiObject* ObjectTable::Find(std::uint32_t index) const {
    const auto it = objects_.find(index);
    return it == objects_.end() ? nullptr : &it->second;
}

void ObjectTable::Delete(std::uint32_t index) {
    if (objects_.erase(index) != 0 && index < end_) freed_.insert(index);
}
