#pragma once
// The in-memory value of every free-form dictionary ("a number or a text",
// param_dict, parameters): ordered keys, integers and floats kept apart.
#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;
