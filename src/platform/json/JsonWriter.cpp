#include "platform/json/JsonWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/json/JsonNumber.h"

namespace brindle {
namespace {

bool HasFiniteDouble(const boost::json::value& value) {
    switch (value.kind()) {
        case boost::json::kind::double_:
            return std::isfinite(value.get_double());
        case boost::json::kind::array:
            for (const boost::json::value& item : value.get_array()) {
                if (HasFiniteDouble(item)) return true;
            }
            return false;
        case boost::json::kind::object:
            for (const auto& member : value.get_object()) {
                if (HasFiniteDouble(member.value())) return true;
            }
            return false;
        default:
            return false;
    }
}

// Text that Boost would write as it stands between quotes: printable ASCII
// but for the quote and the backslash.
bool IsPlain(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return c >= 0x20 && c < 0x7f && c != '"' && c != '\\';
    });
}

}  // namespace

void JsonWriter::Value(const boost::json::value& value) {
    // Boost's writer does a whole tree without fractions in one pass.
    if ((value.is_object() || value.is_array()) && !HasFiniteDouble(value)) {
        writer_.reset(&value);
        Drain();
        return;
    }
    Write(value);
}

void JsonWriter::String(std::string_view text) {
    if (IsPlain(text)) {
        out_ += '"';
        out_.append(text);
        out_ += '"';
        return;
    }
    writer_.reset(boost::json::string_view(text.data(), text.size()));
    Drain();
}

template <typename T>
void JsonWriter::Integer(T value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out_.append(digits, end);
}

// Boost writes doubles as "8E-1"; they and the scalars are written here,
// as Boost writes everything else.
void JsonWriter::Write(const boost::json::value& value) {
    switch (value.kind()) {
        case boost::json::kind::double_:
            if (std::isfinite(value.get_double())) {
                JsonNumber::Append(out_, value.get_double());
                return;
            }
            break;
        case boost::json::kind::int64:
            Integer(value.get_int64());
            return;
        case boost::json::kind::uint64:
            Integer(value.get_uint64());
            return;
        case boost::json::kind::bool_:
            out_ += value.get_bool() ? "true" : "false";
            return;
        case boost::json::kind::null:
            out_ += "null";
            return;
        case boost::json::kind::string:
            String(value.get_string());
            return;
        case boost::json::kind::array: {
            out_ += '[';
            const char* separator = "";
            for (const boost::json::value& item : value.get_array()) {
                out_ += separator;
                Write(item);
                separator = ",";
            }
            out_ += ']';
            return;
        }
        case boost::json::kind::object: {
            out_ += '{';
            const char* separator = "";
            for (const auto& member : value.get_object()) {
                out_ += separator;
                String(member.key());
                out_ += ':';
                Write(member.value());
                separator = ",";
            }
            out_ += '}';
            return;
        }
        default:
            break;
    }
    writer_.reset(&value);
    Drain();
}

// Appends what the writer was reset to: a short text (a key, a scalar)
// through a stack buffer, a long one straight into the string's spare room,
// which grows as it fills.
void JsonWriter::Drain() {
    char buffer[256];
    const boost::json::string_view first = writer_.read(buffer);
    out_.append(first.data(), first.size());
    std::size_t length = out_.size();
    while (!writer_.done()) {
        out_.resize(std::max(out_.capacity(), length + sizeof buffer));
        length += writer_.read(out_.data() + length, out_.size() - length).size();
    }
    out_.resize(length);
}

}  // namespace brindle
