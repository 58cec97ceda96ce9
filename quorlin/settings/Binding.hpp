// A get/set pair over a value that lives elsewhere (the window's draft). Every
// read goes to the owner afresh, so edits that follow each other before the
// view is drawn again all land on the latest value.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace quorlin {

template <class T> struct Binding {
    std::function<T()> get;
    std::function<void(T)> set;
    // Where the owner keeps the value, for reading it in place; none when a
    // read makes the value afresh. A reader that needs one element of a long
    // list then copies that element, not the whole list.
    std::function<const T*()> place = {};

    T operator()() const { return get(); }

    // The value as it is now: in place where the owner keeps it, else read
    // into `held`. Valid until the owner's next change.
    const T& view(std::optional<T>& held) const
    {
        if (place) {
            if (const T* kept = place())
                return *kept;
        }
        held = get();
        return *held;
    }

    // A binding over a value the binding itself owns, for views made alone.
    static Binding constant(T value)
    {
        auto box = std::make_shared<T>(std::move(value));
        return { [box] { return *box; }, [box](T next) { *box = std::move(next); } };
    }

    // A binding to a part of this one's value.
    template <class Part, class Read, class Write> Binding<Part> part(Read read, Write write) const
    {
        Binding whole = *this;
        // Read in place where the owner keeps the value: a part of a large
        // value (the tuning of a long draft) then costs only its own copy.
        return { [whole, read] {
                    std::optional<T> held;
                    return read(whole.view(held));
                },
            [whole, write](Part next) {
                T value = whole.get();
                write(value, std::move(next));
                whole.set(std::move(value));
            } };
    }
};

} // namespace quorlin
