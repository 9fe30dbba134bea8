#include "tools/zvr/JsonLine.h"

#include <cmath>

namespace {

template <typename Json>
bool holdsNonFinite(const Json& value)
{
    if (value.is_number_float())
        return !std::isfinite(value.template get<double>());
    if (value.is_array() || value.is_object())
        for (const auto& element : value)
            if (holdsNonFinite(element))
                return true;
    return false;
}

// JSON has no NaN or infinities (the library writes all three as null, so
// they could not be told apart): they become the strings "NaN", "inf" and
// "-inf".
template <typename Json>
void nameNonFinite(Json& value)
{
    if (value.is_number_float()) {
        const double number = value.template get<double>();
        if (std::isnan(number))
            value = "NaN";
        else if (std::isinf(number))
            value = number > 0.0 ? "inf" : "-inf";
        return;
    }
    if (value.is_array() || value.is_object())
        for (auto& element : value)
            nameNonFinite(element);
}

template <typename Json>
void write(std::ostream& out, const Json& value)
{
    const auto dump = [&out](const Json& whole) {
        out << whole.dump(-1, ' ', false, Json::error_handler_t::replace) << "\n";
    };
    // Reports are large and nearly always finite: copied only when needed.
    if (!holdsNonFinite(value)) {
        dump(value);
        return;
    }
    Json named = value;
    nameNonFinite(named);
    dump(named);
}

} // namespace

void writeJsonLine(std::ostream& out, const nlohmann::json& value) { write(out, value); }

void writeJsonLine(std::ostream& out, const nlohmann::ordered_json& value) { write(out, value); }
