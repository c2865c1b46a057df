#pragma once

#include <string_view>

namespace velmora {

// Whether the body of a `#define` line would reach beyond its own line or eat
// the rest of it: it ends in a backslash (which joins the next line to it),
// leaves a string or character literal open, leaves a `/*` comment open, or
// opens a `//` comment (which hides the body's own closing parenthesis or
// quote), or opens a raw string literal (`R"(...)"`, whose end a compiler
// reading raw strings finds elsewhere). Judged both with and without trigraphs, as `??/` is a backslash to
// a compiler that reads them. A closed `/* ... */` comment is harmless.
bool body_leaves_its_line(std::string_view body);

}  // namespace velmora
