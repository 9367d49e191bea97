#include "engine/scene/Object.h"

#include <cassert>

namespace engine {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 0;
};

// One table for the whole process: the engine runs on one thread, and a handle must stay
// meaningful across worlds in tests and across scene loads.
struct HandleTable {
    std::vector<Slot> slots{Slot{}}; // slot 0 is never used, so a zero id is always empty
    std::vector<uint32_t> freeList;

    ObjectId Add(Object* object) {
        uint32_t index;
        if (!freeList.empty()) {
            index = freeList.back();
            freeList.pop_back();
        } else {
            index = uint32_t(slots.size());
            slots.push_back({});
        }
        Slot& slot = slots[index];
        slot.object = object;
        ++slot.generation;
        if (slot.generation == 0) slot.generation = 1;
        return {index, slot.generation};
    }

    void Remove(ObjectId id) {
        Slot& slot = slots[id.index];
        assert(slot.generation == id.generation);
        slot.object = nullptr;
        freeList.push_back(id.index);
    }
};

HandleTable& Table() {
    static HandleTable table;
    return table;
}

} // namespace

Object::Object() : id_(Table().Add(this)) {}

Object::~Object() { Table().Remove(id_); }

Object* Object::Find(ObjectId id) {
    const HandleTable& table = Table();
    if (id.index == 0 || id.index >= table.slots.size()) return nullptr;
    const Slot& slot = table.slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

} // namespace engine
