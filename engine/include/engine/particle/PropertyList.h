#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// A scalar value from a property list: <real>, <integer>, <string>, <true/> or <false/>.
struct PropertyValue {
    enum class Type { Real, Integer, String, Boolean };
    Type type = Type::String;
    double number = 0.0; ///< for Real, Integer and Boolean (1 or 0)
    std::string text;    ///< for String (entities decoded); the raw text for numbers
};

/// The top-level dictionary of an XML property list, scalar values only.
///
/// Reads the subset particle designers write: an optional <?xml?> header, <!DOCTYPE>, comments,
/// <plist> around one <dict> of <key>/value pairs. Nested <dict> and <array> values are skipped
/// (at any depth, without recursion). Entities &amp; &lt; &gt; &quot; &apos; and numeric
/// character references are decoded. On malformed input returns nullopt and sets `error`.
std::optional<std::map<std::string, PropertyValue>> parsePropertyList(std::string_view xml, std::string* error = nullptr);

} // namespace engine
