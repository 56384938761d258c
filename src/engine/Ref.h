#pragma once

#include <memory>

namespace wr {

// A weak handle to an object or component: tests false once its target has been destroyed.
// Never owns its target; the scene does.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    explicit Ref(std::weak_ptr<T> target) : target(std::move(target)), raw(this->target.lock().get()) {}
    template <class U>
    Ref(const Ref<U>& other) : target(other.Weak()), raw(other.raw) {}

    explicit operator bool() const { return !target.expired(); }
    // The target, or null once it is destroyed. Objects die on the main thread only, so a live count
    // is as good as a lock here, and far cheaper.
    T* Get() const { return target.expired() ? nullptr : raw; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    void Reset() {
        target.reset();
        raw = nullptr;
    }
    const std::weak_ptr<T>& Weak() const { return target; }

    bool operator==(const Ref& other) const {
        return !target.owner_before(other.target) && !other.target.owner_before(target);
    }
    bool operator==(const T* other) const { return Get() == other; }

private:
    template <class U>
    friend class Ref;
    std::weak_ptr<T> target;
    T* raw = nullptr; // what the target was; valid while the target lives
};

} // namespace wr
