#include "transform_slots.h"

namespace MSXML2::detail {
namespace {

struct Slots {
    std::mutex mtx;
    std::condition_variable cvFree;
    int free = TransformSlot::kSlots;
};

Slots& slots() {
    static Slots s_slots;
    return s_slots;
}

}  // namespace

TransformSlot::TransformSlot() {
    Slots& s = slots();
    std::unique_lock lock(s.mtx);
    s.cvFree.wait(lock, [&] { return s.free > 0; });
    --s.free;
}

TransformSlot::~TransformSlot() {
    Slots& s = slots();
    {
        std::lock_guard lock(s.mtx);
        ++s.free;
    }
    s.cvFree.notify_one();
}

}  // namespace MSXML2::detail
