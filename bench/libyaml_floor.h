#pragma once

#include <yaml.h>

#include <cstdlib>
#include <string>

namespace velmora::bench {

// The floor every reader is measured against: libyaml's events over the text,
// each deleted at once, parsing and nothing else. Aborts on a parse error,
// which the generated inputs never have.
inline void parse_events_only(const std::string& text) {
    yaml_parser_t parser;
    yaml_parser_initialize(&parser);
    yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    yaml_parser_set_encoding(&parser, YAML_UTF8_ENCODING);
    for (bool done = false; !done;) {
        yaml_event_t event;
        if (!yaml_parser_parse(&parser, &event)) std::abort();
        done = event.type == YAML_STREAM_END_EVENT;
        yaml_event_delete(&event);
    }
    yaml_parser_delete(&parser);
}

}  // namespace velmora::bench
