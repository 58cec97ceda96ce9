// The program's own JSON tree: a strict reader whose messages name a line and
// a column (the settings file is edited by hand), and one canonical writer, so
// that the same tree always gives the same bytes.
//
// Numbers stay the text they were written as; readers of the tree decide what
// a number means. Texts and member names compare under Unicode canonical
// equivalence: a name written with a precomposed letter and the same name
// written with a base letter and a combining mark are one name.
#pragma once

#include <charconv>
#include <cstddef>
#include <initializer_list>
#include <memory_resource>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace quorlin {

class JSONValue {
public:
    enum class Kind { boolean, number, string, array, object, null };

    // A tree read from a document keeps its lists and members in one block
    // of memory per document (see parse()); lists made by code use the heap,
    // as a std::vector does. The block lives as long as any list in it, so
    // subtrees may leave their document and outlive it.
    using Array = std::pmr::vector<JSONValue>;

    // The members of an object tree: a map from name to value, used like a
    // std::map. Names are kept in Normalization Form C (ill-formed UTF-8
    // repaired), so canonically equivalent names are one key, every look-up
    // matches them, and iteration runs in the writer's order: code points after
    // canonical composition. The members sit sorted in one vector, so a tree read
    // from a file costs one allocation per object rather than one per member.
    // Do not change a name through an iterator; insert under the new name instead.
    class Object {
    public:
        using key_type = std::string;
        using mapped_type = JSONValue;
        using value_type = std::pair<std::string, JSONValue>;
        using size_type = std::size_t;
        using iterator = std::pmr::vector<value_type>::iterator;
        using const_iterator = std::pmr::vector<value_type>::const_iterator;

        Object() = default;
        // As with std::map, of two names that are one key the first is kept.
        Object(std::initializer_list<value_type> members);

        iterator begin() { return members_.begin(); }
        iterator end() { return members_.end(); }
        const_iterator begin() const { return members_.begin(); }
        const_iterator end() const { return members_.end(); }
        const_iterator cbegin() const { return members_.cbegin(); }
        const_iterator cend() const { return members_.cend(); }
        size_type size() const { return members_.size(); }
        bool empty() const { return members_.empty(); }
        void clear() { members_.clear(); }

        iterator find(std::string_view name);
        const_iterator find(std::string_view name) const;
        bool contains(std::string_view name) const { return find(name) != end(); }
        size_type count(std::string_view name) const { return contains(name) ? 1 : 0; }
        // Throw std::out_of_range when there is no such member.
        JSONValue& at(std::string_view name);
        const JSONValue& at(std::string_view name) const;
        // Inserts a null member when there is none.
        JSONValue& operator[](std::string_view name);

        // Insert only when the name is not there yet; the bool says whether it was inserted.
        std::pair<iterator, bool> insert(value_type member);
        template <typename... Args> std::pair<iterator, bool> emplace(Args&&... args)
        {
            return insert(value_type(std::forward<Args>(args)...));
        }
        template <typename Name, typename... Args> std::pair<iterator, bool> try_emplace(Name&& name, Args&&... args)
        {
            auto [place, key, found] = locate(std::string(std::forward<Name>(name)));
            if (found)
                return { place, false };
            return { members_.emplace(place, std::piecewise_construct, std::forward_as_tuple(std::move(key)),
                         std::forward_as_tuple(std::forward<Args>(args)...)),
                true };
        }
        template <typename Name, typename Value> std::pair<iterator, bool> insert_or_assign(Name&& name, Value&& value)
        {
            auto [place, key, found] = locate(std::string(std::forward<Name>(name)));
            if (found) {
                place->second = std::forward<Value>(value);
                return { place, false };
            }
            return { members_.emplace(place, std::move(key), std::forward<Value>(value)), true };
        }

        size_type erase(std::string_view name);
        iterator erase(const_iterator position) { return members_.erase(position); }

        friend bool operator==(const Object& a, const Object& b);

    private:
        friend class JSONReader;

        struct Location {
            iterator place; // where the name is, or where it belongs
            std::string key; // the name in NFC
            bool found;
        };
        Location locate(std::string name);

        explicit Object(std::pmr::memory_resource* memory)
            : members_(memory)
        {
        }

        // Sorted by the bytes of the composed names; no name twice.
        std::pmr::vector<value_type> members_;
    };

    struct ParseError;

    // The deepest nesting of arrays and objects, counted together, that the
    // reader accepts. The writer has no limit.
    static constexpr int maxDepth = 64;

    // null
    JSONValue() noexcept { }
    JSONValue(const JSONValue& other);
    JSONValue(JSONValue&& other) noexcept;
    JSONValue& operator=(const JSONValue& other);
    JSONValue& operator=(JSONValue&& other) noexcept;
    // Most values of a read tree are plain: their end costs a test, not a call.
    ~JSONValue()
    {
        if (kind_ != Kind::null && kind_ != Kind::boolean)
            reset();
    }

    static JSONValue boolean(bool value);
    // The text is kept and written exactly as given, unchecked.
    static JSONValue number(std::string text);
    static JSONValue number(long long value);
    // Any other whole-number type, so that number(5) or number(std::int64_t) is not ambiguous.
    template <typename Integer>
    requires(std::is_integral_v<Integer> && !std::is_same_v<Integer, bool>) static JSONValue number(Integer value)
    {
        char digits[24];
        return number(std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr));
    }
    // The shortest text that reads back to the same double (std::to_chars):
    // 1.0 gives "1", 0.1 gives "0.1", 1e21 gives "1e+21", -0.0 gives "-0".
    // Throws std::invalid_argument for infinities and NaN, which JSON cannot hold.
    static JSONValue number(double value);
    // Ill-formed UTF-8 is repaired (U+FFFD), so every tree writes readable JSON.
    static JSONValue string(std::string text);
    static JSONValue array(Array items);
    static JSONValue object(Object members);
    static JSONValue null();

    Kind kind() const { return kind_; }
    bool isNull() const { return kind() == Kind::null; }
    std::optional<bool> boolValue() const;
    // The number's text as written; nullptr for every other kind.
    const std::string* numberText() const;
    // The text of a string tree; nullptr for every other kind (a number has no text here).
    const std::string* text() const;
    const Array* items() const;
    const Object* members() const;
    // The same, to change the tree in place rather than rebuild it.
    Array* mutableItems() { return kind_ == Kind::array ? &array_ : nullptr; }
    Object* mutableMembers() { return kind_ == Kind::object ? &object_ : nullptr; }
    // The member with that name (canonically equivalent names match); nullptr
    // when this is not an object or has no such member.
    const JSONValue* member(std::string_view name) const;
    // nullptr when this is not an array or the index is not below the element count.
    const JSONValue* element(std::size_t index) const;

    // Reads one whole document (a leading UTF-8 byte-order mark is skipped).
    // Throws ParseError; never gives a partial tree. The lists and members of
    // the tree are taken from one growing block for the document, which is
    // freed once none of them is left; lists that grow later take their room
    // from it too.
    static JSONValue parse(std::string_view bytes);

    // The canonical form: two-space indent, names sorted, arrays of plain
    // values on one line, a final line feed; UTF-8, never a byte-order mark.
    std::string serialized() const;
    // The same text, with room made for `expected` bytes instead of sizing
    // it by a walk of the tree first: for a tree written again much as it
    // was written last, whose length is known.
    std::string serialized(std::size_t expected) const;
    // The same without any whitespace or final line feed: names sorted, for
    // files that are read by programs only (touch recordings).
    std::string compactSerialized() const;

    // One text as a JSON string, in double quotes, escaped as the canonical
    // writer escapes it (ill-formed UTF-8 repaired first), for texts written
    // into messages and lists outside a tree.
    static std::string quoted(std::string_view text);
    // The texts as a JSON array on one line: ["a", "b"].
    static std::string quotedList(const std::vector<std::string>& texts);

    // Structural equality: numbers compare as texts (1 and 1.0 differ), texts
    // and names under canonical equivalence, objects in any order.
    friend bool operator==(const JSONValue& a, const JSONValue& b);
    // Equality to the byte: as ==, but texts only with the same bytes, not
    // only canonically equivalent ones.
    static bool identical(const JSONValue& a, const JSONValue& b);

private:
    friend class JSONReader;

    void write(std::string& out, int depth) const;
    void writeCompact(std::string& out) const;
    // The byte count that write() gives at this depth.
    std::size_t writtenSize(int depth) const;
    // Ends the life of the payload; the value is null afterwards.
    void reset() noexcept;
    // Moves the payload of `other` into this value, which must be null.
    void takeFrom(JSONValue& other) noexcept;

    // A tagged union rather than std::variant: trees of a settings file hold
    // tens of thousands of values, and a plain switch on the kind moves and
    // destroys them faster than the variant's dispatch through tables.
    // Texts own their bytes; lists and members of a read tree sit in their
    // document's block, which counts what it handed out and is given back
    // when the last of it is freed: trees are not only read but built, edited
    // and merged, and subtrees move from one document into another.
    Kind kind_ = Kind::null;
    union {
        bool boolean_;
        std::string text_; // the text of a string, or a number as written
        Array array_;
        Object object_;
    };
};

struct JSONValue::ParseError : std::runtime_error {
    ParseError(int line, int column, std::string message);

    int line; // 1-based
    int column; // 1-based, in code points
    std::string message;

    // "line 3, column 7: a value is expected here"
    std::string description() const;

    friend bool operator==(const ParseError& a, const ParseError& b)
    {
        return a.line == b.line && a.column == b.column && a.message == b.message;
    }
};

} // namespace quorlin
