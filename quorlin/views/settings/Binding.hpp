// A get/set pair over a value that lives elsewhere (the window's draft). Every
// read goes to the owner afresh, so edits that follow each other before the
// view is drawn again all land on the latest value.
#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace quorlin {

template <class T> struct Binding {
    std::function<T()> get;
    std::function<void(T)> set;

    T operator()() const { return get(); }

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
        return { [whole, read] { return read(whole.get()); },
            [whole, write](Part next) {
                T value = whole.get();
                write(value, std::move(next));
                whole.set(std::move(value));
            } };
    }
};

} // namespace quorlin
