#include "tools/zvr/JsonLine.h"

namespace {

template <typename Json>
void write(std::ostream& out, const Json& value)
{
    out << value.dump(-1, ' ', false, Json::error_handler_t::replace) << "\n";
}

} // namespace

void writeJsonLine(std::ostream& out, const nlohmann::json& value) { write(out, value); }

void writeJsonLine(std::ostream& out, const nlohmann::ordered_json& value) { write(out, value); }
