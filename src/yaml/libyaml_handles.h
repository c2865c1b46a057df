/*
 * Ties the memory of libyaml's parser and event structures to C++ scope, with destructors calling
 * the matching delete functions. Copying is disabled because two copies would free the same
 * buffers.
 */
#pragma once

#include <yaml.h>

namespace velmora {

// Owners of libyaml's parser and event structures, so that every return path
// frees them.
class ParserHandle {
public:
    ParserHandle() { ready_ = yaml_parser_initialize(&parser_) != 0; }
    ~ParserHandle() {
        // ready_ is false when initialization failed, and then there is nothing to delete.
        if (ready_) yaml_parser_delete(&parser_);
    }
    ParserHandle(const ParserHandle&) = delete;
    ParserHandle& operator=(const ParserHandle&) = delete;
    bool ready() const { return ready_; }
    yaml_parser_t* get() { return &parser_; }

private:
    yaml_parser_t parser_{};
    bool ready_ = false;
};

class EventHandle {
public:
    EventHandle() = default;
    // A zeroed event has type YAML_NO_EVENT, so one never filled frees nothing.
    ~EventHandle() { yaml_event_delete(&event_); }
    EventHandle(const EventHandle&) = delete;
    EventHandle& operator=(const EventHandle&) = delete;
    yaml_event_t* get() { return &event_; }
    const yaml_event_t& operator*() const { return event_; }

private:
    yaml_event_t event_{};
};

}  // namespace velmora
