/*
 * Breaks script values into doubles or code points, blends them and rebuilds a value of the same
 * kind. From fills the parts, text and class, and sets valid_ only once the value was readable.
 * Between mixes two such reads and packs the result by the kind of the end value, which also
 * decides the class and the number of parts. It does not test validity itself, so callers must ask
 * Valid() first.
 */
#include "scripthost/ScriptTweenValue.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <array>
#include <cmath>
#include <cstdint>

#include "scripthost/ScriptText.h"

namespace brindle {
namespace {

// From reads the fields and Between writes them in this order, which is what ties each part to its
// field.
constexpr std::array<const char*, 4> kOffsetFields = {"left", "right", "top", "bottom"};

// Works in whole code points so that a partly revealed string never ends inside a character. The
// text is expected to be well-formed UTF-8.
std::u32string Decode(const std::string& text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // The shifted mask drops the length bits of the lead byte. For E2 82 AC the length is 3
        // and the mask 0x0F, so point goes from 2 to 0x82 to 0x20AC.
        char32_t point = length == 1 ? c : c & (0x7F >> length);
        for (int k = 1; k < length && i + k < text.size(); ++k) point = (point << 6) | (text[i + k] & 0x3F);
        out.push_back(point);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

std::string Encode(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// A missing field reads as 0. The field must be a 32-bit int, because Mono copies the field's own
// size into value.
int32_t ReadInt(MonoObject* object, const char* field) {
    int32_t value = 0;
    if (MonoClassField* found = mono_class_get_field_from_name(mono_object_get_class(object), field))
        mono_field_get_value(object, found, &value);
    return value;
}

}  // namespace

// The early returns leave valid_ false. That is the outcome for null, a bool, a bare float, and an
// object of a reference type other than String or RectOffset.
ScriptTweenValue ScriptTweenValue::From(const ScriptValue& value, const std::string& kind) {
    ScriptTweenValue read;
    read.kind_ = kind;
    if (const int32_t* i = std::get_if<int32_t>(&value)) {
        read.parts_ = {static_cast<double>(*i)};
    } else if (const double* d = std::get_if<double>(&value)) {
        read.parts_ = {*d};
    } else if (const std::string* s = std::get_if<std::string>(&value)) {
        read.text_ = Decode(*s);
    } else if (const ScriptHandle* h = std::get_if<ScriptHandle>(&value); h && h->Target()) {
        MonoObject* object = h->Target();
        read.klass_ = mono_object_get_class(object);
        if (kind == "RectOffset") {
            for (const char* field : kOffsetFields) read.parts_.push_back(ReadInt(object, field));
        } else if (kind == "Int32" || kind == "Double") {
            read.parts_ = {kind == "Int32" ? *static_cast<int32_t*>(mono_object_unbox(object))
                                           : *static_cast<double*>(mono_object_unbox(object))};
            // A boxed number ends up in the same form as a plain one; Between answers these kinds
            // without needing a class.
            read.klass_ = nullptr;
        } else if (kind == "String") {
            read.text_ = Decode(ScriptText::FromManaged(reinterpret_cast<MonoString*>(object)));
            read.klass_ = nullptr;
        } else if (mono_class_is_valuetype(read.klass_)) {
            // The struct is read as an unbroken run of floats, so it must hold nothing else: 12
            // bytes give three parts.
            const auto* floats = static_cast<const float*>(mono_object_unbox(object));
            const int count = mono_class_value_size(read.klass_, nullptr) / static_cast<int>(sizeof(float));
            read.parts_.assign(floats, floats + count);
        } else {
            return read;
        }
    } else {
        return read;
    }
    read.valid_ = true;
    return read;
}

ScriptValue ScriptTweenValue::Between(const ScriptTweenValue& from, const ScriptTweenValue& to, double t) {
    if (to.kind_ == "String") {
        // The start text plays no part here. Five code points at t = 0.5 give 2.5, which lround
        // takes to 3; min caps the count when t goes above 1.
        const auto shown = static_cast<std::size_t>(std::lround(static_cast<double>(to.text_.size()) * t));
        return Encode(to.text_.substr(0, std::min(shown, to.text_.size())));
    }
    std::vector<double> parts(to.parts_.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // A part that from lacks starts at 0. Numbers are not clamped, so a t of 1.1 between 10
        // and 20 gives 21.
        const double start = i < from.parts_.size() ? from.parts_[i] : 0;
        parts[i] = start + (to.parts_[i] - start) * t;
    }
    if (to.kind_ == "Int32") return static_cast<int32_t>(std::lround(parts[0]));
    if (to.kind_ == "Double") return parts[0];
    if (to.kind_ == "Quaternion") {
        // Blending component by component shortens a rotation: halfway between (0,0,0,1) and
        // (0,0,1,0) the length is about 0.71. Dividing by it restores unit length, and a zero
        // length is left alone to avoid dividing by zero.
        double length = 0;
        for (double p : parts) length += p * p;
        length = std::sqrt(length);
        if (length > 0) for (double& p : parts) p /= length;
    }
    if (to.kind_ == "RectOffset") {
        // Each call makes a new object, so the start and end objects stay unchanged.
        // mono_object_new only allocates; the constructor runs next, before the fields are
        // written, so that it cannot overwrite them.
        MonoObject* offset = mono_object_new(mono_domain_get(), to.klass_);
        mono_runtime_object_init(offset);
        for (std::size_t i = 0; i < kOffsetFields.size(); ++i) {
            int32_t value = static_cast<int32_t>(std::lround(parts[i]));
            mono_field_set_value(offset, mono_class_get_field_from_name(to.klass_, kOffsetFields[i]), &value);
        }
        return ScriptHandle(offset);
    }
    // Boxing copies raw bytes of the class's size, so the parts must be floats again. Their count
    // came from that same size, which makes the buffer long enough.
    std::vector<float> floats(parts.begin(), parts.end());
    return ScriptHandle(mono_value_box(mono_domain_get(), to.klass_, floats.data()));
}

}  // namespace brindle
