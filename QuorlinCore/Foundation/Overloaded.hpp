// Builds one visitor for std::visit out of several lambdas.
#pragma once

namespace quorlin {

template <class... Ts> struct Overloaded : Ts... {
    using Ts::operator()...;
};

// Clang 14 does not deduce aggregate template arguments on its own.
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

} // namespace quorlin
