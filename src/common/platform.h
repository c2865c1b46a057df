#pragma once

// The one place that speaks to the operating system. Everything else in the
// core and the GUI uses the standard library and these functions; a port to
// another system supplies its own platform_<system>.cpp (see the README).
// read_file_bytes and write_file_bytes, declared with their contracts in
// file_reading.h and file_writing.h, and resolve_beneath and
// read_file_beneath (path_beneath.h), are defined there too.

#include <filesystem>
#include <string>

namespace velmora {

// The text by which a path component is ordered: file names compare as the
// system's file names do, so on a system whose names ignore letter case the
// key is the name in lower case (all of Unicode, not only ASCII); here, with
// names that keep case, it is the name's bytes, whose UTF-8 order is
// code-point order.
std::string path_order_key(const std::filesystem::path& component);

// Sets the allocator up for the program's big jobs: memory comes from the
// system in large steps instead of a few pages at a time, each step being a
// system call (in a virtual machine also an exit to the host). A scan keeps
// thousands of small blocks for its find index, and this makes keeping them
// about half as costly. Call once at start-up, before any thread starts.
void prepare_allocator();

// Makes a write past the file-size limit (ulimit -f) fail with "File too
// large" instead of ending the program with SIGXFSZ, so that the writer
// reports it and removes its temporary file. Call once at start-up.
void ignore_file_size_signal();

// Hands the memory that the allocator keeps free, after a big job freed it,
// back to the system, so that the process's resident size is what it holds.
// Takes a few milliseconds; call it off the event loop.
void return_free_memory();

}  // namespace velmora
