#pragma once

#include <string_view>

#include "common/result.h"
#include "yaml/yaml_value.h"

namespace velmora {

// Failures of typing say what is wrong with the scalar, not where it stands;
// the caller adds the position.

// What a value needs beyond its handle (big integers, timestamps, binary
// data) goes into `storage`. A text result views `text` itself: the caller
// copies it where it must last.

// The value of an untagged plain scalar under YAML 1.1 implicit typing: null,
// boolean, integer, float, date, date-time, or else the text itself. Fails for
// a timestamp that names an impossible date or time, and for an integer
// written in a base other than 10 that is too long to convert.
Result<YamlValue> resolve_plain_scalar(std::string_view text, YamlStorage& storage);

// Whether typing is sure to give an untagged plain scalar its own text, as
// its first character shows; when false, only resolve_plain_scalar can tell.
bool plain_scalar_is_text(std::string_view text);

// The value of a scalar with an explicit tag of the YAML 1.1 type repository;
// `type` is the tag's name after "tag:yaml.org,2002:" (str, int, float, bool,
// null, timestamp or binary). Fails when the text is not of that type.
Result<YamlValue> construct_tagged_scalar(std::string_view type, std::string_view text, YamlStorage& storage);

}  // namespace velmora
