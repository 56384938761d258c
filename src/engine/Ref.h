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
    explicit Ref(std::weak_ptr<T> target) : target(std::move(target)) {}
    template <class U>
    Ref(const Ref<U>& other) : target(other.Weak()) {}

    explicit operator bool() const { return !target.expired(); }
    // The target, or null once it is destroyed.
    T* Get() const { return target.lock().get(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    void Reset() { target.reset(); }
    const std::weak_ptr<T>& Weak() const { return target; }

    bool operator==(const Ref& other) const {
        return !target.owner_before(other.target) && !other.target.owner_before(target);
    }
    bool operator==(const T* other) const { return Get() == other; }

private:
    std::weak_ptr<T> target;
};

} // namespace wr
