// Work that may run after the object it was handed out by is gone (a timer's
// action, work put off to the next turn of the loop, a callback kept by a part
// or a dialog that outlives it) reaches that object through a Guard, which
// reads null from the moment the object's Lifeline goes. Everything runs on
// the one main thread: a guard is checked and used in one go.
#pragma once

#include <memory>
#include <utility>

namespace quorlin {

template <class T> class Lifeline;

// A copyable handle on an object that may be gone: null once it is.
template <class T> class Guard {
public:
    Guard() = default;

    T* get() const { return alive_.lock().get(); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return !alive_.expired(); }

private:
    friend class Lifeline<T>;
    explicit Guard(std::weak_ptr<T> alive)
        : alive_(std::move(alive))
    {
    }

    std::weak_ptr<T> alive_;
};

// A member of the object it guards, declared last so that it is the first
// member to go: from the object's destruction on, every guard reads null.
template <class T> class Lifeline {
public:
    // Owns nothing: the deleter leaves the object to its owner.
    explicit Lifeline(T* object)
        : alive_(object, [](T*) {})
    {
    }
    Lifeline(const Lifeline&) = delete;
    Lifeline& operator=(const Lifeline&) = delete;

    Guard<T> guard() const { return Guard<T>(alive_); }

private:
    std::shared_ptr<T> alive_;
};

} // namespace quorlin
