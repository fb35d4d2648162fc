#pragma once

#include <boost/json.hpp>
#include <string>
#include <string_view>

namespace brindle {

// Compact JSON text appended to a caller's string, written exactly as
// Json::Serialize writes whole documents, so a document can be assembled
// from parts (values, keys, literal text) without building it as a tree.
class JsonWriter {
public:
    explicit JsonWriter(std::string& out) : out_(out) {}

    void Value(const boost::json::value& value);
    // A string, quoted and escaped (a key).
    void String(std::string_view text);
    // Text that is JSON already (punctuation, literals).
    void Raw(std::string_view text) { out_.append(text); }

private:
    void Write(const boost::json::value& value);
    template <typename T>
    void Integer(T value);
    void Drain();

    std::string& out_;
    boost::json::serializer writer_;
};

}  // namespace brindle
