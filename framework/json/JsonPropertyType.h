#pragma once

namespace VoGameFramework::Json {

// The kind of value a JsonProperty holds.
enum class JsonPropertyType : int { String = 0, Object = 1, Array = 2, Number = 3, Bool = 4, Null = 5 };

}  // namespace VoGameFramework::Json
